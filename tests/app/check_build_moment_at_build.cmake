# cmake -DPROBE=<build_moment_probe sources> -DMAIN_DIR=<main/> -DSCRATCH=<scratch dir>
#       -DGENERATOR=<generator> -DCXX=<compiler> -P check_build_moment_at_build.cmake
# Builds a small program wired like quorvane in a tree of its own and checks from outside
# when its build moment is taken: a build with nothing changed leaves the binary alone, with
# or without SOURCE_DATE_EPOCH; a changed source of the program, its own or a library's,
# gives a fresh moment taken in the environment of that build.
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${PROBE}/ DESTINATION ${SCRATCH}/src)
set(_qv_bin ${SCRATCH}/build)
set(_qv_probe ${_qv_bin}/probe)

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SCRATCH}/src -B ${_qv_bin} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX} -DQUORVANE_MAIN_DIR=${MAIN_DIR}
  RESULT_VARIABLE _qv_status OUTPUT_VARIABLE _qv_out ERROR_VARIABLE _qv_out)
if(NOT _qv_status EQUAL 0)
  message(FATAL_ERROR "configuring the probe failed:\n${_qv_out}")
endif()

# Builds with SOURCE_DATE_EPOCH set to `epoch`, or unset when it is "none".
function(_qv_build epoch)
  if(epoch STREQUAL "none")
    set(_qv_env --unset=SOURCE_DATE_EPOCH)
  else()
    set(_qv_env SOURCE_DATE_EPOCH=${epoch})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${_qv_env} ${CMAKE_COMMAND} --build ${_qv_bin}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building the probe failed:\n${out}")
  endif()
endfunction()

# The moment the probe reports, and the binary's modification time to the microsecond.
function(_qv_look moment_var stamp_var)
  execute_process(COMMAND ${_qv_probe} RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^([0-9]+) 2\n$")
    message(FATAL_ERROR "the probe answered ${status}: ${out}")
  endif()
  set(${moment_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  file(TIMESTAMP ${_qv_probe} stamp "%Y-%m-%d %H:%M:%S.%f" UTC)
  set(${stamp_var} ${stamp} PARENT_SCOPE)
endfunction()

function(_qv_expect what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: got ${actual}, expected ${expected}")
  endif()
endfunction()

# A change to a source that the compiler sees: a new line at its end.
function(_qv_change file)
  file(APPEND ${SCRATCH}/src/${file} "\n")
endfunction()

_qv_build(1718234208)
_qv_look(first first_stamp)
_qv_expect("first build, SOURCE_DATE_EPOCH=1718234208" ${first} 3801079008)

foreach(epoch 1709251199 none)
  _qv_build(${epoch})
  _qv_look(moment stamp)
  _qv_expect("build with nothing changed (SOURCE_DATE_EPOCH ${epoch}): moment" ${moment} ${first})
  _qv_expect("build with nothing changed (SOURCE_DATE_EPOCH ${epoch}): binary's time" "${stamp}"
             "${first_stamp}")
endforeach()

# The library that the program reaches only through another one, then its own source.
foreach(case "base.cpp;1709251199;3792095999" "main.cpp;1709164800;3792009600")
  list(GET case 0 file)
  list(GET case 1 epoch)
  list(GET case 2 expected)
  _qv_change(${file})
  _qv_build(${epoch})
  _qv_look(moment stamp)
  _qv_expect("after a change of ${file} (SOURCE_DATE_EPOCH ${epoch})" ${moment} ${expected})
endforeach()

# Without SOURCE_DATE_EPOCH a rebuild is dated with the local time of that build.
unset(ENV{SOURCE_DATE_EPOCH})
include(${MAIN_DIR}/build_moment.cmake)
set(before ${QUORVANE_BUILD_MOMENT_1904})
_qv_change(middle.cpp)
_qv_build(none)
include(${MAIN_DIR}/build_moment.cmake)
set(after ${QUORVANE_BUILD_MOMENT_1904})
_qv_look(moment stamp)
if(moment LESS before OR moment GREATER after)
  message(FATAL_ERROR "after a change of middle.cpp without SOURCE_DATE_EPOCH: moment ${moment} "
                      "is not between ${before} and ${after}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
