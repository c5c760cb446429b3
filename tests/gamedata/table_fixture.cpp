/*
 * Sets up and undoes the surroundings of each table test and builds its input files and records.
 * The constructor points the shared game data at the temporary folder and then opens the log, so
 * messages of the loaders land in the log.xml that LogText reads back. The destructor restores the
 * shared folder and language, which outlive the test's own game data.
 */
#include "table_fixture.h"

#include "app/files/log.h"
#include "app/files/xml_stream.h"
#include "app/shell/config.h"
#include "platform/text/text.h"

namespace table_test {

TableTest::TableTest() : mOldFolder(GetGameData().mUserFolder), mOldLanguage(GetConfig().mLanguage) {
  while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
  gLogStream = -1;
  GetGameData().mUserFolder = mDir.U16();
  GetLog().Open();
}

TableTest::~TableTest() {
  while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
  gLogStream = -1;
  GetGameData().mUserFolder = mOldFolder;
  GetConfig().mLanguage = mOldLanguage;
}

void TableTest::Write8(const std::string& path, const std::string& text) { files_test::WriteBytes(mDir / path, text); }

void TableTest::Write16(const std::string& path, const std::string& text) {
  files_test::WriteBytes(mDir / path, files_test::Utf16Bytes(text));
}

std::string TableTest::LogText() const { return files_test::ReadUtf16(mDir / "log.xml"); }

int TableTest::LogCount(const std::string& needle) const {
  const std::string text = LogText();
  int n = 0;
  // The search goes on behind each hit, so overlapping hits count once: "aa" occurs once in "aaa".
  for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + needle.size())) ++n;
  return n;
}

void TableTest::Language(const char16_t* code) { GetConfig().mLanguage = code; }

std::string U8(const std::u16string& s) { return txt::Utf16ToUtf8(s); }

VipPlaceRecord Vip(const char* name, float x, float y, const char* user, const char* flag, int number, int direction,
                   const char* kind, const char* animation) {
  VipPlaceRecord v;
  v.mEnabled = 1;
  v.mName = name;
  // The leading digits give the scene: "101_fountain" becomes 101.
  v.mScene = cGameData::StringToInt(name);
  v.mPointX = x;
  v.mPointY = y;
  v.mUser = user;
  v.mFlag = flag;
  v.mNumber = number;
  v.mDirection = direction;
  v.mKind = kind;
  v.mAnimation = animation;
  return v;
}


}  // namespace table_test
