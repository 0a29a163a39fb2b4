// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/key_help.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "speech/screen.h"

namespace {

// Letters that do something; the others are free.
constexpr std::string_view kLettersInUse = "ABCDEFGHIJKLMNOPQRSTUVWXZ";

// Sized by its rows: a count written by hand once left an empty row that matched key 0.
constexpr std::pair<int, const char*> kNamedKeys[] = {
    {vk::Enter, "keyenter"},       {vk::Space, "keyspace"},        {vk::FullStop, "keypoint"},
    {vk::NumpadPoint, "keypoint"}, {vk::Escape, "keyescape"},      {vk::Up, "keyupdown"},
    {vk::Down, "keyupdown"},       {vk::Left, "keyleftright"},     {vk::Right, "keyleftright"},
    {vk::PageUp, "keypage"},       {vk::PageDown, "keypage"},      {vk::Plus, "keyplusminus"},
    {vk::Minus, "keyplusminus"},   {vk::Shift, "keyignored"},      {vk::Ctrl, "keyctrl"},
    {vk::Insert, "keyignored"},    {vk::Backspace, "keybackspace"}, {vk::Home, "keyrate"},
    {vk::End, "keyrate"},
};

bool IsDigitKey(int key) {
    return (key >= vk::Digit(0) && key <= vk::Digit(9)) || (key >= vk::Numpad0 && key <= vk::Numpad9);
}
bool IsUsedLetter(int key) {
    return key >= 'A' && key <= 'Z' && kLettersInUse.find(static_cast<char>(key)) != std::string_view::npos;
}
// F1 to F12 all have a use: F10 is the repeat key.
bool IsFunctionKey(int key) { return key >= vk::F1 && key <= vk::F12; }

}  // namespace

std::string KeyHelpRecording(int key) {
    if (IsUsedLetter(key)) return "key" + std::string(1, static_cast<char>(key));
    if (IsDigitKey(key)) return "keydigits";
    if (IsFunctionKey(key)) return "keyF" + std::to_string(key - vk::F1 + 1);
    if (key == vk::LeftWindows) return "keyignored";
    for (const auto& [named, recording] : kNamedKeys)
        if (named == key) return recording;
    return "keyother";
}
