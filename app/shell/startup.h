// Start-up failures and the lock on the user folder.
#pragma once
#include <string>

// Says why the program cannot start: one line "velmora: <what>" on stderr
// and the same line as an error in the log when it is open. From then on
// StartupFailed() holds and the program ends with a non-zero status.
void ReportStartupFailure(const std::u16string& what);
bool StartupFailed();
// For tests: forgets a reported failure.
void ClearStartupFailure();

// An exclusive lock on the file "velmora.lock" in a folder, held until the
// object goes away: a second program started on the same user folder finds it
// taken and must not touch the folder's files.
class cFolderLock {
 public:
  cFolderLock() = default;
  ~cFolderLock();
  cFolderLock(const cFolderLock&) = delete;
  cFolderLock& operator=(const cFolderLock&) = delete;
  // False only when another holds the lock. Where the lock file cannot be
  // made (a read-only folder, which no one can write over) it is true with
  // nothing held. Taking the lock of another folder gives up the one held.
  bool Take(const std::u16string& folder);
  bool Held() const { return mFd >= 0; }

 private:
  int mFd = -1;
  std::u16string mFolder;
};
