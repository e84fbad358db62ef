# CI check of the search's signature: `morvakin bench` must end with "N nodes M nps" where N is the
# node count recorded in bench/signature.txt. A change to the search that alters the count fails
# here until the new count is recorded there (and the commit says so).
# Run as: cmake -DPROGRAM=... -DSIGNATURE_FILE=... [-DLAUNCHER=...] -P bench_signature.cmake
file(READ "${SIGNATURE_FILE}" expected)
string(STRIP "${expected}" expected)
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} "${PROGRAM}" bench
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "morvakin bench ended with status ${status}\n${out}${err}")
endif()
string(REGEX REPLACE "\r" "" out "${out}")
if(NOT out MATCHES "\n([0-9]+) nodes ([0-9]+) nps\n$")
  message(FATAL_ERROR "morvakin bench does not end with \"N nodes M nps\":\n${out}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL expected)
  message(FATAL_ERROR "bench signature ${CMAKE_MATCH_1} differs from ${expected} recorded in "
                      "bench/signature.txt: the search's result changed\n${out}")
endif()
message(STATUS "bench signature ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2} nps")
