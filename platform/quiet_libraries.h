// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps SDL's log and ALSA's error printing out of the terminal, where they
// would bury the program's own lines; with KELDAR_DEBUG set they stay as they are.
// Call before SDL starts anything.
void QuietLibraryChatter();
