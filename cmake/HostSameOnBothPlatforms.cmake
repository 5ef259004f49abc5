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

include(${CMAKE_CURRENT_LIST_DIR}/PlayAlike.cmake)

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
