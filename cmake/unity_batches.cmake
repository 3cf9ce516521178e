# Unity batches: with CMAKE_UNITY_BUILD on (the sanitizer and fuzz presets),
# each target's sources are compiled a few at a time, each batch one
# translation unit that parses the shared headers and emits the shared
# templates once instead of once per file: most of a cold build's compile time.
#
#   tolvane_unity_batches(<batch size>)
#
# Called once, after every target and source has been added; it batches every
# target of the project whose UNITY_BUILD is on. Batches never cross a folder:
# a file added to a folder reshuffles only that folder's batches, so the
# compiler cache keeps every other. Within a folder the files are taken in name
# order and split into batches of at most <batch size>, as even as they come.
# Generated sources, a folder's only file, and sources with definitions or
# options of their own (which CMake never batches) are compiled alone; so is a
# file marked SKIP_UNITY_BUILD_INCLUSION because it cannot share a translation
# unit with its neighbours.
function(tolvane_unity_batches batch_size)
  set(directories "${PROJECT_SOURCE_DIR}")
  while(directories)
    list(POP_FRONT directories directory)
    get_directory_property(subdirectories DIRECTORY "${directory}" SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_directory_property(targets DIRECTORY "${directory}" BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(unity ${target} UNITY_BUILD)
      if(unity)
        tolvane_unity_batch_target(${target} ${batch_size})
      endif()
    endforeach()
  endwhile()
endfunction()

function(tolvane_unity_batch_target target batch_size)
  get_target_property(target_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(folders "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_dir}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" generated)
    if(NOT path MATCHES "\\.cpp$" OR generated)
      continue()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folders ${key})
    list(APPEND files_${key} "${path}")
  endforeach()
  list(REMOVE_DUPLICATES folders)

  foreach(key IN LISTS folders)
    list(SORT files_${key})
    list(LENGTH files_${key} count)
    if(count LESS 2)
      continue()
    endif()
    math(EXPR batches "(${count} + ${batch_size} - 1) / ${batch_size}")
    set(index 0)
    foreach(path IN LISTS files_${key})
      math(EXPR batch "${index} * ${batches} / ${count}")
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
