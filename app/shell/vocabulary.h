// The fixed interface texts: the numbered GUI texts and the plan texts by key,
// each read once at start from a language table in the configured language.
#pragma once

#include <map>
#include <string>
#include <string_view>

constexpr int kGuiTextCount = 213;
constexpr int kGuiTextUnits = 512;  // 511 characters and the terminator

// GUI text n is gGuiText[n], zero-terminated; rows without a text stay empty.
extern char16_t gGuiText[kGuiTextCount][kGuiTextUnits];
// GUI text n as a string; empty for a row outside the table.
// The note after a locked exit's scene name ("Café, closed").
constexpr int kGuiLockedExitNote = 134;

inline std::u16string GuiText(int row) { return row >= 0 && row < kGuiTextCount ? gGuiText[row] : u""; }
// Plan texts by key; a missing key reads as the empty string.
extern std::map<std::u16string, std::u16string> gPlanText;

// Fills both tables in the configured language.
void LoadVocabularies();
// Fills both tables in the given language (a code such as u"eng").
void LoadVocabularies(std::u16string_view language);

// Language columns of the two tables. A language a table has no column for
// reads the English column, with one log line.
int GuiTextColumn(std::u16string_view language);
int PlanTextColumn(std::u16string_view language);
