// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/key_help.h"

#include <string>

#include "keys/key_table.h"
#include "speech/screen.h"

namespace {

// The keypad's digits and point are explained as the main row's, which they act as.
int MainRowKeyOf(int key) {
    if (key >= vk::Numpad0 && key <= vk::Numpad9) return vk::Digit(key - vk::Numpad0);
    if (key == vk::NumpadPoint) return vk::FullStop;
    return key;
}

}  // namespace

std::string KeyHelpRecording(int key) {
    const KeyHelp* help = HelpOfKey(MainRowKeyOf(key));
    return help ? help->recording : kFreeKeyHelp.recording;
}
