// The numbered message table that every window shows its texts from.
#pragma once

#include <QString>

#include <array>

namespace modText {

constexpr int TextMessageCount = 45;
constexpr int EnglishMessageCount = 6;

// Entry k holds message k (1..45); entry 0 exists and stays empty.
using MessageTable = std::array<QString, TextMessageCount + 1>;

MessageTable LoadTextRussian();
MessageTable LoadTextEnglish();

// The active table for a `Config\Language` value: 1 is English (messages 1..6; the rest stay
// Russian); any other value means Russian, so that no message is ever left empty.
MessageTable LoadText(int language);

}  // namespace modText
