# Runs the layering check over a fixture tree and passes only when the check fails and reports exactly
# the lines of the fixture's expected.txt: proof that the check can fail, and fails for the right reason.
#
#   cmake -DCHECK=check_layering.cmake -DTREE=<fixture> -P expect_report.cmake

cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${TREE} -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\n" ";" lines "${out}${err}")
set(reported)
foreach(line IN LISTS lines)
  if(line MATCHES ": folder '")
    list(APPEND reported "${line}")
  endif()
endforeach()
file(STRINGS "${TREE}/expected.txt" expected)
list(SORT reported)
list(SORT expected)

if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed over ${TREE}; its output:\n${out}${err}")
endif()
if(NOT reported STREQUAL expected)
  string(REPLACE ";" "\n  " reported "${reported}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "over ${TREE} the check reported\n  ${reported}\nexpected\n  ${expected}\n"
                      "its whole output:\n${out}${err}")
endif()
message(STATUS "the check failed over ${TREE} as it should, with the expected report")
