# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the panel's core waits, or passes commands and answers through shared
# fields: no handler stands the loop while the radio or the voice takes its time.
# A read is asked for with AskRadio and its answer comes to a continuation; a delay
# is a deadline on the loop. rigseek's scan (finder/) runs one probe after another
# and may pause; the Clock interface declares the pause, and the way out
# (panel/way_out.cpp) is the one place the panel calls it.
set(refused "SleepMs|QueryRadio|AwaitExchange|commandText|replyText|sleep_for|usleep")
set(bad "")
foreach(dir panel app link speech keys functions memory)
  file(GLOB files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(f IN LISTS files)
    if(f MATCHES "_test\\.cpp$" OR f MATCHES "panel/(clock\\.h|way_out\\.cpp)$")
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "(${refused})")
    foreach(line IN LISTS lines)
      list(APPEND bad "${f}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" listed "${bad}")
  message(FATAL_ERROR "waits or shared command/answer fields in the core:\n${listed}")
endif()
message(STATUS "the core neither waits nor passes commands and answers through fields")
