# SPDX-License-Identifier: GPL-3.0-or-later
# Fails naming every source or script file of the tree that does not begin with
# the licence's SPDX line: C++ files with "// ", CMake, shell and Python files and
# any other file that starts with "#!" with "# ", the line right after a "#!" line.
# Build trees inside the sources (any folder holding a CMakeCache.txt) and hidden
# folders other than .ci/ are not the project's files and are left out.
#   cmake -DROOT=<source folder> -P check_spdx.cmake
cmake_minimum_required(VERSION 3.20)
set(spdx "SPDX-License-Identifier: GPL-3.0-or-later")

file(GLOB_RECURSE caches LIST_DIRECTORIES false ${ROOT}/CMakeCache.txt)
set(build_trees)
foreach(cache IN LISTS caches)
  get_filename_component(tree ${cache} DIRECTORY)
  list(APPEND build_trees ${tree}/)
endforeach()

function(is_in_build_tree path result)
  foreach(tree IN LISTS build_trees)
    string(FIND "${path}" "${tree}" at)
    if(at EQUAL 0)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# The comment that opens the SPDX line of a file, or "" when the file is not a
# source or script file.
function(comment_of file result)
  file(READ ${file} start LIMIT 2)
  string(SUBSTRING "${start}" 0 2 start)
  if(file MATCHES "\\.(cpp|h)$")
    set(${result} "//" PARENT_SCOPE)
  elseif(file MATCHES "(/CMakeLists\\.txt|\\.cmake|\\.sh|\\.py)$" OR start STREQUAL "#!")
    set(${result} "#" PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false ${ROOT}/*)
set(missing)
set(checked 0)
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative ${ROOT} ${file})
  if(relative MATCHES "(^|/)\\." AND NOT relative MATCHES "^\\.ci/[^.][^/]*$")
    continue()
  endif()
  is_in_build_tree(${file} built)
  if(built)
    continue()
  endif()
  comment_of(${file} comment)
  if(comment STREQUAL "")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(READ ${file} start LIMIT 400)
  string(REGEX REPLACE "^#![^\n]*\n" "" start "${start}")
  string(FIND "${start}" "${comment} ${spdx}\n" at)
  if(NOT at EQUAL 0)
    list(APPEND missing ${relative})
  endif()
endforeach()

if(missing)
  list(LENGTH missing count)
  list(JOIN missing "\n  " names)
  message(FATAL_ERROR "${count} of ${checked} source and script files do not begin with "
    "\"${spdx}\" (after the #! line of a script):\n  ${names}")
endif()
message(STATUS "${checked} source and script files carry their SPDX line")
