# For the checking scripts run with cmake -P: fails unless the list FOUND
# holds exactly the names of the list EXPECTED, in any order, naming WHAT.
function(cindral_expect_exactly what found expected)
  list(SORT found)
  list(SORT expected)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${what} exports [${found}], not exactly [${expected}]")
  endif()
endfunction()
