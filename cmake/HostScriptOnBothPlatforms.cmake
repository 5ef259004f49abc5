# One render script through cindral-host of the Linux build and the Linux
# VST 3 module, and through cindral-host.exe under Wine and the Windows one:
# the same exit status and the same printed lines (a script the host refuses
# is refused on both). Its 'init' lines, which only the render tool can play
# (a plug-in object starts from its built-in bank), are left out.
#   cmake -DLINUX_HOST=... -DLINUX_MODULE=... -DRUN=... -DPREFIX=... -DWIN_HOST=...
#         -DWIN_MODULE=... -DSCRIPT=... -DWORK=... -P HostScriptOnBothPlatforms.cmake
if(NOT EXISTS ${LINUX_HOST})
  message(FATAL_ERROR "the Linux build's ${LINUX_HOST} is not built")
endif()
# Each 'init' line becomes a comment, so the other lines keep their numbers.
# (Read whole: CMake lists would split lines at ';' and brackets.)
file(READ ${SCRIPT} text)
string(REGEX REPLACE "\ninit([ \t#][^\n]*)?" "\n# init" text "\n${text}")
string(SUBSTRING "${text}" 1 -1 kept)
get_filename_component(name ${SCRIPT} NAME)
file(MAKE_DIRECTORY ${WORK})
set(played ${WORK}/${name})
file(WRITE ${played} "${kept}")
execute_process(COMMAND ${LINUX_HOST} ${LINUX_MODULE} ${played} OUTPUT_VARIABLE linux_out ERROR_QUIET
                RESULT_VARIABLE linux_rc)
execute_process(COMMAND ${RUN} ${PREFIX} ${WIN_HOST} ${WIN_MODULE} ${played} OUTPUT_VARIABLE windows_out
                ERROR_QUIET RESULT_VARIABLE windows_rc)
string(REPLACE "\r" "" windows_out "${windows_out}")
if(NOT linux_rc STREQUAL windows_rc)
  message(FATAL_ERROR "${SCRIPT}: exit ${linux_rc} on Linux, ${windows_rc} on Windows")
endif()
if(NOT linux_out STREQUAL windows_out)
  message(FATAL_ERROR "${SCRIPT}: the lines differ:\n--- Linux\n${linux_out}\n--- Windows\n${windows_out}")
endif()
message(STATUS "${SCRIPT}: exit ${linux_rc} and the same lines on both platforms")
