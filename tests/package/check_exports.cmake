# Fails unless LIBRARY exports the 21 functions that HEADER declares, and no other symbol.

file(STRINGS "${HEADER}" declarations REGEX "^LUVO_API ")
string(REGEX MATCHALL "TOV_LUVO_[A-Za-z]+" declared "${declarations}")
list(SORT declared)
list(LENGTH declared count)

execute_process(COMMAND "${NM}" --dynamic --defined-only --format=just-symbols "${LIBRARY}"
                OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" exported "${symbols}")
list(SORT exported)

if(NOT count EQUAL 21 OR NOT exported STREQUAL declared)
  message(FATAL_ERROR "declared: ${declared}\nexported: ${exported}")
endif()
