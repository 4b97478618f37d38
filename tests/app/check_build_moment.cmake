# cmake -DEXPECTED=<count> -P check_build_moment.cmake, with SOURCE_DATE_EPOCH and TZ set.
include(${CMAKE_CURRENT_LIST_DIR}/../../main/build_moment.cmake)
if(NOT QUORVANE_BUILD_MOMENT_1904 STREQUAL EXPECTED)
  message(FATAL_ERROR "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH} TZ=$ENV{TZ}: "
                      "got ${QUORVANE_BUILD_MOMENT_1904}, expected ${EXPECTED}")
endif()
