# SPDX-License-Identifier: GPL-3.0-or-later
# The recordings keldar and rigseek speak from, made from scripts/recordings.tsv
# with espeak-ng and sox. They go where an installed program looks for them
# (share/keldar/wave beside bin/), so the programs of the build tree find them too.
set(KELDAR_RECORDINGS_SUBDIR ${CMAKE_INSTALL_DATADIR}/keldar/wave)

# The script and its word list go with the program, so that an operator can
# remake the recordings at another rate or in another voice into a folder of
# their own: keldar-make-recordings --rate 300 wave. The script finds the list
# in share/keldar/ beside bin/.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/make-recordings DESTINATION ${CMAKE_INSTALL_BINDIR}
  RENAME keldar-make-recordings)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/recordings.tsv DESTINATION ${CMAKE_INSTALL_DATADIR}/keldar)
set(KELDAR_BUILD_RECORDINGS ${CMAKE_BINARY_DIR}/${KELDAR_RECORDINGS_SUBDIR})

find_program(ESPEAK_NG espeak-ng)
find_program(SOX sox)
if(NOT ESPEAK_NG OR NOT SOX)
  message(STATUS "Recordings: skipped, espeak-ng and sox are needed to make them")
else()
  set(make_recordings ${CMAKE_SOURCE_DIR}/scripts/make-recordings)
  set(recordings_list ${CMAKE_SOURCE_DIR}/scripts/recordings.tsv)
  set(recordings_stamp ${CMAKE_BINARY_DIR}/recordings.stamp)
  add_custom_command(
    OUTPUT ${recordings_stamp}
    COMMAND ${make_recordings} ${KELDAR_BUILD_RECORDINGS}
    COMMAND ${CMAKE_COMMAND} -E touch ${recordings_stamp}
    DEPENDS ${make_recordings} ${recordings_list}
    COMMENT "Making the recordings in ${KELDAR_BUILD_RECORDINGS}"
    VERBATIM)
  add_custom_target(recordings ALL DEPENDS ${recordings_stamp})

  install(DIRECTORY ${KELDAR_BUILD_RECORDINGS}/ DESTINATION ${KELDAR_RECORDINGS_SUBDIR}
    FILES_MATCHING PATTERN "*.wav")
endif()

# The programs of the build tree find the phrase table where an installed one
# lies: share/keldar/recordings.tsv beside the recordings folder.
configure_file(${CMAKE_SOURCE_DIR}/scripts/recordings.tsv
  ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_DATADIR}/keldar/recordings.tsv COPYONLY)
