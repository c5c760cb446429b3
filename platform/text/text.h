// Text work for the whole program: UTF-16 game text (char16_t), UTF-8 8-bit text,
// UTF-16LE files, a printf-style formatter with the Windows meaning of its
// directives, locale-free number parsing and printing, ASCII case folding and a
// strtok-style tokenizer.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace txt {

// ---- encodings -------------------------------------------------------------

// UTF-8 -> UTF-16. Malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
// True when the bytes are well-formed UTF-8 (no stray or overlong sequence, no
// surrogate), so they survive the trip to UTF-16 and back unchanged.
bool IsValidUtf8(std::string_view s);
// UTF-16 -> UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s);

// Decodes UTF-16LE bytes; a leading FF FE mark is dropped. An odd trailing byte
// is ignored.
std::u16string DecodeUtf16LE(const void* data, size_t bytes);
// Encodes to UTF-16LE bytes, with the FF FE mark in front when `mark` is set.
std::string EncodeUtf16LE(std::u16string_view s, bool mark);

// ---- formatting --------------------------------------------------------------
// Windows directive meanings: %s takes const char16_t*, %hs and %S take const
// char*, %c takes a char16_t (passed as int), %hc a char; %d %i %u %x %X %o with
// flags, width, precision and the l/ll/h/I64 sizes; %f %e %g %E %G %a; %p; %%.
// A null string prints "(null)". Numbers never depend on the locale.
std::u16string FormatW(const char16_t* fmt, ...);
std::u16string VFormatW(const char16_t* fmt, va_list args);
// The same rules for 8-bit text: %s takes const char*, %ls and %S take const
// char16_t* (written as UTF-8).
std::string Format(const char* fmt, ...);
std::string VFormat(const char* fmt, va_list args);

// ---- numbers -----------------------------------------------------------------
// _wtoi / atoi: leading blanks, optional sign, digits up to the first non-digit;
// no digits gives 0. Overflow saturates.
int ParseInt(std::u16string_view s);
int ParseInt(std::string_view s);
// _wtof / atof: leading blanks, sign, digits, '.', fraction, exponent; '.' is
// always the decimal point; no number gives 0.
double ParseDouble(std::u16string_view s);
double ParseDouble(std::string_view s);
// _itow: the value in the given radix (2..36), lower-case digits; a negative
// value in radix 10 gets '-', in other radixes it prints as unsigned.
std::u16string IntToW(int value, int radix = 10);
std::string IntToA(int value, int radix = 10);

// ---- case ----------------------------------------------------------------------
// Only A-Z and a-z are folded.
constexpr char16_t ToLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
constexpr char16_t ToUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
constexpr char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
constexpr char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
std::u16string ToLower(std::u16string_view s);
std::u16string ToUpper(std::u16string_view s);
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);
// <0, 0, >0 like _wcsicmp / _stricmp (A-Z folded to lower case before comparing).
int CompareNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualNoCase(std::u16string_view a, std::u16string_view b) { return CompareNoCase(a, b) == 0; }
inline bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// ---- names -----------------------------------------------------------------------
// True when a name from data or script text may become part of a file name:
// only ASCII letters, digits, '_' and '-' (no separators, dots or control
// characters), and at most `maxLength` characters. The empty name passes.
bool IsPlainName(std::string_view s, size_t maxLength);

// ---- tokens --------------------------------------------------------------------
// wcstok / strtok behaviour without hidden state: a run of separators counts as
// one, leading separators are skipped, an empty input gives no token.
template <class Char>
class BasicTokenizer {
 public:
  using View = std::basic_string_view<Char>;
  BasicTokenizer(View text, View separators) : mText(text), mSeps(separators) {}
  // Next token, or false when none is left.
  bool Next(View& token) {
    while (mPos < mText.size() && IsSep(mText[mPos])) ++mPos;
    if (mPos >= mText.size()) return false;
    size_t start = mPos;
    while (mPos < mText.size() && !IsSep(mText[mPos])) ++mPos;
    token = mText.substr(start, mPos - start);
    if (mPos < mText.size()) ++mPos;  // the separator that ended the token
    return true;
  }
  // The text not yet consumed.
  View Rest() const { return mText.substr(mPos < mText.size() ? mPos : mText.size()); }

 private:
  bool IsSep(Char c) const { return mSeps.find(c) != View::npos; }
  View mText;
  View mSeps;
  size_t mPos = 0;
};
using Tokenizer = BasicTokenizer<char>;
using TokenizerW = BasicTokenizer<char16_t>;

std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separators);
std::vector<std::string> Split(std::string_view text, std::string_view separators);

// Length of a zero-terminated UTF-16 string.
size_t StrLen(const char16_t* s);

}  // namespace txt
