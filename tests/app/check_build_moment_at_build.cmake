# cmake -DBUILD_DIR=<build tree> -DHEADER=<generated build_moment.h> -DEXPECTED=<count>
#       -P check_build_moment_at_build.cmake, with SOURCE_DATE_EPOCH and TZ set.
# A build (not only a configure) must take the moment from the environment it runs in.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target quorvane_build_moment
                RESULT_VARIABLE _qv_status OUTPUT_VARIABLE _qv_out ERROR_VARIABLE _qv_out)
if(NOT _qv_status EQUAL 0)
  message(FATAL_ERROR "building quorvane_build_moment failed:\n${_qv_out}")
endif()
file(READ ${HEADER} _qv_header)
# Leave the header at the moment of now, as the next ordinary build would.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH
                        ${CMAKE_COMMAND} --build ${BUILD_DIR} --target quorvane_build_moment
                OUTPUT_QUIET ERROR_QUIET)
if(NOT _qv_header MATCHES "QUORVANE_BUILD_MOMENT_1904 ${EXPECTED}LL")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}: expected ${EXPECTED}, header has\n"
                      "${_qv_header}")
endif()
