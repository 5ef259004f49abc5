# The golden scripts whose expected lines hold for the modules too: they
# have no line only the render tool plays ('init', 'builtin') and start from
# nothing the built-in bank changes, so cindral-host prints their expected
# lines through either module, on either platform.
set(CINDRAL_MODULE_GOLDENS loop_start_rounded start_rounded strum_state_stops_clock strum_state_while_playing
                           tempo_change_without_position)

# cindral_add_module_goldens(PREFIX HOST VST3 VST2 [RUN PREFIX_DIR]): one test
# per golden script and module kind, named PREFIX.<kind>_golden_<name>, that
# plays the script through HOST and that kind's module (under RUN with its
# Wine prefix when given) and compares the lines with its .expected.
function(cindral_add_module_goldens prefix host vst3 vst2)
  set(run "")
  if(ARGC GREATER 4)
    set(run -DRUN=${ARGV4} -DPREFIX=${ARGV5})
  endif()
  foreach(name ${CINDRAL_MODULE_GOLDENS})
    set(script ${CMAKE_SOURCE_DIR}/tests/golden/${name}.txt)
    foreach(kind vst3 vst2)
      set(module ${${kind}})
      add_test(NAME ${prefix}.${kind}_golden_${name}
               COMMAND ${CMAKE_COMMAND} ${run} -DPROGRAM=${host} "-DARGS=--${kind}$<SEMICOLON>${module}$<SEMICOLON>${script}"
                       -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/golden/${name}.expected
                       -P ${CMAKE_SOURCE_DIR}/cmake/CompareOutput.cmake)
      set_tests_properties(${prefix}.${kind}_golden_${name} PROPERTIES LABELS "tools;modules" TIMEOUT 120)
    endforeach()
  endforeach()
endfunction()
