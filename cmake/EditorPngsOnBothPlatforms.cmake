# The shot tool's scripts draw the same pictures through the Linux build's
# cindral-editor-shot and through cindral-editor-shot.exe under Wine: every
# PNG the same, pixel for pixel, except those DIFFERENCES names with the
# reason (a named picture that comes out the same fails too, so the list
# stays true). Each side keeps its settings in a folder of the run's own.
#   cmake -DLINUX_SHOT=... -DRUN=... -DPREFIX=... -DWIN_SHOT=... -DCOMPARE=... -DSCRIPTS=a.txt;b.txt
#         -DWORK=... "-DDIFFERENCES=name.png=why;..." -P EditorPngsOnBothPlatforms.cmake
if(NOT EXISTS ${LINUX_SHOT})
  message(FATAL_ERROR "the Linux shot tool ${LINUX_SHOT} is not built")
endif()
file(REMOVE_RECURSE ${WORK})
foreach(side linux windows)
  file(MAKE_DIRECTORY ${WORK}/${side}/out/shots ${WORK}/${side}-config)
endforeach()

foreach(script ${SCRIPTS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${WORK}/linux-config ${LINUX_SHOT} ${script}
                  WORKING_DIRECTORY ${WORK}/linux OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Linux, ${script}: exit ${rc}\n${out}${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env CINDRAL_APPDATA=Z:${WORK}/windows-config
                          ${RUN} ${PREFIX} ${WIN_SHOT} ${script}
                  WORKING_DIRECTORY ${WORK}/windows OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Windows, ${script}: exit ${rc}\n${out}${err}")
  endif()
endforeach()

execute_process(COMMAND ${RUN} ${PREFIX} ${COMPARE} ${WORK}/linux/out/shots ${WORK}/windows/out/shots
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the comparison did not run: exit ${rc}\n${err}")
endif()
string(REPLACE "\r" "" out "${out}")
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" lines "${out}")

set(failures "")
set(compared 0)
foreach(line ${lines})
  math(EXPR compared "${compared} + 1")
  string(REGEX MATCH "^[a-z]+ [^ :]+" head "${line}")
  string(REGEX REPLACE "^[a-z]+ " "" name "${head}")
  set(reason "")
  foreach(entry ${DIFFERENCES})
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} named)
    if(named STREQUAL name)
      math(EXPR eq "${eq} + 1")
      string(SUBSTRING "${entry}" ${eq} -1 reason)
    endif()
  endforeach()
  if(line MATCHES "^same ")
    if(reason)
      string(APPEND failures "${name} is named as differing (${reason}) but is the same on both platforms\n")
    else()
      message(STATUS "${line}")
    endif()
  elseif(line MATCHES "^differs " AND reason)
    message(STATUS "${line} (named: ${reason})")
  else()
    string(APPEND failures "${line}\n")
  endif()
endforeach()
if(compared EQUAL 0)
  message(FATAL_ERROR "no picture was compared")
endif()
if(failures)
  message(FATAL_ERROR "the Windows pictures differ from the Linux ones:\n${failures}")
endif()
message(STATUS "${compared} pictures compared")
