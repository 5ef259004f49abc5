# cindral-host of the Linux build through the Linux module, and
# cindral-host.exe under Wine through the Windows module of the same kind,
# play the demo alike: the same printed lines and the same MIDI file; and a
# state saved by either module restores in the other to the same bytes.
#   cmake -DKIND=--vst3|--vst2 -DLINUX_HOST=... -DLINUX_MODULE=... -DRUN=... -DPREFIX=...
#         -DWIN_HOST=... -DWIN_MODULE=... -DDEMO=... -DWORK=... -P HostSameOnBothPlatforms.cmake
foreach(file ${LINUX_HOST} ${LINUX_MODULE})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "the Linux build's ${file} is not built")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/nothing.txt "# the state only\n")

function(play label)  # play(LABEL TOOL...) runs the tool, sets ${label}_out
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: exit ${rc}\n${err}")
  endif()
  string(REPLACE "\r" "" out "${out}")
  set(${label}_out "${out}" PARENT_SCOPE)
endfunction()

function(expect_same_file a b what)
  file(SHA256 ${a} ha)
  file(SHA256 ${b} hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ")
  endif()
  message(STATUS "${what}: the same bytes")
endfunction()

set(linux ${LINUX_HOST} ${KIND} ${LINUX_MODULE})
set(win ${RUN} ${PREFIX} ${WIN_HOST} ${KIND} ${WIN_MODULE})
play(linux ${linux} --mid ${WORK}/linux.mid --state-out ${WORK}/linux.state ${DEMO})
play(windows ${win} --mid ${WORK}/windows.mid --state-out ${WORK}/windows.state ${DEMO})
if(NOT linux_out STREQUAL windows_out OR linux_out STREQUAL "")
  message(FATAL_ERROR "the demo's lines differ:\n--- Linux\n${linux_out}\n--- Windows\n${windows_out}")
endif()
message(STATUS "the demo's lines: the same")
expect_same_file(${WORK}/linux.mid ${WORK}/windows.mid "the demo's MIDI file")
expect_same_file(${WORK}/linux.state ${WORK}/windows.state "the state after the demo")

play(restore_on_windows ${win} --state-in ${WORK}/linux.state --state-out ${WORK}/linux-to-windows.state
     ${WORK}/nothing.txt)
play(restore_on_linux ${linux} --state-in ${WORK}/windows.state --state-out ${WORK}/windows-to-linux.state
     ${WORK}/nothing.txt)
expect_same_file(${WORK}/linux.state ${WORK}/linux-to-windows.state "a Linux state restored on Windows")
expect_same_file(${WORK}/windows.state ${WORK}/windows-to-linux.state "a Windows state restored on Linux")
