# Runs a command and passes when it fails as expected:
#   cmake -DEXPECTED_EXIT=<code> -DEXPECTED_ERROR=<regex> [-DNO_FILE=<path>]
#         -P expect_failure.cmake -- <command> [<argument>...]
# The command must exit with EXPECTED_EXIT, its standard error must match
# EXPECTED_ERROR, and NO_FILE (removed first) must not have been written.
set(command "")
set(collect OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(collect)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(collect ON)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no command after --")
endif()
if(DEFINED NO_FILE)
  file(REMOVE "${NO_FILE}")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("exit ${code}\nstdout:\n${out}\nstderr:\n${err}")
if(NOT code STREQUAL EXPECTED_EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED_EXIT}")
endif()
if(NOT err MATCHES "${EXPECTED_ERROR}")
  message(FATAL_ERROR "standard error does not match: ${EXPECTED_ERROR}")
endif()
if(DEFINED NO_FILE AND EXISTS "${NO_FILE}")
  message(FATAL_ERROR "${NO_FILE} was written")
endif()
