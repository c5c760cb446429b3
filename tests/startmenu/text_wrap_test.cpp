// Word wrapping into the game data's wrapped-text fields.
#include "app/shell/text_wrap.h"

#include <gtest/gtest.h>

#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "quillonu/font.h"

namespace {

// Every unit is 10 pixels wide.
class TenPixelFont final : public iFont {
 public:
  int GetSize() override { return 10; }
  void MeasureText(const char16_t* text, int* size) override {
    // Width depends on the unit count alone, so a case's width divided by 10 is the number of
    // units that fit. A null text measures 0 by 0.
    size[0] = text ? int(txt::StrLen(text)) * 10 : 0;
    size[1] = text && *text ? 12 : 0;
  }
  const char16_t* GetFaceName() override { return u"calibri"; }
};

struct WrapCase {
  const char* what;
  const char16_t* text;
  int width;
  bool justify;
  std::vector<std::u16string> lines;
  std::vector<std::u16string> ends;  // empty: not checked
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, Lines) {
  const WrapCase& c = GetParam();
  TenPixelFont font;
  cGameData& game = GetGameData();
  // The result goes into the shared game data, not a return value, so the count is asserted before
  // any line is read: entries past it do not belong to this text.
  WrapText(game, c.justify, c.text, c.width, &font);
  ASSERT_EQ(game.mWrappedLineCount, int(c.lines.size())) << c.what;
  for (size_t i = 0; i < c.lines.size(); ++i) {
    EXPECT_EQ(game.mWrappedLines[i], c.lines[i]) << c.what << " line " << i;
    if (!c.ends.empty()) {
      EXPECT_EQ(game.mWrappedLineEnds[i], c.ends[i]) << c.what << " line " << i;
    }
  }
}

// At width 90 nine units fit: "one two" takes 70 and adding " three" would make 130, so the line
// breaks there. Justified, "aa b cc" is 70 wide and its two gaps grow by one space each to reach
// 90, while "dd" has no gap to widen. A line end of "#" marks a forced break or the end of the
// text, " " a soft break.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTest,
    ::testing::Values(
        WrapCase{"short text keeps its #", u"ab#cd", 20, false, {u"ab#cd"}, {}},
        WrapCase{"fitting text is one line", u"a fitting text", 500, false, {u"a fitting text"}, {}},
        WrapCase{"forced break", u"Look#Take it", 500, false, {u"Look", u"Take it"}, {u"#", u"#"}},
        WrapCase{"soft breaks", u"one two three four", 90, false, {u"one two", u"three", u"four"}, {u" ", u" ", u"#"}},
        WrapCase{"full stop dropped at a break", u"First.Second part", 80, false, {u"First", u"Second", u"part"}, {}},
        WrapCase{"a long word stays whole", u"abcdefghijklmnop qr", 50, false, {u"abcdefghijklmnop", u"qr"}, {}},
        WrapCase{"justified lines fill the width", u"aa b cc dd eeeeeeee", 90, true, {u"aa  b  cc", u"dd", u"eeeeeeee"}, {}},
        WrapCase{"last line keeps single spaces", u"aa bb cc dd ee ff", 110, true, {u"aa bb cc dd", u"ee ff"}, {}},
        WrapCase{"justified forced line only loses doubled spaces", u"a   b#ccccccccc", 200, true, {u"a b", u"ccccccccc"}, {}},
        WrapCase{"justified long word alone", u"abcdefghijklmnop qr", 50, true, {u"abcdefghijklmnop", u"qr"}, {}}));

TEST(WrapLimits, ManyLinesStopAtTheBufferAndLongLinesAreCut) {
  TenPixelFont font;
  cGameData& game = GetGameData();
  std::u16string many;
  // Each "#" forces a break, so 400 words ask for 400 lines and the count stops at the buffer's
  // size.
  for (int i = 0; i < 400; ++i) many += u"word#";
  WrapText(game, false, many.c_str(), 1000, &font);
  EXPECT_EQ(game.mWrappedLineCount, cGameData::kWrappedLines);
  std::u16string longWord(800, u'x');
  longWord += u" y";
  WrapText(game, false, longWord.c_str(), 100, &font);
  ASSERT_EQ(game.mWrappedLineCount, 2);
  // The 800-unit word is not split across lines; its line is cut to 499 units and "y" still gets
  // the second line.
  EXPECT_EQ(game.mWrappedLines[0].size(), 499u);
}

}  // namespace
