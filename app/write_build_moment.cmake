# cmake -DTEMPLATE=<build_moment.h.in> -DOUTPUT=<build_moment.h> -P write_build_moment.cmake
# Run at every build; the header is rewritten only when the moment differs from the one in it.
include(${CMAKE_CURRENT_LIST_DIR}/build_moment.cmake)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
