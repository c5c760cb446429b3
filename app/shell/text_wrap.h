// Breaking a text into lines that fit a width, for texts drawn in boxes (the
// cursor hint among them). The lines go to the wrapped-text fields of the game
// data: mWrappedLines, mWrappedLineCount and mWrappedLineEnds.
#pragma once

#include <cstdint>

class iFont;
struct cGameData;

// Breaks at ' ', '.' and forced breaks '#', measuring with `font`; with
// `justify` the spaces of each line are stretched to fill maxWidth.
void WrapText(cGameData& game, bool justify, const char16_t* text, int32_t maxWidth, iFont* font);
