# cpack -G DEB: a Debian package of the three programs, the recordings and the README.
set(CPACK_PACKAGE_NAME keldar)
# The version the panel announces in its title.
set(CPACK_PACKAGE_VERSION ${KELDAR_VERSION_TEXT})
set(CPACK_PACKAGE_CONTACT "keldar developers <keldar@localhost>")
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
# The libraries come from the programs' own links (SDL2, SDL2_ttf, fontconfig,
# the C++ runtime); the font is only looked up at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-liberation")
include(CPack)
