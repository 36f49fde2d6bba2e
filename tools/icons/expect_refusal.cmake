# Runs the generator with ARGUMENTS (separated by '|') and expects a refusal: exit status 2 and
# one line on stderr that holds EXPECTED.
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
execute_process(COMMAND ${GENERATOR} ${arguments}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 2)
  message(FATAL_ERROR "exit status ${result}, not 2, for ${ARGUMENTS}\nstderr: ${err}")
endif()
string(FIND "${err}" "${EXPECTED}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "stderr does not say '${EXPECTED}' for ${ARGUMENTS}: ${err}")
endif()
string(REGEX MATCHALL "\n" lines "${err}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the refusal is not one line: ${err}")
endif()
