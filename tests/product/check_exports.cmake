# Compares the defined dynamic symbols of LIBRARY (read with NM) with the
# entries listed in EXPECTED. Fails when an entry is missing or when the
# library exports a name that is neither listed nor of the base library, the
# kernels, the runtime adapter or the test-data generator's class.
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(exported "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>": the name may hold blanks.
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.*)$")
    list(APPEND exported "${CMAKE_MATCH_1}")
  endif()
endforeach()

file(STRINGS ${EXPECTED} expected REGEX "^[^#]")
set(failures "")
foreach(name IN LISTS expected)
  list(FIND exported "${name}" at)
  if(at EQUAL -1)
    string(APPEND failures "  missing: ${name}\n")
  endif()
endforeach()
foreach(name IN LISTS exported)
  list(FIND expected "${name}" at)
  if(at EQUAL -1 AND NOT name MATCHES "(tesk|qel|qel_extension|ZNET|ZnetMIMO|CharacterAnalysis)::")
    string(APPEND failures "  not part of the interface: ${name}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "exported symbols of ${LIBRARY}:\n${failures}")
endif()
