#include "script/script.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "platform/text/text.h"
#include "script/handle_pool.h"
#include "script/registry.h"
#include "script/script_api.h"

namespace {

constexpr uint16_t kFileLoaded = 1;  // buffer holds mSize raw bytes
constexpr uint16_t kInUse = 2;

struct ScriptSlot {
  std::unique_ptr<char[]> mBuffer;  // kept when unloaded, reused by the next script
  std::string mChunkName;           // "@<file>": Lua's reports then name the file and line
  uint16_t mFlags = 0;
  int32_t mSize = 0;
  int32_t mCapacity = 0;
};

// Selections nest: a script's call may send an event to another person, whose
// context is selected on top of the caller's and left again afterwards. Lua
// refuses nesting deeper than its C-call limit (200) long before this.
constexpr int kMaxSelectionDepth = 256;

struct Host {
  lua_State* mMain = nullptr;
  lua_State* mCurrent = nullptr;
  std::array<lua_State*, kMaxSelectionDepth> mSaved{};  // states replaced by selections
  int mDepth = 0;
  std::array<lua_State*, Script::kMaxContexts> mContexts{};
  std::array<ScriptSlot, Script::kMaxScripts> mSlots;
  HandlePool mSlotPool;
  HandlePool mContextPool;
  std::map<std::u16string, int> mScriptIds;  // person-script id -> slot, -1 = failed
  // The last failure of each call label (e.g. "Map: on_timer") and how often
  // the same report came again since it was logged.
  struct Failure {
    std::string report;
    int repeats = 0;
  };
  std::map<std::string, Failure> mFailures;
};

Host& H() {
  static Host host;
  return host;
}

const char16_t kPersonScriptDir[] = u"data/script/person/";

// A person-script id becomes part of a path: only letters, digits, '_' and '-'.
bool IsSafeScriptId(const std::u16string& id) {
  if (id.empty()) return false;
  for (char16_t c : id) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                    c == u'_' || c == u'-';
    if (!ok) return false;
  }
  return true;
}

// Grows the slot's buffer to hold `bytes` when it is too small (never shrinks).
void Reserve(ScriptSlot& slot, int32_t bytes) {
  if (slot.mCapacity >= bytes) return;
  slot.mBuffer.reset(new char[bytes]);
  slot.mCapacity = bytes;
}

// Copies an opened file into the next free slot; closes the file.
int StoreFile(iFile* file, const std::u16string& nameForLog, bool textSlot) {
  Host& h = H();
  const int index = h.mSlotPool.Peek();
  if (index < 0) {
    GetLog().Error(u"[Scripting::LoadScript] Unable to load %s - script repository is full",
                   nameForLog.c_str());
    GetFileManager().CloseFile(file);
    return -1;
  }
  ScriptSlot& slot = h.mSlots[index];
  const uint8_t* data = file->GetData();
  const int32_t size = data ? static_cast<int32_t>(file->GetSize()) : 0;
  slot.mFlags = textSlot ? kInUse : (kInUse | kFileLoaded);
  slot.mChunkName = "@" + txt::Utf16ToUtf8(nameForLog);
  slot.mSize = size;
  Reserve(slot, textSlot ? size + 1 : size);
  if (size > 0) std::memcpy(slot.mBuffer.get(), data, static_cast<size_t>(size));
  if (textSlot) slot.mBuffer[size] = '\0';
  h.mSlotPool.Take();
  GetFileManager().CloseFile(file);
  return index;
}

void CloseState(lua_State* state) {
  if (state) lua_close(state);
}

constexpr char kSeparator[] = "   ###error###    ";

// The report of the error value on top of the state's stack (popped).
std::string TakeReport(const std::string& label, lua_State* state) {
  std::string text;
  const bool hasValue = lua_gettop(state) > 0;
  switch (hasValue ? lua_type(state, -1) : LUA_TNONE) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      text = label + kSeparator + lua_tostring(state, -1) + "\r\n";
      break;
    case LUA_TTABLE:
      // The key and value types of the table, one pair a line.
      text = label + kSeparator + "table\r\n";
      lua_pushnil(state);
      while (lua_next(state, -2) != 0) {
        text += luaL_typename(state, -2);
        text += " - ";
        text += luaL_typename(state, -1);
        text += "\r\n";
        lua_pop(state, 1);
      }
      break;
    case LUA_TBOOLEAN:
      text = label + kSeparator + (lua_toboolean(state, -1) ? "true" : "false") + "\r\n";
      break;
    default:  // nil, userdata, function, thread: no text to show, only its type
      text = label + kSeparator + "(" + (hasValue ? luaL_typename(state, -1) : "no") + " error value)\r\n";
      break;
  }
  if (hasValue) lua_pop(state, 1);
  return text;
}

// Writes a report as an error entry: at most 257 characters, the message
// itself, never a format.
void LogReport(const std::string& text) {
  std::u16string wide = txt::Utf8ToUtf16(text);
  if (wide.size() > 257) {
    // Never keep half of a surrogate pair: the log would hold invalid UTF-16.
    const bool splitsPair = wide[256] >= 0xD800 && wide[256] <= 0xDBFF;
    wide.resize(splitsPair ? 256 : 257);
  }
  GetLog().Error(u"%s", wide.c_str());
}

// Logs how often a failure came again since it was logged, if it did.
void LogRepeats(const std::string& label, const Host::Failure& failure) {
  if (failure.repeats == 0) return;
  GetLog().Error(u"%s%sthe same error %i more times", txt::Utf8ToUtf16(label).c_str(),
                 txt::Utf8ToUtf16(kSeparator).c_str(), failure.repeats);
}

// A failed run or call: logged the first time; the same report again from
// the same label is only counted (a handler missing from a script fails at
// every timer tick or plan step), and the count is logged when the label
// fails differently, succeeds again or the host shuts down.
void ReportFailure(const std::string& label, lua_State* state) {
  std::string report = state ? TakeReport(label, state) : label + kSeparator + "(no error value)\r\n";
  auto& failures = H().mFailures;
  auto it = failures.find(label);
  if (it != failures.end()) {
    if (it->second.report == report) {
      ++it->second.repeats;
      return;
    }
    LogRepeats(label, it->second);
    failures.erase(it);
  }
  LogReport(report);
  failures.emplace(label, Host::Failure{std::move(report), 0});
}

// A label that works again ends its run of failures.
void ReportSuccess(const std::string& label) {
  auto& failures = H().mFailures;
  if (failures.empty()) return;
  auto it = failures.find(label);
  if (it == failures.end()) return;
  LogRepeats(label, it->second);
  failures.erase(it);
}

void FlushFailures() {
  for (const auto& [label, failure] : H().mFailures) LogRepeats(label, failure);
  H().mFailures.clear();
}

}  // namespace

void OpenScriptLibraries(lua_State* state) {
  // The 5.0 library set: base brought coroutine along, io brought os.
  static const luaL_Reg kLibraries[] = {
      {"_G", luaopen_base},          {LUA_COLIBNAME, luaopen_coroutine}, {LUA_IOLIBNAME, luaopen_io},
      {LUA_OSLIBNAME, luaopen_os},   {LUA_STRLIBNAME, luaopen_string},  {LUA_MATHLIBNAME, luaopen_math},
      {LUA_TABLIBNAME, luaopen_table},
  };
  for (const luaL_Reg& lib : kLibraries) {
    luaL_requiref(state, lib.name, lib.func, 1);
    lua_pop(state, 1);
  }
}

// ---- Script ---------------------------------------------------------------

namespace Script {

lua_State* GetMainState() { return H().mMain; }

bool Initialize() {
  ShutDown();
  Host& h = H();
  h.mMain = h.mCurrent = luaL_newstate();
  if (!h.mMain) {
    GetLog().Error(u"[Script::Initialize] Failed to open LUA context - Scripting not availble");
    return false;
  }
  OpenScriptLibraries(h.mMain);
  h.mSlotPool.Reset();
  RegisterScriptAPI(h.mMain);
  return true;
}

void ShutDown() {
  Host& h = H();
  if (!h.mMain) return;
  while (Scripting::RestoreMainContext()) {
  }
  Scripting::FreeAllContexts();
  ClearRegistry();
  FlushFailures();
  CloseState(h.mMain);
  h.mMain = h.mCurrent = nullptr;
  int zombies = 0;
  for (int i = 0; i < kMaxScripts; ++i) {
    if (h.mSlots[i].mFlags != 0) {
      Scripting::UnloadScript(i);
      ++zombies;
    }
  }
  if (zombies != 0)
    GetLog().Warning(u"[Script::ShutDown] %i Zombies detected. Scripts may still be in use.", zombies);
  h.mScriptIds.clear();
}

}  // namespace Script

// ---- Scripting --------------------------------------------------------------

namespace Scripting {

lua_State* GetCurrentState() { return H().mCurrent; }

int LoadScript(const std::u16string& path, bool /*raw: always stored as read*/) {
  iFile* file = GetFileManager().OpenFile(path);
  if (!file) return -1;
  return StoreFile(file, path, false);
}

int LoadScriptFromArchive(const std::u16string& archive, const std::u16string& entry, bool raw) {
  iFile* file = GetFileManager().OpenPackedFile(archive, entry);
  if (!file) return -1;
  return StoreFile(file, entry, !raw);
}

int GetScriptById(const std::u16string& id) {
  Host& h = H();
  auto it = h.mScriptIds.find(id);
  if (it != h.mScriptIds.end()) return it->second;
  int slot = -1;
  if (IsSafeScriptId(id)) slot = LoadScript(kPersonScriptDir + id + u".lua", false);
  h.mScriptIds.emplace(id, slot);
  if (slot < 0) GetLog().Warning(u"[Scripting::GetScriptById] Character script for \"%s\" not found.", id.c_str());
  return slot;
}

void UnloadScript(int slot) {
  if (slot < 0 || slot >= Script::kMaxScripts) return;
  Host& h = H();
  if (h.mSlots[slot].mFlags == 0) return;
  h.mSlots[slot].mFlags = 0;
  h.mSlotPool.Release(slot);
  // Ids of the freed slot would otherwise point at whatever is loaded there next.
  std::erase_if(h.mScriptIds, [slot](const auto& entry) { return entry.second == slot; });
}

void UnloadAllScripts() {
  for (int i = 0; i < Script::kMaxScripts; ++i) UnloadScript(i);
}

const char* GetScriptText(int slot) {
  if (slot < 0 || slot >= Script::kMaxScripts) return nullptr;
  const ScriptSlot& s = H().mSlots[slot];
  if (s.mFlags & kFileLoaded) return nullptr;
  return s.mBuffer.get();
}

bool SetScriptText(int slot, const char* text) {
  if (slot < 0 || slot >= Script::kMaxScripts || !text) return false;
  ScriptSlot& s = H().mSlots[slot];
  const size_t length = std::strlen(text);
  s.mFlags &= static_cast<uint16_t>(~kFileLoaded);
  s.mSize = static_cast<int32_t>(length + 1);
  Reserve(s, s.mSize);
  std::memcpy(s.mBuffer.get(), text, length + 1);
  return true;
}

bool RunScript(std::string label, int slot) {
  Host& h = H();
  lua_State* state = h.mCurrent;
  if (!state || slot < 0 || slot >= Script::kMaxScripts) return false;
  const ScriptSlot& s = h.mSlots[slot];
  if (!(s.mFlags & kInUse)) return false;
  try {
    int status;
    if (s.mFlags & kFileLoaded)
      status = luaL_loadbuffer(state, s.mSize > 0 ? s.mBuffer.get() : "", static_cast<size_t>(s.mSize),
                               s.mChunkName.c_str());
    else
      status = luaL_loadstring(state, s.mBuffer.get());
    if (status == LUA_OK) status = lua_pcall(state, 0, 0, 0);
    if (status != LUA_OK) {
      ReportFailure(label, state);
      return false;
    }
  } catch (const luabind::error& e) {
    ReportFailure(label, e.state());
    return false;
  }
  ReportSuccess(label);
  return true;
}

int AllocateContext() {
  Host& h = H();
  const int handle = h.mContextPool.Peek();
  if (handle < 0) {
    GetLog().Error(
        u"[Scripting::AllocateContext] Unable to allocate private context - out of handles.error after "
        u"FreeContextIndex");
    return -1;
  }
  lua_State* state = luaL_newstate();
  if (!state) {
    GetLog().Error(
        u"[Scripting::AllocateContext] Unable to allocate private context - failed to allocate context. error "
        u"after lua_open()");
    return -1;
  }
  OpenScriptLibraries(state);
  RegisterScriptAPI(state);
  Script::ExportRegistry(state);
  h.mContexts[handle] = state;
  h.mContextPool.Take();
  return handle;
}

void FreeContext(int handle) {
  if (handle < 0 || handle >= Script::kMaxContexts) return;
  Host& h = H();
  lua_State* state = h.mContexts[handle];
  if (!state) return;
  while (h.mCurrent == state && RestoreMainContext()) {
  }
  // A selection further down that would return to this context returns to the
  // main state instead of a closed one.
  for (int i = 0; i < h.mDepth; ++i)
    if (h.mSaved[i] == state) h.mSaved[i] = h.mMain;
  if (h.mCurrent == state) h.mCurrent = h.mMain;
  CloseState(state);
  h.mContexts[handle] = nullptr;
  h.mContextPool.Release(handle);
}

void FreeAllContexts() {
  for (int i = 0; i < Script::kMaxContexts; ++i) FreeContext(i);
}

bool SelectContext(int handle) {
  if (handle < 0 || handle >= Script::kMaxContexts) return false;
  Host& h = H();
  lua_State* state = h.mContexts[handle];
  if (!state || !h.mMain || h.mDepth >= kMaxSelectionDepth) return false;
  h.mSaved[h.mDepth++] = h.mCurrent;
  h.mCurrent = state;
  return true;
}

bool RestoreMainContext() {
  Host& h = H();
  if (h.mDepth == 0) return false;
  h.mCurrent = h.mSaved[--h.mDepth];
  h.mSaved[h.mDepth] = nullptr;
  return true;
}

bool CallFunction(std::string label, const std::string& name) {
  lua_State* state = H().mCurrent;
  if (!state) return false;
  label += name;
  try {
    luabind::call_function<void>(state, name.c_str());
  } catch (const luabind::error& e) {
    ReportFailure(label, e.state());
    return false;
  } catch (const luabind::cast_failed& e) {
    ReportFailure(label, e.state());
    return false;
  }
  ReportSuccess(label);
  return true;
}

void ReportScriptError(std::string label, lua_State* state) {
  if (!state) return;
  LogReport(TakeReport(label, state));
}

}  // namespace Scripting
