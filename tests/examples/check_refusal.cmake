# Runs DEMO with ARGUMENTS, and expects the exit code 1 and LINE as its only complaint.
separate_arguments(arguments UNIX_COMMAND "${ARGUMENTS}")
execute_process(COMMAND "${DEMO}" ${arguments} RESULT_VARIABLE code ERROR_VARIABLE complaint)
if(NOT code EQUAL 1 OR NOT complaint STREQUAL "demo: ${LINE}\n")
  message(FATAL_ERROR "Expected 1 and 'demo: ${LINE}', but got ${code} and '${complaint}'")
endif()
