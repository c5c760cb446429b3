#include "app/files/user_folder.h"

std::u16string& UserFolder() {
  // Built on first use and never destroyed: the log may still write at exit.
  static auto* folder = new std::u16string();
  return *folder;
}
