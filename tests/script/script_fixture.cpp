/*
 * Lets script tests run against a real host, real script files and a log they can read back. The
 * log is opened once per program because its stream is global; a LogWatch notes the file size when
 * made and later decodes only the bytes beyond it. HostTest opens the log before it starts the
 * host, writes each script into its scratch folder and loads it from the absolute path. Looking up
 * a context's state switches the selected context and always ends in the main one when it
 * succeeds.
 */
#include "script_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/files/file.h"
#include "app/files/log.h"
#include "app/files/xml_stream.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"

namespace script_test {
namespace {

// mkdtemp needs the six trailing X characters and overwrites them in place with a unique ending,
// so the pattern is a writable string and holds the final path afterwards.
std::string MakeTempFolder(const char* prefix) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/" + prefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
  return pattern;
}

std::string ReadLogFile() {
  if (gLogStream < 0) return {};
  std::ifstream in(NativePath(XmlStreamPath(gLogStream)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Works in a single pass, so text is never unescaped twice: "&amp;lt;" gives "&" and then copies
// "lt;", ending as "&lt;". Each skip is one less than the length of the entity because the loop
// adds the last step. An "&" that starts none of the three is copied as it is.
std::u16string Unescape(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (text.substr(i, 4) == u"&lt;") { out += u'<'; i += 3; continue; }
      if (text.substr(i, 4) == u"&gt;") { out += u'>'; i += 3; continue; }
      if (text.substr(i, 5) == u"&amp;") { out += u'&'; i += 4; continue; }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::u16string LogEntry::Message() const {
  // The stamp "[mm:ss:hh] " is 11 characters long: two brackets, eight inside them and a space.
  // Plain entries and shorter texts come back whole.
  if (kind.empty() || text.size() < 11 || text[0] != u'[') return text;
  return text.substr(11);
}

void EnsureLogOpen() {
  if (gLogStream >= 0) return;
  static const std::string userFolder = MakeTempFolder("velmora_script_log_");
  // The folder has to be set before Open, which creates log.xml inside it.
  GetGameData().mUserFolder = txt::Utf8ToUtf16(userFolder);
  GetLog().Open();
  ASSERT_GE(gLogStream, 0) << "log.xml could not be opened in " << userFolder;
}

LogWatch::LogWatch() {
  EnsureLogOpen();
  // The mark is an offset in bytes, not characters, to match the raw file contents that Entries
  // cuts.
  mStart = ReadLogFile().size();
}

std::vector<LogEntry> LogWatch::Entries() const {
  const std::string bytes = ReadLogFile();
  std::vector<LogEntry> entries;
  if (bytes.size() <= mStart) return entries;
  const std::u16string text = txt::DecodeUtf16LE(bytes.data() + mStart, bytes.size() - mStart);
  size_t pos = 0;
  // Elements are read one after another, not nested. A plain entry has an empty name, so
  // "<>text</>" works like any other. An element whose end is not yet in the file stops the scan.
  while ((pos = text.find(u'<', pos)) != std::u16string::npos) {
    const size_t nameEnd = text.find(u'>', pos);
    if (nameEnd == std::u16string::npos) break;
    const std::u16string name = text.substr(pos + 1, nameEnd - pos - 1);
    const std::u16string endTag = u"</" + name + u">";
    const size_t close = text.find(endTag, nameEnd + 1);
    if (close == std::u16string::npos) break;
    entries.push_back({txt::Utf16ToUtf8(name), Unescape(text.substr(nameEnd + 1, close - nameEnd - 1))});
    // Going on behind the end tag matters, since its "<" would otherwise be taken for the start of
    // a new element.
    pos = close + endTag.size();
  }
  return entries;
}

ScratchFolder::ScratchFolder() {
  mPath = MakeTempFolder("velmora_script_");
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) mPreviousCwd = cwd;
  if (chdir(mPath.c_str()) != 0) ADD_FAILURE() << "chdir " << mPath;
}

ScratchFolder::~ScratchFolder() {
  // The process leaves the folder before it is deleted, and only if the old folder is known. The
  // error_code overload below keeps a failed removal from throwing out of a destructor.
  if (!mPreviousCwd.empty() && chdir(mPreviousCwd.c_str()) != 0) ADD_FAILURE() << "chdir back";
  std::error_code ec;
  std::filesystem::remove_all(mPath, ec);
}

std::u16string ScratchFolder::Write(const std::string& relative, const std::string& content) const {
  const std::filesystem::path path = std::filesystem::path(mPath) / relative;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the path is returned.
  std::ofstream(path, std::ios::binary) << content;
  return txt::Utf8ToUtf16(path.string());
}

void HostTest::SetUp() {
  EnsureLogOpen();
  ASSERT_TRUE(Script::Initialize());
}

void HostTest::TearDown() { Script::ShutDown(); }

int HostTest::Load(const std::string& name, const std::string& source) {
  return Scripting::LoadScript(mFolder.Write(name, source), true);
}

void HostTest::Exec(lua_State* state, const std::string& code) {
  ASSERT_NE(state, nullptr);
  // A failed chunk leaves its message on the stack; it is reported and then popped so that later
  // stack checks still hold.
  if (luaL_dostring(state, code.c_str()) != LUA_OK) {
    ADD_FAILURE() << "Lua: " << lua_tostring(state, -1);
    lua_pop(state, 1);
  }
}

std::string HostTest::Global(lua_State* state, const char* name) {
  if (!state) return "<no state>";
  lua_getglobal(state, name);
  // lua_isstring also accepts numbers, so 1.5 comes back as "1.5" and not as "number". Tables,
  // functions and userdata fall through to their type name.
  std::string text;
  if (lua_isnil(state, -1))
    text = "nil";
  else if (lua_isboolean(state, -1))
    text = lua_toboolean(state, -1) ? "true" : "false";
  else if (lua_isstring(state, -1))
    text = lua_tostring(state, -1);
  else
    text = luaL_typename(state, -1);
  lua_pop(state, 1);
  return text;
}

lua_State* HostTest::StateOf(int context) {
  if (!Scripting::SelectContext(context)) return nullptr;
  lua_State* state = Scripting::GetCurrentState();
  // This selects main whatever was selected before, so a caller working inside a context has to
  // select it again.
  Scripting::RestoreMainContext();
  return state;
}

}  // namespace script_test
