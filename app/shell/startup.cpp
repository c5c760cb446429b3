/*
 * Keeps one process-wide flag that says start-up failed, and ties a folder's lock to a descriptor
 * that stays open as long as the lock is held.
 */
#include "app/shell/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "app/files/file.h"
#include "app/files/log.h"
#include "platform/text/text.h"

namespace {
bool gStartupFailed = false;
}

void ReportStartupFailure(const std::u16string& what) {
  gStartupFailed = true;
  std::fprintf(stderr, "velmora: %s\n", txt::Utf16ToUtf8(what).c_str());
  std::fflush(stderr);
  // The text goes in as an argument, so a '%' in it is not read as a format.
  GetLog().Error(u"%s", what.c_str());
}

bool StartupFailed() { return gStartupFailed; }

void ClearStartupFailure() { gStartupFailed = false; }

cFolderLock::~cFolderLock() {
  if (mFd >= 0) ::close(mFd);  // closing the file gives the lock up
}

bool cFolderLock::Take(const std::u16string& folder) {
  if (mFd >= 0 && folder == mFolder) return true;
  if (mFd >= 0) ::close(mFd);
  // Without this reset, a failure below would leave the closed descriptor for the destructor to
  // close again.
  mFd = -1;
  const std::string path = NativePath(folder) + "/velmora.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  mFd = fd;
  mFolder = folder;
  return true;
}
