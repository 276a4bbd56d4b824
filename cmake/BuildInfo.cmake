# The build-time constants of the version text live in a generated header that a step of
# every build refreshes: it is rewritten (with a new build date) only when the source
# revision, the version or the update address changed, so an unchanged tree rebuilds nothing.
set(QLT_BUILD_INFO_HEADER "${CMAKE_BINARY_DIR}/generated/qlt/build_info.hpp")
add_custom_target(qlt_build_info
  COMMAND "${CMAKE_COMMAND}"
          "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}"
          "-DOUTPUT=${QLT_BUILD_INFO_HEADER}"
          "-DPACKAGE_VERSION=${PROJECT_VERSION}"
          "-DUPDATE_URL=${QUILLET_UPDATE_URL}"
          -P "${CMAKE_SOURCE_DIR}/cmake/WriteBuildInfo.cmake"
  BYPRODUCTS "${QLT_BUILD_INFO_HEADER}"
  COMMENT "Checking the build information"
  VERBATIM)
