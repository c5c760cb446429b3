/*
 * Checks the string helpers in txt: conversion between UTF-8, UTF-16 and UTF-16LE bytes,
 * printf-style formatting, number parsing and printing, ASCII case folding, splitting and the
 * plain-name check. The tests share no state and can run in any order. Many walk a table of cases
 * and print the input when one fails. Number parsing and case folding send the same narrow input
 * through the wide overloads by way of Utf8ToUtf16, so a fault in that conversion shows up there
 * too.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

using namespace txt;

TEST(Text, Utf8RoundTrip) {
  struct Case { std::string utf8; std::u16string utf16; };
  // The literal is broken after \x9F because a hex escape swallows every hex digit that follows,
  // and "e" is one. The last case needs a surrogate pair: two UTF-16 units for four UTF-8 bytes.
  const Case cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"Stra\xC3\x9F" "e", u"Stra\u00DFe"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Text, MalformedUtf8BecomesReplacement) {
  // 0xFF can never start a sequence, so it alone is replaced and decoding resumes at "b".
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");        // cut sequence
  // Both bytes of the overlong zero are replaced separately, giving two marks.
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong
  // A high surrogate without its partner turns into U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, Utf16LE) {
  const unsigned char withMark[] = {0xFF, 0xFE, 'h', 0, 'i', 0, 0xAC, 0x20};
  // The leading FF FE is taken as the byte order mark and left out of the result; AC 20 is 0x20AC
  // with the low byte first.
  EXPECT_EQ(DecodeUtf16LE(withMark, sizeof withMark), u"hi\u20AC");
  EXPECT_EQ(DecodeUtf16LE(withMark + 2, 4), u"hi");
  EXPECT_EQ(DecodeUtf16LE(withMark + 2, 5), u"hi");  // odd trailing byte dropped
  EXPECT_EQ(DecodeUtf16LE(withMark, 0), u"");
  // The length 6 is passed because the zero bytes would otherwise end the expected string early.
  EXPECT_EQ(EncodeUtf16LE(u"hi", true), std::string("\xFF\xFEh\0i\0", 6));
  EXPECT_EQ(EncodeUtf16LE(u"\u20AC", false), std::string("\xAC\x20", 2));
}

TEST(Text, FormatWide) {
  // In the wide formatter %s takes UTF-16 text and %hs narrow text; in the narrow one %ls takes
  // UTF-16 and writes UTF-8.
  EXPECT_EQ(FormatW(u"%s and %hs", u"wide", "narrow"), u"wide and narrow");
  EXPECT_EQ(FormatW(u"[%d|%3d|%03d|%-3d|%u]", 7, 7, 7, 7, 4000000000u), u"[7|  7|007|7  |4000000000]");
  EXPECT_EQ(FormatW(u"%x %X %08x %#x", 255u, 255u, 255u, 255u), u"ff FF 000000ff 0xff");
  EXPECT_EQ(FormatW(u"%c%c", int(u'\u00E9'), int('x')), u"\u00E9x");
  // 2.5 and -0.125 are exact in binary and lie halfway between two results, so they round to the
  // even digit: 2 and -0.12.
  EXPECT_EQ(FormatW(u"%f|%.0f|%10.5f|%.2f", 1.5, 2.5, 3.14159265, -0.125), u"1.500000|2|   3.14159|-0.12");
  EXPECT_EQ(FormatW(u"100%%"), u"100%");
  EXPECT_EQ(FormatW(u"%02i:%02i:%02i", 1, 5, 25), u"01:05:25");
  EXPECT_EQ(FormatW(u"%d", -42), u"-42");
  EXPECT_EQ(FormatW(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
  EXPECT_EQ(FormatW(u"%.3s", u"abcdef"), u"abc");
  EXPECT_EQ(FormatW(u"%5s|%-5s|", u"ab", u"ab"), u"   ab|ab   |");
  EXPECT_EQ(FormatW(u"%lld", 1234567890123ll), u"1234567890123");
}

TEST(Text, FormatNarrow) {
  EXPECT_EQ(Format("%s=%d", "key", 3), "key=3");
  EXPECT_EQ(Format("%ls", u"\u00FC"), "\xC3\xBC");
  EXPECT_EQ(Format("%10.5f", 0.5), "   0.50000");
}

TEST(Text, ParseInt) {
  struct Case { const char* in; int out; };
  // Parsing skips leading blanks, takes an optional sign and stops at the first non-digit, so
  // "3.9" gives 3. The sign must touch the digits: "- 5" gives 0. Values out of range are clamped
  // to the int limits.
  const Case cases[] = {
      {"42", 42}, {"  -17xyz", -17}, {"+8", 8}, {"", 0}, {"abc", 0}, {"\t 12 34", 12},
      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"- 5", 0}, {"3.9", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInt(std::string_view(c.in)), c.out) << c.in;
    EXPECT_EQ(ParseInt(Utf8ToUtf16(c.in)), c.out) << c.in;
  }
}

TEST(Text, ParseDouble) {
  struct Case { const char* in; double out; };
  // An exponent without digits is ignored, so "1e" is 1. The decimal point is a dot, so "2,5"
  // stops at the comma and gives 2.
  const Case cases[] = {
      {"1.5", 1.5}, {"  -2.25abc", -2.25}, {".5", 0.5}, {"3.", 3.0}, {"1e3", 1000.0},
      {"1e", 1.0}, {"", 0.0}, {"x1", 0.0}, {"0.30000", 0.3}, {"-.", 0.0}, {"2,5", 2.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ParseDouble(std::string_view(c.in)), c.out) << c.in;
    EXPECT_DOUBLE_EQ(ParseDouble(Utf8ToUtf16(c.in)), c.out) << c.in;
  }
}

TEST(Text, IntToString) {
  EXPECT_EQ(IntToW(0), u"0");
  EXPECT_EQ(IntToW(-123), u"-123");
  EXPECT_EQ(IntToW(255, 16), u"ff");
  // Base 16 prints the 32-bit pattern without a sign, while base 10 writes a minus.
  EXPECT_EQ(IntToW(-1, 16), u"ffffffff");
  EXPECT_EQ(IntToA(5, 2), "101");
  EXPECT_EQ(IntToA(-2147483647 - 1), "-2147483648");
}

TEST(Text, CaseFoldsAsciiOnly) {
  // '@' '[' '`' '{' lie just outside A-Z and a-z; non-ASCII stays as it is.
  struct Case { const char* in; const char* lower; const char* upper; };
  const Case cases[] = {
      {"", "", ""},
      {"AZaz", "azaz", "AZAZ"},
      {"@[`{", "@[`{", "@[`{"},
      {"Stra\xC3\x9F" "E-1", "stra\xC3\x9F" "e-1", "STRA\xC3\x9F" "E-1"},
      {"\xC3\x84\xC3\xA4", "\xC3\x84\xC3\xA4", "\xC3\x84\xC3\xA4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToLower(std::string_view(c.in)), c.lower) << c.in;
    EXPECT_EQ(ToUpper(std::string_view(c.in)), c.upper) << c.in;
    EXPECT_EQ(ToLower(std::u16string_view(Utf8ToUtf16(c.in))), Utf8ToUtf16(c.lower)) << c.in;
    EXPECT_EQ(ToUpper(std::u16string_view(Utf8ToUtf16(c.in))), Utf8ToUtf16(c.upper)) << c.in;
  }
  EXPECT_EQ(CompareNoCase(std::u16string_view(u"Hello"), std::u16string_view(u"hELLO")), 0);
  // Raw codes would put "B" (0x42) before "a" (0x61); comparing folded letters puts "apple" first.
  EXPECT_LT(CompareNoCase(std::string_view("apple"), std::string_view("Banana")), 0);
  // When one text is the start of the other, the shorter sorts first.
  EXPECT_GT(CompareNoCase(std::string_view("abc"), std::string_view("AB")), 0);
  EXPECT_FALSE(EqualNoCase(std::u16string_view(u"\u00E4"), std::u16string_view(u"\u00C4")));
}

TEST(Text, TokenizerCollapsesSeparatorRuns) {
  struct Case { const char* in; std::vector<std::string> tokens; };
  const Case cases[] = {
      {"a;b;c", {"a", "b", "c"}},
      {";;a;;;b;", {"a", "b"}},
      {"", {}},
      {";;;", {}},
      {"one two\tthree", {"one two\tthree"}},
  };
  // Runs of separators count as one and those at either end are skipped, so no empty token comes
  // out: ";;a;;;b;" gives "a" and "b".
  for (const auto& c : cases) EXPECT_EQ(Split(std::string_view(c.in), ";"), c.tokens) << c.in;
  EXPECT_EQ(Split(std::u16string_view(u" a  b\t"), u" \t"), (std::vector<std::u16string>{u"a", u"b"}));
  // The second argument is a set of characters, any of which ends a token. Next also consumes the
  // comma after "x", so Rest starts at "y" with its later separator intact.
  Tokenizer t("x,y;z", ",;");
  std::string_view tok;
  ASSERT_TRUE(t.Next(tok));
  EXPECT_EQ(tok, "x");
  EXPECT_EQ(t.Rest(), "y;z");
}

TEST(Text, PlainNamesHoldNothingThatCouldLeaveAFolder) {
  struct Case { std::string name; size_t max; bool plain; };
  // Letters, digits, "_" and "-" pass, and so does an empty name; dots, slashes, blanks, control
  // characters and non-ASCII bytes fail. The limit is inclusive: 31 characters pass and 32 do not.
  // The name with a zero byte is built with its length so that the byte reaches the check.
  const Case cases[] = {
      {"anna", 31, true}, {"Hero_2-b", 31, true}, {"", 31, true}, {std::string(31, 'a'), 31, true},
      {std::string(32, 'a'), 31, false}, {"../x", 31, false}, {"a/b", 31, false}, {"a\\b", 31, false},
      {"a.b", 31, false}, {"a b", 31, false}, {std::string("a\0b", 3), 31, false}, {"a\x01", 31, false},
      {"\xC3\xA4", 31, false}, {"abc", 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainName(c.name, c.max), c.plain) << c.name;
}
