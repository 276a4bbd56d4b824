# cmake -P script: writes OUTPUT from build_info.hpp.in. string(TIMESTAMP) honours
# SOURCE_DATE_EPOCH, so builds of one revision can be reproduced.
set(QLT_SOURCE_REVISION "000000000000")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" rev-parse HEAD
    WORKING_DIRECTORY "${SOURCE_DIR}"
    OUTPUT_VARIABLE revision
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE status)
  if(status EQUAL 0 AND revision MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${revision}" 0 12 QLT_SOURCE_REVISION)
  endif()
endif()

# What decides whether the header is stale; the build date alone never does.
set(identity "${PACKAGE_VERSION}|${QLT_SOURCE_REVISION}|${UPDATE_URL}")
if(EXISTS "${OUTPUT}")
  file(STRINGS "${OUTPUT}" previous REGEX "^// identity: ")
  if(previous STREQUAL "// identity: ${identity}")
    return()
  endif()
endif()

set(PROJECT_VERSION "${PACKAGE_VERSION}")
set(QUILLET_UPDATE_URL "${UPDATE_URL}")
set(QLT_IDENTITY "${identity}")
string(TIMESTAMP QLT_BUILD_DATE "%Y-%m-%dT%H:%M:%SZ" UTC)
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_info.hpp.in" "${OUTPUT}" @ONLY)
