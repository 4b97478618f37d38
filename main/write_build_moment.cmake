# cmake -DTEMPLATE=<build_moment.cpp.in> -DOUTPUT=<build_moment.cpp> -P write_build_moment.cmake
# Runs only when the program was rebuilt. The output is always touched, even when the moment
# is unchanged (SOURCE_DATE_EPOCH), so that it is newer than what it depends on and the next
# build does not run this again.
include(${CMAKE_CURRENT_LIST_DIR}/build_moment.cmake)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
file(TOUCH ${OUTPUT})
