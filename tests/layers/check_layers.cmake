# Checks that every file of src/ includes only headers of its own layer or below, as
# src/CMakeLists.txt lays the layers out. Linking catches a wrong direction only when
# a symbol is used; a header-only include is caught here.
#
#   cmake -DSOURCE_DIR=<project>/src -P check_layers.cmake
#
# Prints one line per wrong include and fails if there is any. The layers are those of
# STYLE.md; a library added to src/CMakeLists.txt gets its layer below.

cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<project>/src -P check_layers.cmake")
endif()
get_filename_component(src "${SOURCE_DIR}" ABSOLUTE)

# The layer of each library and program. A program or module of its own links no
# library of the program: it may include only its own files and the plain values of
# layers 1 and 2, and nothing includes its files.
set(layer_tovalin_common 1)
set(layer_tovalin_xtb 2)
set(layer_tovalin_jobs 3)
set(layer_tovalin_history 4)
set(layer_tovalin_slurm 4)
set(layer_tovalin_progress 4)
set(layer_tovalin_studies 4)
set(layer_tovalin_gui 5)
set(layer_tovalin 5)
set(layer_tovalin-structure-reader apart)
set(layer_tovalin_view_module apart)
set(layer_tovalin-view-warm-up apart)
set(apart_may_include_up_to 2)

# Folders that never include others, whatever library a file of theirs builds into.
set(never_jobs app history slurm progress job_controls)
set(never_results jobs)

# --- Which library each listed file builds into -------------------------------------

file(READ "${src}/CMakeLists.txt" cmake_text)
# Semicolons and brackets would split the matches below as CMake lists.
string(REPLACE ";" " " cmake_text "${cmake_text}")
string(REPLACE "[" " " cmake_text "${cmake_text}")
string(REPLACE "]" " " cmake_text "${cmake_text}")
string(REGEX REPLACE "#[^\n]*" "" cmake_text "${cmake_text}")
string(REGEX MATCHALL "add_(library|executable)\\([^)]*\\)" blocks "${cmake_text}")

set(problems "")
foreach(block IN LISTS blocks)
  string(REGEX REPLACE "^add_[a-z]+\\(|\\)$" "" words "${block}")
  string(REGEX REPLACE "[ \t\r\n]+" ";" words "${words}")
  list(FILTER words EXCLUDE REGEX "^$")
  list(POP_FRONT words library)
  if(block MATCHES "^add_library" AND NOT words MATCHES "^(STATIC|MODULE)(;|$)")
    continue() # an interface library lists no files
  endif()
  if(NOT DEFINED "layer_${library}")
    list(APPEND problems
         "src/CMakeLists.txt: ${library} has no layer in tests/layers/check_layers.cmake")
    continue()
  endif()
  foreach(file IN LISTS words)
    if(NOT file MATCHES "^([a-z_]+)/[^/]+\\.(cpp|h)$")
      continue()
    endif()
    set(folder ${CMAKE_MATCH_1})
    set("library_of_${file}" ${library})
    # A folder's plain library is the lowest library listing its files; a program's
    # only where no library lists the folder.
    set(layer ${layer_${library}})
    if(layer STREQUAL "apart")
      if(NOT DEFINED "program_of_${folder}")
        set("program_of_${folder}" ${library})
      endif()
    elseif(NOT DEFINED "plain_of_${folder}" OR layer LESS "${layer_${plain_of_${folder}}}")
      set("plain_of_${folder}" ${library})
    endif()
  endforeach()
endforeach()

# A header not listed goes with the .cpp of its base name, else with its folder.
function(library_of file out)
  string(REGEX REPLACE "\\.h$" ".cpp" source "${file}")
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(DEFINED "library_of_${file}")
    set(${out} ${library_of_${file}} PARENT_SCOPE)
  elseif(DEFINED "library_of_${source}")
    set(${out} ${library_of_${source}} PARENT_SCOPE)
  elseif(DEFINED "plain_of_${folder}")
    set(${out} ${plain_of_${folder}} PARENT_SCOPE)
  elseif(DEFINED "program_of_${folder}")
    set(${out} ${program_of_${folder}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(describe library out)
  if(layer_${library} STREQUAL "apart")
    set(${out} "a program of its own" PARENT_SCOPE)
  else()
    set(${out} "layer ${layer_${library}}" PARENT_SCOPE)
  endif()
endfunction()

# --- Every quoted include of every file ----------------------------------------------

file(GLOB_RECURSE files RELATIVE "${src}" "${src}/*.cpp" "${src}/*.h")
list(SORT files)
foreach(file IN LISTS files)
  library_of("${file}" from)
  if(from STREQUAL "")
    list(APPEND problems "src/${file}: in a folder no library of src/CMakeLists.txt lists")
    continue()
  endif()
  set(from_layer ${layer_${from}})
  describe(${from} from_text)
  get_filename_component(file_dir "${src}/${file}" DIRECTORY)
  string(REGEX MATCH "^[^/]+" from_folder "${file}")

  file(STRINGS "${src}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\\.h\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" name "${line}")
    # As the compiler looks: beside the file first, then from src/.
    get_filename_component(path "${file_dir}/${name}" ABSOLUTE)
    if(NOT EXISTS "${path}")
      get_filename_component(path "${src}/${name}" ABSOLUTE)
    endif()
    file(RELATIVE_PATH header "${src}" "${path}")
    if(NOT EXISTS "${path}" OR header MATCHES "^\\.\\./")
      list(APPEND problems "src/${file}: includes ${name}, which is no file of src/")
      continue()
    endif()
    library_of("${header}" to)
    if(to STREQUAL "")
      list(APPEND problems "src/${file}: includes ${header}, which no library holds")
      continue()
    endif()
    set(to_layer ${layer_${to}})
    describe(${to} to_text)
    string(REGEX MATCH "^[^/]+" to_folder "${header}")

    set(wrong "")
    if(to STREQUAL from)
      # its own library
    elseif(to_layer STREQUAL "apart")
      set(wrong " from ${from} (${from_text})")
    elseif(from_layer STREQUAL "apart")
      if(to_layer GREATER apart_may_include_up_to)
        set(wrong " from ${from} (${from_text})")
      endif()
    elseif(to_layer GREATER from_layer OR (to_layer EQUAL 4 AND from_layer EQUAL 4))
      set(wrong " from ${from} (${from_text})")
    endif()
    if(wrong STREQUAL "" AND to_folder IN_LIST never_${from_folder})
      set(wrong " from ${from_folder}/, which never includes ${to_folder}/")
    endif()
    if(NOT wrong STREQUAL "")
      list(APPEND problems "src/${file}: includes ${header} (${to}, ${to_text})${wrong}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  foreach(problem IN LISTS problems)
    message(NOTICE "${problem}")
  endforeach()
  message(FATAL_ERROR "${count} problem(s) with the layers of src/ (STYLE.md, Layers)")
endif()
