// The program's log, log.xml in the user folder (UTF-16 XML).
#pragma once

#include <string>

class cLog {
 public:
  virtual ~cLog();
  // Opens log.xml in the user folder; does nothing when already open.
  void Open();
  // printf-style entries with the Windows directive meanings (see txt::FormatW).
  void Write(const char16_t* format, ...);
  void Warning(const char16_t* format, ...);
  void Error(const char16_t* format, ...);
};

cLog& GetLog();
