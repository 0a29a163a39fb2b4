# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a core source includes a platform header, or a header of a layer
# above its own. The layers, from the bottom: panel/ (state, tables, the service
# interfaces); link/ and speech/, which use only panel/; functions/ and memory/;
# keys/; app/, which wires the events the link reports to the layers that act on
# them. The finder uses panel/, link/ and speech/. Tests drive any layer.
set(forbidden "SDL|termios|unistd\\.h|fcntl\\.h|sys/|poll\\.h|pthread\\.h|dirent\\.h|pty\\.h|signal\\.h|netinet/|arpa/|netdb\\.h|X11/|dlfcn\\.h|pwd\\.h|spawn\\.h|linux/")
# The service interfaces live beside the layers that use them, and are panel-level.
set(interfaces "link/serial_ports\\.h|link/network\\.h|link/exchange\\.h|speech/screen\\.h|speech/sound\\.h")
set(allowed_panel "panel")
set(allowed_link "panel|link")
set(allowed_speech "panel|speech")
set(allowed_functions "panel|link|speech|functions|memory")
set(allowed_memory "panel|link|speech|functions|memory")
set(allowed_keys "panel|link|speech|functions|memory|keys")
set(allowed_app "panel|link|speech|functions|memory|keys|app")
set(allowed_finder "panel|link|speech|finder")
set(bad "")
foreach(dir panel app link speech keys functions memory finder)
  file(GLOB files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "<(${forbidden})" OR line MATCHES "\"(${forbidden})")
        list(APPEND bad "${f}: ${line}")
      endif()
      if(f MATCHES "_test\\.cpp$" OR line MATCHES "\"(${interfaces})\"")
        continue()
      endif()
      if(line MATCHES "\"([a-z]+)/[^\"]*\"")
        set(layer ${CMAKE_MATCH_1})
        if(layer MATCHES "^(panel|app|link|speech|keys|functions|memory|finder)$"
           AND NOT layer MATCHES "^(${allowed_${dir}})$")
          list(APPEND bad "${f}: ${line} (a layer above ${dir}/)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" listed "${bad}")
  message(FATAL_ERROR "platform headers or upward includes in the core:\n${listed}")
endif()
message(STATUS "core includes no platform header and no layer above its own")
