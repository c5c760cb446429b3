/*
 * Converts text between UTF-8 and UTF-16, formats it printf-style, reads and prints numbers, folds
 * and compares case, and splits text into tokens. Most operations exist for 8-bit and 16-bit text
 * and share one template. All formatting is built in UTF-16, and the 8-bit entry points convert
 * the finished result to UTF-8. Malformed text does not fail a conversion: it turns into U+FFFD,
 * which is also how validity is tested. No function keeps state of its own between calls.
 */
#include "platform/text/text.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>

namespace txt {

// ---- encodings -------------------------------------------------------------

static void AppendUtf16(std::u16string& out, uint32_t cp) {
  // The caller has already ruled out surrogates and values above 0x10FFFF. U+1F600 becomes 0xF600
  // after the subtraction; its upper ten bits give 0xD83D and its lower ten 0xDE00.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(char16_t(cp));
  }
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // The byte count is enough room: a sequence of one to three bytes gives one unit and four bytes
  // give two.
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    uint8_t c = uint8_t(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int extra = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    // The lead byte sets how many bytes follow, the first payload bits and the smallest value that
    // needs this length. For E2 82 AC, cp goes 2, then 0x82, then 0x20AC.
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; minimum = 0x80; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; minimum = 0x800; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; minimum = 0x10000; }
    else { out.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // The range test comes first, so a sequence cut off by the end of the text is not read past
      // it.
      if (i + k >= n || (uint8_t(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
    }
    // Besides broken sequences this turns down overlong forms, such as C0 80 for zero, and encoded
    // surrogates. Only the lead byte is skipped, so decoding picks up again at the next byte; a
    // cut-off E2 82 gives two U+FFFD.
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += extra + 1;
  }
  return out;
}

// Valid text survives the round trip unchanged. A bad byte comes back as EF BF BD, the encoding of
// U+FFFD, and so differs from the input, while a U+FFFD properly present in the text still passes.
bool IsValidUtf8(std::string_view s) { return Utf16ToUtf8(Utf8ToUtf16(s)) == s; }

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // A high surrogate counts only together with a low one right after it, and the pair is used up
    // as one code point. A surrogate on its own falls to the next branch and becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string DecodeUtf16LE(const void* data, size_t bytes) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // An odd last byte is dropped.
  size_t units = bytes / 2;
  size_t start = 0;
  // A leading FF FE is the byte order mark and is left out of the result. Without it the bytes are
  // still taken as little-endian.
  if (units > 0 && p[0] == 0xFF && p[1] == 0xFE) start = 1;
  std::u16string out;
  out.resize(units - start);
  for (size_t i = start; i < units; ++i) out[i - start] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
  return out;
}

std::string EncodeUtf16LE(std::u16string_view s, bool mark) {
  std::string out;
  // Two bytes a unit, and two more for the mark.
  out.reserve(s.size() * 2 + 2);
  if (mark) {
    out.push_back(char(0xFF));
    out.push_back(char(0xFE));
  }
  for (char16_t c : s) {
    // Low byte first whatever the machine's own order, so U+20AC is written as AC 20. Surrogates
    // pass through unchecked.
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

// ---- formatting --------------------------------------------------------------

namespace {

// One parsed directive. A width or precision of -1 means none was given, which matters for
// precision, where 0 has a meaning of its own.
struct Directive {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
  enum Size { kNone, kShort, kChar, kLong, kLongLong, kSizeT } size = kNone;
};

// Pads a converted field to its width.
template <class Out>
void Emit(Out& out, const Directive& directive, std::u16string_view body, std::u16string_view prefix, bool zeroPadAllowed) {
  // The width counts UTF-16 units and is a minimum: a longer field is written whole. The prefix is
  // kept apart so that zeros go between it and the digits; -42 under %05d becomes -0042. Left
  // alignment wins over zero padding.
  size_t len = body.size() + prefix.size();
  size_t width = directive.width > 0 ? size_t(directive.width) : 0;
  size_t pad = width > len ? width - len : 0;
  if (directive.left) {
    out.append(prefix);
    out.append(body);
    out.append(pad, u' ');
  } else if (directive.zero && zeroPadAllowed) {
    out.append(prefix);
    out.append(pad, u'0');
    out.append(body);
  } else {
    out.append(pad, u' ');
    out.append(prefix);
    out.append(body);
  }
}

std::u16string Widen(const char* s, size_t n) {
  std::u16string out(n, u'\0');
  // Going through uint8_t keeps bytes from 0x80 up from being sign-extended where char is signed.
  for (size_t i = 0; i < n; ++i) out[i] = char16_t(uint8_t(s[i]));
  return out;
}

// Formats one floating-point conversion through snprintf in the "C" locale
// rules: glibc's snprintf uses the global C locale unless setlocale changed it,
// and the program never calls setlocale, so '.' is the decimal point. To be
// independent of that, any ',' that a locale would produce is mapped back.
std::u16string FormatFloat(const Directive& directive, char conv, double value) {
  // Rebuilds a directive such as %+.*f from the parsed flags. Width, left alignment and zero
  // padding are left out because Emit applies them afterwards; doing both would pad twice.
  char fmt[32];
  int k = 0;
  fmt[k++] = '%';
  if (directive.alt) fmt[k++] = '#';
  if (directive.plus) fmt[k++] = '+';
  else if (directive.space) fmt[k++] = ' ';
  fmt[k++] = '.';
  fmt[k++] = '*';
  fmt[k++] = conv;
  fmt[k] = 0;
  // The rebuilt format has a '*' for the precision, so a value must be passed even when the
  // directive gave none.
  int precision = directive.precision < 0 ? 6 : directive.precision;
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, fmt, precision, value);
  std::string s;
  if (n < 0) return u"";
  // snprintf returns the full length even when the buffer was too small. Then a second run writes
  // into a string of exactly that size plus the terminator, which is trimmed off again.
  if (size_t(n) < sizeof buf) {
    s.assign(buf, size_t(n));
  } else {
    s.resize(size_t(n) + 1);
    std::snprintf(s.data(), s.size(), fmt, precision, value);
    s.resize(size_t(n));
  }
  std::u16string out = Widen(s.data(), s.size());
  for (auto& c : out)
    if (c == u',') c = u'.';
  return out;
}

// Tells FormatImpl at compile time which kind of format it walks; the meaning of %c, %s and their
// capital forms depends on it.
template <class Char>
struct Traits;

template <>
struct Traits<char16_t> {
  static constexpr bool kWide = true;
};
template <>
struct Traits<char> {
  static constexpr bool kWide = false;
};

// The one formatter: walks `fmt` and writes UTF-16 into `out`. For 8-bit
// formats the caller converts the result to UTF-8; 8-bit string arguments are
// taken as UTF-8.
template <class Char>
std::u16string FormatImpl(const Char* fmt, va_list args) {
  // Arguments are taken off the list strictly in the order the format names them, so each
  // directive must read exactly the type it stands for or the ones after it go astray. A null
  // format gives empty text.
  std::u16string out;
  if (!fmt) return out;
  const Char* p = fmt;
  while (*p) {
    if (*p != '%') {
      const Char* start = p;
      while (*p && *p != '%') ++p;
      // An 8-bit run is decoded as a whole. Stopping at '%' cannot split a character, because the
      // bytes of a multi-byte UTF-8 sequence are all 0x80 or above.
      if constexpr (Traits<Char>::kWide) {
        out.append(start, size_t(p - start));
      } else {
        out.append(Utf8ToUtf16(std::string_view(start, size_t(p - start))));
      }
      continue;
    }
    ++p;  // '%'
    if (*p == '%') {
      out.push_back(u'%');
      ++p;
      continue;
    }
    Directive directive;
    // Flags may come in any order and repeat. A leading 0 is used up here, so %08d sets the zero
    // flag and leaves 8 as the width.
    for (;; ++p) {
      if (*p == '-') directive.left = true;
      else if (*p == '+') directive.plus = true;
      else if (*p == ' ') directive.space = true;
      else if (*p == '#') directive.alt = true;
      else if (*p == '0') directive.zero = true;
      else break;
    }
    if (*p == '*') {
      int w = va_arg(args, int);
      // As in printf, a negative width argument means left alignment in the width without its
      // sign.
      if (w < 0) {
        directive.left = true;
        w = -w;
      }
      directive.width = w;
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') {
        directive.width = (directive.width < 0 ? 0 : directive.width) * 10 + (*p - '0');
        // Capping after each digit keeps a long run of digits from overflowing int: the largest
        // value before the cap is 1000009.
        if (directive.width > 100000) directive.width = 100000;
        ++p;
      }
    }
    if (*p == '.') {
      ++p;
      // A point with no digits after it means precision 0, while a negative '*' argument counts as
      // no precision at all.
      directive.precision = 0;
      if (*p == '*') {
        int pr = va_arg(args, int);
        directive.precision = pr < 0 ? -1 : pr;
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') {
          directive.precision = directive.precision * 10 + (*p - '0');
          if (directive.precision > 100000) directive.precision = 100000;
          ++p;
        }
      }
    }
    // Size prefixes.
    if (*p == 'h') {
      ++p;
      if (*p == 'h') { directive.size = Directive::kChar; ++p; }
      else directive.size = Directive::kShort;
    } else if (*p == 'l') {
      ++p;
      if (*p == 'l') { directive.size = Directive::kLongLong; ++p; }
      else directive.size = Directive::kLong;
    } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
      directive.size = Directive::kLongLong;
      p += 3;
    } else if (*p == 'z' || *p == 'I') {
      directive.size = Directive::kSizeT;
      ++p;
    } else if (*p == 'L') {
      ++p;
    }
    Char conv = *p;
    // A format that ends inside a directive writes nothing for it, so "50%" gives "50".
    if (!conv) break;
    ++p;
    switch (conv) {
      case 'd':
      case 'i': {
        long long v;
        if (directive.size == Directive::kLongLong) v = va_arg(args, long long);
        else if (directive.size == Directive::kLong) v = va_arg(args, long);
        else if (directive.size == Directive::kSizeT) v = (long long)va_arg(args, ptrdiff_t);
        else v = va_arg(args, int);
        // Variadic calls promote short and char to int, so the value is read as int above and cut
        // down here; 65537 under %hd prints 1.
        if (directive.size == Directive::kShort) v = short(v);
        if (directive.size == Directive::kChar) v = (signed char)(v);
        // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude
        // does not fit the signed type.
        unsigned long long mag = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
        std::u16string digits;
        // Digits come out lowest first and are reversed below. The loop runs at least once, so
        // zero yields one digit.
        do {
          digits.push_back(char16_t(u'0' + mag % 10));
          mag /= 10;
        } while (mag);
        std::reverse(digits.begin(), digits.end());
        if (directive.precision >= 0) {
          // Precision is the least number of digits: 7 under %.3d gives 007, and 0 under %.0d
          // gives no digits at all.
          if (directive.precision == 0 && v == 0) digits.clear();
          if (digits.size() < size_t(directive.precision)) digits.insert(0, size_t(directive.precision) - digits.size(), u'0');
        }
        std::u16string prefix = v < 0 ? u"-" : directive.plus ? u"+" : directive.space ? u" " : u"";
        // A given precision turns zero padding off, as in printf, and the width is then filled
        // with spaces.
        Emit(out, directive, digits, prefix, directive.precision < 0);
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        unsigned long long v;
        if (directive.size == Directive::kLongLong) v = va_arg(args, unsigned long long);
        else if (directive.size == Directive::kLong) v = va_arg(args, unsigned long);
        else if (directive.size == Directive::kSizeT) v = va_arg(args, size_t);
        else v = va_arg(args, unsigned int);
        if (directive.size == Directive::kShort) v = (unsigned short)v;
        if (directive.size == Directive::kChar) v = (unsigned char)v;
        unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
        const char* alphabet = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        std::u16string digits;
        unsigned long long m = v;
        do {
          digits.push_back(char16_t(alphabet[m % base]));
          m /= base;
        } while (m);
        std::reverse(digits.begin(), digits.end());
        if (directive.precision >= 0) {
          if (directive.precision == 0 && v == 0) digits.clear();
          if (digits.size() < size_t(directive.precision)) digits.insert(0, size_t(directive.precision) - digits.size(), u'0');
        }
        std::u16string prefix;
        // A nonzero value keeps at least one digit, so digits[0] exists. Octal gets its 0 only
        // when precision has not already put one in front: 8 gives 010 under both %#o and %#.3o.
        if (directive.alt && v != 0) {
          if (conv == 'x') prefix = u"0x";
          else if (conv == 'X') prefix = u"0X";
          else if (conv == 'o' && digits[0] != u'0') prefix = u"0";
        }
        Emit(out, directive, digits, prefix, directive.precision < 0);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        double v = va_arg(args, double);
        std::u16string body = FormatFloat(directive, char(conv), v);
        std::u16string prefix;
        // The sign is split off so that Emit can put zeros behind it: -3.5 under %08.2f becomes
        // -0003.50.
        if (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) {
          prefix = body.substr(0, 1);
          body.erase(0, 1);
        }
        // Infinity and NaN are padded with spaces even when the zero flag is set.
        Emit(out, directive, body, prefix, std::isfinite(v));
        break;
      }
      case 'c':
      case 'C': {
        int v = va_arg(args, int);
        // In a wide format %c is a wide character and %hc/%C a byte; in an
        // 8-bit format %c is a byte and %lc/%C a wide character.
        bool wideChar = Traits<Char>::kWide ? (conv == 'c' && directive.size != Directive::kShort)
                                            : (conv == 'C' || directive.size == Directive::kLong);
        char16_t ch = wideChar ? char16_t(v) : char16_t(uint8_t(v));
        Emit(out, directive, std::u16string_view(&ch, 1), u"", false);
        break;
      }
      case 's':
      case 'S': {
        bool wideString = Traits<Char>::kWide ? (conv == 's' && directive.size != Directive::kShort)
                                              : (conv == 'S' || directive.size == Directive::kLong);
        std::u16string body;
        if (wideString) {
          const char16_t* s = va_arg(args, const char16_t*);
          if (!s) s = u"(null)";
          // The whole string is measured before the precision shortens it, so the argument needs a
          // terminator even when a precision is given.
          size_t n = StrLen(s);
          if (directive.precision >= 0 && size_t(directive.precision) < n) n = size_t(directive.precision);
          body.assign(s, n);
        } else {
          const char* s = va_arg(args, const char*);
          if (!s) s = "(null)";
          size_t n = std::strlen(s);
          // For 8-bit strings the precision counts bytes, not characters. A cut inside a
          // multi-byte character leaves a partial sequence, which decodes to U+FFFD.
          if (directive.precision >= 0 && size_t(directive.precision) < n) n = size_t(directive.precision);
          body = Utf8ToUtf16(std::string_view(s, n));
        }
        Emit(out, directive, body, u"", false);
        break;
      }
      case 'p': {
        void* v = va_arg(args, void*);
        char buf[32];
        // Sixteen upper-case hex digits with leading zeros and no 0x, so the flags and precision
        // do not change the digits.
        int n = std::snprintf(buf, sizeof buf, "%016llX", (unsigned long long)(uintptr_t)v);
        Emit(out, directive, Widen(buf, size_t(n)), u"", false);
        break;
      }
      // The argument is still taken off the list, so the directives after it read their own.
      case 'n':
        // Never write through a pointer taken from a format.
        (void)va_arg(args, void*);
        break;
      default:
        // Unknown directive: written as it stands.
        out.push_back(u'%');
        // Flags, width and size read before it are dropped: %5y comes out as %y.
        out.push_back(char16_t(conv));
        break;
    }
  }
  return out;
}

}  // namespace

std::u16string VFormatW(const char16_t* fmt, va_list args) {
  va_list copy;
  // Works on a copy because handing a va_list to a function that reads from it can leave the
  // caller's list used up; this way the caller may format from it again.
  va_copy(copy, args);
  std::u16string out = FormatImpl<char16_t>(fmt, copy);
  va_end(copy);
  return out;
}

std::u16string FormatW(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::u16string out = FormatImpl<char16_t>(fmt, args);
  va_end(args);
  return out;
}

std::string VFormat(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // The conversion comes last, so widths have been counted in UTF-16 units, not in UTF-8 bytes.
  std::string out = Utf16ToUtf8(FormatImpl<char>(fmt, copy));
  va_end(copy);
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = Utf16ToUtf8(FormatImpl<char>(fmt, args));
  va_end(args);
  return out;
}

// ---- numbers -----------------------------------------------------------------

namespace {

template <class Char>
bool IsBlank(Char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <class Char>
int ParseIntImpl(std::basic_string_view<Char> s) {
  // Skips blanks, takes one optional sign and stops at the first character that is not a digit. "
  // -12ab" gives -12; text without digits gives 0.
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  long long v = 0;
  // The negative side reaches one further, 2147483648 against 2147483647, so the smallest int can
  // be read exactly.
  const long long limit = neg ? -(long long)std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i] - '0');
    // Too large a number sticks at the limit. Clamping at each digit also keeps v * 10 far inside
    // long long, however many digits follow.
    if (v > limit) v = limit;
    ++i;
  }
  return int(neg ? -v : v);
}

template <class Char>
double ParseDoubleImpl(std::basic_string_view<Char> s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  // Copy the longest prefix that can form a number into an ASCII buffer and
  // let strtod do the rounding; the buffer only ever holds '.' as the point.
  std::string buf;
  size_t j = i;
  // Only signs, digits, a point and an exponent are copied, so strtod never sees the other forms
  // it knows: "inf" gives 0 and "0x10" stops after its first 0.
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) buf.push_back(char(s[j++]));
  bool digits = false;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') { buf.push_back(char(s[j++])); digits = true; }
  if (j < s.size() && s[j] == '.') {
    buf.push_back('.');
    ++j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') { buf.push_back(char(s[j++])); digits = true; }
  }
  // At least one digit is needed on either side of the point: ".5" and "5." are numbers, "." and
  // "-" give 0.
  if (!digits) return 0.0;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    // The exponent is gathered apart and joined on only if it has digits, so "2e" and "2e+" read
    // as 2.
    size_t k = j + 1;
    std::string exp = "e";
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) exp.push_back(char(s[k++]));
    bool expDigits = false;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') { exp.push_back(char(s[k++])); expDigits = true; }
    if (expDigits) buf += exp;
  }
  // strtod honours the C locale's decimal point; parse the pieces ourselves
  // when it is not '.'.
  const char* point = std::localeconv()->decimal_point;
  // With ',' as the locale's point, 1.5 is handed over as 1,5; otherwise strtod would stop after
  // the 1.
  if (point && std::strcmp(point, ".") != 0) {
    for (auto& c : buf)
      if (c == '.') c = point[0];
  }
  return std::strtod(buf.c_str(), nullptr);
}

template <class Char>
std::basic_string<Char> IntToImpl(int value, int radix) {
  // Digits and letters cover bases up to 36; any other radix falls back to 10.
  if (radix < 2 || radix > 36) radix = 10;
  // Only base 10 shows a sign. In other bases a negative value prints as its 32-bit pattern, so -1
  // in base 16 is ffffffff.
  bool neg = radix == 10 && value < 0;
  unsigned long long mag = neg ? 0ull - (long long)value : (unsigned long long)(unsigned int)value;
  std::basic_string<Char> out;
  do {
    unsigned d = unsigned(mag % unsigned(radix));
    out.push_back(Char(d < 10 ? '0' + d : 'a' + d - 10));
    mag /= unsigned(radix);
  } while (mag);
  if (neg) out.push_back(Char('-'));
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

int ParseInt(std::u16string_view s) { return ParseIntImpl(s); }
int ParseInt(std::string_view s) { return ParseIntImpl(s); }
double ParseDouble(std::u16string_view s) { return ParseDoubleImpl(s); }
double ParseDouble(std::string_view s) { return ParseDoubleImpl(s); }
std::u16string IntToW(int value, int radix) { return IntToImpl<char16_t>(value, radix); }
std::string IntToA(int value, int radix) { return IntToImpl<char>(value, radix); }

// ---- case ----------------------------------------------------------------------

// A copy of the text with `fold` applied to every character.
template <class Char, class Fold>
static std::basic_string<Char> FoldEach(std::basic_string_view<Char> s, Fold fold) {
  // Folds unit by unit in a copy, so the length never changes.
  std::basic_string<Char> out(s);
  for (auto& c : out) c = fold(c);
  return out;
}
std::u16string ToLower(std::u16string_view s) { return FoldEach(s, [](char16_t c) { return ToLower(c); }); }
std::u16string ToUpper(std::u16string_view s) { return FoldEach(s, [](char16_t c) { return ToUpper(c); }); }
std::string ToLower(std::string_view s) { return FoldEach(s, [](char c) { return ToLower(c); }); }
std::string ToUpper(std::string_view s) { return FoldEach(s, [](char c) { return ToUpper(c); }); }

// The limit counts bytes, and the ranges are spelled out so the locale has no say. Points, slashes
// and spaces fail; an empty name passes.
bool IsPlainName(std::string_view s, size_t maxLength) {
  if (s.size() > maxLength) return false;
  for (char c : s) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-';
    if (!plain) return false;
  }
  return true;
}

template <class Char>
static int CompareNoCaseImpl(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    using U = std::make_unsigned_t<Char>;
    // Compared as unsigned, since a signed char would sort bytes from 0x80 up before the ASCII
    // letters.
    U x = U(ToLower(a[i])), y = U(ToLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With the common part equal the shorter text comes first: "ab" against "ABC" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
int CompareNoCase(std::u16string_view a, std::u16string_view b) { return CompareNoCaseImpl(a, b); }
int CompareNoCase(std::string_view a, std::string_view b) { return CompareNoCaseImpl(a, b); }

// ---- tokens --------------------------------------------------------------------

template <class Char>
static std::vector<std::basic_string<Char>> SplitImpl(std::basic_string_view<Char> text,
                                                      std::basic_string_view<Char> seps) {
  std::vector<std::basic_string<Char>> out;
  // The tokenizer hands out views; each is copied into a string of its own, so the result does not
  // depend on the input staying alive.
  BasicTokenizer<Char> tok(text, seps);
  std::basic_string_view<Char> t;
  while (tok.Next(t)) out.emplace_back(t);
  return out;
}
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view separators) {
  return SplitImpl(text, separators);
}
std::vector<std::string> Split(std::string_view text, std::string_view separators) {
  return SplitImpl(text, separators);
}

// Counts UTF-16 units up to the terminator, so a surrogate pair counts as two; null has length 0.
size_t StrLen(const char16_t* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

}  // namespace txt
