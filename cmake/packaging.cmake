# Packaging (CPack) and platform version resources are set up here.
