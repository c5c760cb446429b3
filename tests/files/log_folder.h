// The game's log written to log.xml in a given folder while the object lives:
// the user folder is set to it, and given back with the log closed afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "app/files/log.h"
#include "app/files/xml_stream.h"
#include "files/test_util.h"
#include "gamedata/game_data.h"

namespace files_test {

class ScopedLogFolder {
 public:
  explicit ScopedLogFolder(const std::filesystem::path& folder)
      : mFolder(folder), mOldFolder(GetGameData().mUserFolder) {
    GetGameData().mUserFolder = txt::Utf8ToUtf16(folder.string());
    GetLog().Open();
  }
  ~ScopedLogFolder() {
    while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
    gLogStream = -1;
    GetGameData().mUserFolder = mOldFolder;
  }
  ScopedLogFolder(const ScopedLogFolder&) = delete;
  ScopedLogFolder& operator=(const ScopedLogFolder&) = delete;

  // The log's text so far (UTF-8).
  std::string Text() const { return ReadUtf16(mFolder / "log.xml"); }

 private:
  std::filesystem::path mFolder;
  std::u16string mOldFolder;
};

}  // namespace files_test
