# SPDX-License-Identifier: GPL-3.0-or-later
# What a distribution packages besides the programs: manual pages, the desktop
# entry, the example configuration, copyright and changelog; installed by
# cmake --install as well. Then cpack -G DEB: a Debian package of all of it.

# Who answers for the package; Debian wants a real name and address.
set(KELDAR_PACKAGE_MAINTAINER "" CACHE STRING
  "The package's maintainer, as \"Name <address>\" (needed for cpack -G DEB)")
# A build made to be packaged asks for its maintainer now, not at the end of cpack.
option(KELDAR_PACKAGE "This build is for cpack -G DEB: the maintainer is required" OFF)
if(KELDAR_PACKAGE AND NOT KELDAR_PACKAGE_MAINTAINER)
  message(FATAL_ERROR "A package build (KELDAR_PACKAGE=ON) needs its maintainer: "
    "add -DKELDAR_PACKAGE_MAINTAINER=\"Your Name <you@example.org>\"")
endif()

# Manual pages and the changelog are installed compressed, as Debian installs them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(package_docs_dir ${CMAKE_BINARY_DIR}/package-docs)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${package_docs_dir}/changelog @ONLY)
set(compressed_docs)
foreach(page keldar rigseek radiosim keldar-make-recordings)
  list(APPEND compressed_docs ${package_docs_dir}/${page}.1)
  configure_file(${CMAKE_SOURCE_DIR}/doc/${page}.1 ${package_docs_dir}/${page}.1 COPYONLY)
endforeach()
list(APPEND compressed_docs ${package_docs_dir}/changelog)
set(compressed_outputs)
foreach(doc IN LISTS compressed_docs)
  add_custom_command(OUTPUT ${doc}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${doc}
    DEPENDS ${doc} VERBATIM)
  list(APPEND compressed_outputs ${doc}.gz)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${compressed_outputs})

foreach(page keldar rigseek radiosim keldar-make-recordings)
  install(FILES ${package_docs_dir}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${package_docs_dir}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/keldar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
include(${CMAKE_SOURCE_DIR}/cmake/desktop.cmake)

set(CPACK_PACKAGE_NAME keldar)
# The version the panel announces in its title.
set(CPACK_PACKAGE_VERSION ${KELDAR_VERSION_TEXT})
set(CPACK_PACKAGE_CONTACT "${KELDAR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "speaking front panel for Yaesu CAT transceivers")
set(CPACK_PACKAGE_DESCRIPTION
  "keldar is a keyboard-driven front panel for Yaesu CAT transceivers that
confirms every key press with recorded words, for blind and low-vision
operators. Also holds rigseek, which finds the radio's serial port and
speed, and radiosim, a simulated transceiver.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Stripped programs; their symbols (and, from a RelWithDebInfo build, their debug
# information) go to keldar-dbgsym, as Debian does. CPack strips them itself while
# splitting: CPACK_STRIP_FILES would strip them first and leave nothing to split.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The libraries come from the programs' own links (SDL2, SDL2_ttf, fontconfig,
# the C++ runtime); the font is only looked up at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-liberation")
# voice=speech-dispatcher speaks through the operator's own speech service; libspeechd
# itself comes in through the link above when the build found it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher")
# The maintainer checked before packaging; the debug-symbols package mended after.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/package-pre.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/package-post.cmake)
file(WRITE ${CMAKE_BINARY_DIR}/package-pre.cmake
  "set(CPACK_KELDAR_STEP pre)\ninclude(${CMAKE_SOURCE_DIR}/cmake/package_scripts.cmake)\n")
file(WRITE ${CMAKE_BINARY_DIR}/package-post.cmake
  "set(CPACK_KELDAR_STEP post)\ninclude(${CMAKE_SOURCE_DIR}/cmake/package_scripts.cmake)\n")
# Hamlib's rigctld, for radios of other makes (radio=hamlib:MODEL); the build needs none of Hamlib.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libhamlib-utils")
include(CPack)
