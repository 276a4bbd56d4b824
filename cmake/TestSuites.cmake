# One CTest entry per GoogleTest suite of a test binary, so the binary starts once per suite
# rather than once per case. Suites named after PER_CASE keep one process per case: their cases
# change what the whole process holds (environment, working directory, signals, log output).
# The suites are listed from the binary after each build, as gtest_discover_tests does.
set(QLT_LIST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake")

# Test cases are compiled without optimisation: they are the bulk of a clean build, and what they
# test (the libraries and qlt) is still built as released.
function(qlt_compile_test_cases target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

function(qlt_add_test_suites target)
  qlt_compile_test_cases(${target})
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PER_CASE")
  set(listing "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  # A list inside one -D argument: commas, not semicolons.
  string(REPLACE ";" "," per_case "${arg_PER_CASE}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
            -D "EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -D "PER_CASE=${per_case}"
            -D "OUTPUT=${listing}"
            -P "${QLT_LIST_SUITES_SCRIPT}"
    BYPRODUCTS "${listing}"
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${listing}\")\n"
    "  include(\"${listing}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
