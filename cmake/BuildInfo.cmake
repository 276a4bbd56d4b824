# Build-time constants of the version text. string(TIMESTAMP) honours
# SOURCE_DATE_EPOCH, so builds of one revision can be reproduced.
string(TIMESTAMP QLT_BUILD_DATE "%Y-%m-%dT%H:%M:%SZ" UTC)

set(QLT_SOURCE_REVISION "000000000000")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${CMAKE_SOURCE_DIR}/.git")
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" rev-parse HEAD
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    OUTPUT_VARIABLE _qlt_rev
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE _qlt_rev_status)
  if(_qlt_rev_status EQUAL 0 AND _qlt_rev MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${_qlt_rev}" 0 12 QLT_SOURCE_REVISION)
  endif()
endif()

configure_file("${CMAKE_SOURCE_DIR}/cmake/build_info.hpp.in"
               "${CMAKE_BINARY_DIR}/generated/qlt/build_info.hpp" @ONLY)
