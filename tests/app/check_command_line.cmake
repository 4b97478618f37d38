# cmake -DPROGRAM=<quorvane> -DVERSION=<project version> -P check_command_line.cmake
# Runs the built program with no display at all (the test unsets DISPLAY, WAYLAND_DISPLAY
# and QT_QPA_PLATFORM): the help, the version and a mistyped option must answer anyway,
# on the right stream and with the right exit status.

# Runs the program with the arguments after `status_var out_var err_var`.
function(_qv_run status_var out_var err_var)
  execute_process(COMMAND ${PROGRAM} ${ARGN} TIMEOUT 30
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${status_var} "${status}" PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

function(_qv_fail what status out err)
  message(FATAL_ERROR "quorvane ${what}: exit status ${status}\n"
                      "standard output:\n${out}\nstandard error:\n${err}")
endfunction()

# The version, asked for in every spelling, also behind one of Qt's own options.
foreach(arguments "--version" "-v" "-platform;offscreen;--version")
  _qv_run(status out err ${arguments})
  if(NOT status STREQUAL "0" OR NOT out STREQUAL "Quorvane ${VERSION}\n" OR NOT err STREQUAL "")
    _qv_fail("${arguments}" "${status}" "${out}" "${err}")
  endif()
endforeach()

foreach(arguments "--help" "-h")
  _qv_run(status out err ${arguments})
  if(NOT status STREQUAL "0" OR NOT err STREQUAL ""
     OR NOT out MATCHES "^Usage: quorvane \\[options\\]\n"
     OR NOT out MATCHES "\n  -h, --help +[^\n]+\n  -v, --version +[^\n]+\n"
     OR out MATCHES "platformpluginpath")
    _qv_fail("${arguments}" "${status}" "${out}" "${err}")
  endif()
endforeach()

foreach(case "--bogus|Unknown option 'bogus'" "stray|Unexpected argument 'stray'")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 argument)
  list(GET case 1 message)
  _qv_run(status out err ${argument})
  if(NOT status STREQUAL "2" OR NOT out STREQUAL ""
     OR NOT err STREQUAL "quorvane: ${message}.\nTry 'quorvane --help' for more information.\n")
    _qv_fail("${argument}" "${status}" "${out}" "${err}")
  endif()
endforeach()
