/*
 * Hands out one shared log, built on first use, that writes nothing.
 */
#include "app/log.h"

cLog::~cLog() = default;
void cLog::Open() {}
void cLog::Write(const char16_t*, ...) {}
void cLog::Warning(const char16_t*, ...) {}
void cLog::Error(const char16_t*, ...) {}
cLog& GetLog() {
  static cLog log;
  return log;
}
