# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack around the packaging (CPACK_PRE_BUILD_SCRIPTS and
# CPACK_POST_BUILD_SCRIPTS); CPACK_KELDAR_STEP says which.
#   pre:  a package without a maintainer is refused at once, in keldar's words;
#   post: the debug-symbols package is made as Debian makes one: md5sums of its
#         own files (CPack lists them by their build paths), and its documents
#         (copyright, changelog) those of the package it belongs to, its doc
#         folder a link to that package's, which it depends on.

if(CPACK_KELDAR_STEP STREQUAL "pre")
  if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER AND NOT CPACK_PACKAGE_CONTACT)
    message(FATAL_ERROR "keldar: the package needs its maintainer. Configure with "
      "-DKELDAR_PACKAGE_MAINTAINER=\"Your Name <you@example.org>\", or give cpack "
      "-D CPACK_DEBIAN_PACKAGE_MAINTAINER=\"Your Name <you@example.org>\".")
  endif()
  return()
endif()

find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(name ${package} NAME)
  string(REGEX REPLACE "_.*" "" name ${name})
  string(REGEX REPLACE "-dbgsym$" "" owner ${name})
  file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  file(CREATE_LINK ${owner} ${tree}/usr/share/doc/${name} SYMBOLIC)
  file(READ ${tree}/DEBIAN/control control)
  if(NOT control MATCHES "\nDepends:")
    string(REGEX REPLACE "\n$" "" control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}\nDepends: ${owner} (= ${CPACK_PACKAGE_VERSION})\n")
  endif()
  # Every directory of the tree as Debian wants it, whatever the umask made.
  file(GLOB_RECURSE directories LIST_DIRECTORIES true ${tree}/usr/*)
  foreach(entry IN LISTS directories)
    if(IS_DIRECTORY ${entry})
      file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    if(IS_SYMLINK ${tree}/${file})
      continue()
    endif()
    file(MD5 ${tree}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build ${tree} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
