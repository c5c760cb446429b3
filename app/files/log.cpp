#include "app/files/log.h"

#include <loki/Singleton.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "app/files/xml_stream.h"
#include "platform/clock.h"
#include "platform/text/text.h"

int gLogStream = -1;

namespace {

// Creation time of the log file; shared by every incarnation of the log.
double gCreationTime = 0.0;

// Seconds of the platform clock: the stamps' clock until the application
// hands the log its own (SetLogClock).
double PlatformSeconds() { return plat::GetClock().Milliseconds() * 0.001; }
using Clock = double (*)();
constinit Clock gClock = &PlatformSeconds;

double Now() { return gClock(); }

// Formats into the message buffer, cut to kMaxText units.
std::u16string_view FormatInto(char16_t* buffer, const char16_t* format, va_list args) {
  std::u16string text = format ? txt::VFormatW(format, args) : std::u16string();
  size_t n = std::min(text.size(), cLog::kMaxText);
  // Never leave half a surrogate pair at the cut.
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  text.copy(buffer, n);
  buffer[n] = 0;
  return std::u16string_view(buffer, n);
}

std::u16string TwoDigits(int v) { return txt::FormatW(u"%02i", v); }

}  // namespace

void SetLogClock(double (*now)()) { gClock = now ? now : &PlatformSeconds; }

std::u16string LogStamp(double seconds) {
  // Whole hundredths; the small bias keeps 0.29 s from reading as 28.
  const long long t = seconds > 0 ? static_cast<long long>(std::floor(seconds * 100.0 + 1e-6)) : 0;
  return txt::FormatW(u"[%02i:%02i:%02i] ", static_cast<int>(t / 6000), static_cast<int>((t / 100) % 60),
                      static_cast<int>(t % 100));
}

cLog::cLog() { mText[0] = 0; }

cLog::~cLog() = default;

void cLog::Open() {
  if (gLogStream >= 0) return;
  gCreationTime = Now();
  gLogStream = XmlOpenStream(u"log.xml", u"data/log/log_en.xsl");
  if (gLogStream < 0) {
    // Said once: the program goes on without its log.
    static bool said = false;
    if (!said) std::fprintf(stderr, "velmora: log.xml cannot be written in the user folder; running without a log\n");
    said = true;
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  XmlBeginElement(gLogStream, u"log");
  XmlWriteElement(gLogStream, u"creationDate",
                  TwoDigits(local.tm_mon + 1) + u"/" + TwoDigits(local.tm_mday) + u"/" +
                      TwoDigits(local.tm_year % 100));
  XmlWriteElement(gLogStream, u"creationTime",
                  TwoDigits(local.tm_hour) + u":" + TwoDigits(local.tm_min) + u":" + TwoDigits(local.tm_sec));
}

void cLog::Write(const char16_t* format, ...) {
  if (gLogStream < 0) return;
  va_list args;
  va_start(args, format);
  std::u16string_view text = FormatInto(mText, format, args);
  va_end(args);
  XmlWriteElement(gLogStream, u"", text);
}

void cLog::Warning(const char16_t* format, ...) {
  if (gLogStream < 0) return;
  va_list args;
  va_start(args, format);
  std::u16string_view text = FormatInto(mText, format, args);
  va_end(args);
  XmlWriteElement(gLogStream, u"warning", LogStamp(Now() - gCreationTime) + std::u16string(text));
}

void cLog::Error(const char16_t* format, ...) {
  if (gLogStream < 0) return;
  va_list args;
  va_start(args, format);
  std::u16string_view text = FormatInto(mText, format, args);
  va_end(args);
  XmlWriteElement(gLogStream, u"error", LogStamp(Now() - gCreationTime) + std::u16string(text));
}

cLog& GetLog() { return Loki::SingletonHolder<cLog, Loki::CreateStatic, Loki::PhoenixSingleton>::Instance(); }
