# Compiles SOURCES of TARGET as unity units, one set per folder, each of at most SIZE files:
# most of a small source's compile is its headers, so a folder costs a few compiles rather than
# one per file, and an edit rebuilds only its own unit. Names with internal linkage (anonymous
# namespaces, file-local constants and `using` declarations) must differ across one folder.
function(qlt_unity_by_folder target size)
  set(folders "")
  foreach(source IN LISTS ARGN)
    cmake_path(GET source PARENT_PATH folder)
    file(RELATIVE_PATH folder "${CMAKE_CURRENT_SOURCE_DIR}" "${folder}")
    string(MAKE_C_IDENTIFIER "${target}/${folder}" unit)
    list(APPEND folders "${unit}")
    list(APPEND "sources_${unit}" "${source}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(unit IN LISTS folders)
    # Files spread evenly over the fewest units of at most SIZE.
    list(LENGTH "sources_${unit}" count)
    math(EXPR units "(${count} + ${size} - 1) / ${size}")
    set(index 0)
    foreach(source IN LISTS "sources_${unit}")
      math(EXPR part "${index} * ${units} / ${count}")
      set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "${unit}_${part}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
