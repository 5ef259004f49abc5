# The render tool of the Linux build and cindral-render.exe under Wine play
# the demo from the built-in bank alike: the same printed lines, the same
# MIDI file and the same bank chunk bytes; and a chunk saved by either one
# restores in the other to the same bytes.
#   cmake -DLINUX_RENDER=... -DRUN=... -DPREFIX=... -DWIN_RENDER=... -DDEMO=... -DWORK=... -P SameOnBothPlatforms.cmake
if(NOT EXISTS ${LINUX_RENDER})
  message(FATAL_ERROR "the Linux render tool ${LINUX_RENDER} is not built")
endif()
file(MAKE_DIRECTORY ${WORK})
file(READ ${DEMO} demo)
file(WRITE ${WORK}/demo-builtin.txt "builtin\n${demo}")
file(WRITE ${WORK}/nothing.txt "# the state only\n")

include(${CMAKE_CURRENT_LIST_DIR}/PlayAlike.cmake)

set(win ${RUN} ${PREFIX} ${WIN_RENDER})
play(linux ${LINUX_RENDER} --mid ${WORK}/linux.mid --state-out ${WORK}/linux.chunk ${WORK}/demo-builtin.txt)
play(windows ${win} --mid ${WORK}/windows.mid --state-out ${WORK}/windows.chunk ${WORK}/demo-builtin.txt)
if(NOT linux_out STREQUAL windows_out OR linux_out STREQUAL "")
  message(FATAL_ERROR "the demo's lines differ:\n--- Linux\n${linux_out}\n--- Windows\n${windows_out}")
endif()
message(STATUS "the demo's lines: the same")
expect_same_file(${WORK}/linux.mid ${WORK}/windows.mid "the demo's MIDI file")
expect_same_file(${WORK}/linux.chunk ${WORK}/windows.chunk "the bank chunk after the demo")

play(restore_on_windows ${win} --state-in ${WORK}/linux.chunk --state-out ${WORK}/linux-to-windows.chunk
     ${WORK}/nothing.txt)
play(restore_on_linux ${LINUX_RENDER} --state-in ${WORK}/windows.chunk --state-out ${WORK}/windows-to-linux.chunk
     ${WORK}/nothing.txt)
expect_same_file(${WORK}/linux.chunk ${WORK}/linux-to-windows.chunk "a Linux chunk restored on Windows")
expect_same_file(${WORK}/windows.chunk ${WORK}/windows-to-linux.chunk "a Windows chunk restored on Linux")
