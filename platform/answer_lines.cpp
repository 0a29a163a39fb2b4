// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/answer_lines.h"

// Notes each path before passing it to the voice; TakeAnswer hands the notes over and starts
// empty.
int AnswerRecorder::Queue(const std::string& path) {
    said_.push_back(path);
    return voice_.Queue(path);
}

std::vector<std::string> AnswerRecorder::TakeAnswer() {
    std::vector<std::string> taken;
    taken.swap(said_);
    return taken;
}
