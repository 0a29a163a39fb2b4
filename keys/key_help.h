// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// The recording that says what a key does, for the help key's "H, then a key".
// A key the table leaves free gets the recording that says so.
std::string KeyHelpRecording(int key);
