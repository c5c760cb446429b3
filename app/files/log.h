// The program's log, log.xml in the user folder (UTF-16 XML). Plain entries,
// warnings and errors; each entry reaches the file with one write, so a crash
// loses nothing already logged.
#pragma once

#include <string>

// Stream number of log.xml; -1 while the log is not open.
extern int gLogStream;

class cLog {
 public:
  cLog();
  virtual ~cLog();
  // Opens log.xml in the user folder; does nothing when already open.
  void Open();
  // printf-style entries with the Windows directive meanings (see txt::FormatW).
  void Write(const char16_t* format, ...);
  void Warning(const char16_t* format, ...);
  void Error(const char16_t* format, ...);

  // Longest message in units; the rest is cut off.
  static constexpr size_t kMaxText = 1024;

 private:
  char16_t mText[kMaxText + 1];  // the last formatted message
};

// The log, created on first use; if used after its destruction at exit it is
// built again and goes on writing to the open file.
cLog& GetLog();

// The clock of the entries' stamps, in seconds; null goes back to the platform
// clock. The application shell hands the log its frame timer before main runs
// (app/shell/process.cpp), so the stamps count frame-timer time.
void SetLogClock(double (*now)());

// Time stamp "[mm:ss:hh] " of an entry made `seconds` after the log was opened
// (minutes, seconds, hundredths).
std::u16string LogStamp(double seconds);
