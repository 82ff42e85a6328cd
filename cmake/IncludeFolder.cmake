# Each library's include folder is its own. All the code sits under one root, so that root
# cannot be the include folder without letting every file reach every header. Instead each
# library gets a folder in the build tree holding, for each header it lists, a one-line
# header under the same path ("datafile/disk/Platform.h") that includes the real one. A file
# then reaches the headers of the libraries it links and no others: the build keeps window/
# out of datafile/disk/ and datafile/format/, which the session links PRIVATE.
function(nadarimu_include_folder target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folder ${PROJECT_BINARY_DIR}/include/${target})
  set(made)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE header)
      cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE spelled)
      # Written only when it changes, so that configuring again rebuilds nothing.
      file(CONFIGURE OUTPUT ${folder}/${spelled} CONTENT "#include \"${header}\"\n")
      list(APPEND made ${folder}/${spelled})
    endif()
  endforeach()
  # A header the library no longer lists leaves its folder too.
  file(GLOB_RECURSE present ${folder}/*)
  if(made)
    list(REMOVE_ITEM present ${made})
  endif()
  if(present)
    file(REMOVE ${present})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${folder})
  else()
    target_include_directories(${target} PUBLIC ${folder})
  endif()
endfunction()
