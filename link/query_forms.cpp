// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/query_forms.h"

#include <array>
#include <string_view>

namespace {

struct ReadForm {
    std::string_view letters;
    int parameters;  // characters after the letters in the read form
};

// The commands whose read form names a receiver, meter or item: the letters and
// that many characters, as Yaesu's CAT references give them. Every other command
// is read by its letters alone.
constexpr std::array<ReadForm, 22> kReadForms{{
    {"AG", 1}, {"BC", 1}, {"BP", 2}, {"CN", 2}, {"CO", 2}, {"CT", 1}, {"GT", 1}, {"IS", 1},
    {"MD", 1}, {"ML", 1}, {"NA", 1}, {"NB", 1}, {"NL", 1}, {"NR", 1}, {"PA", 1}, {"PR", 1},
    {"RA", 1}, {"RG", 1}, {"RL", 1}, {"RM", 1}, {"SH", 1}, {"SM", 1},
}};

int ReadParameters(std::string_view letters, int menuNumberLength) {
    if (letters == "EX") return menuNumberLength;
    if (letters == "SQ") return 1;
    for (const ReadForm& form : kReadForms)
        if (form.letters == letters) return form.parameters;
    return 0;
}

}  // namespace

bool IsQueryForm(const std::string& command, int menuNumberLength) {
    if (command.size() <= 2) return true;
    const int parameters = static_cast<int>(command.size()) - 2;
    return parameters <= ReadParameters(std::string_view(command).substr(0, 2), menuNumberLength);
}
