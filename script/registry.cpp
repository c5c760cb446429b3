/*
 * Keeps type-erased pointers by name and, for each entered pointer type, the functions that turn
 * such a value into a Lua object. Pushing and assigning look the function up by the value's
 * runtime type, so the type has to be entered before its values are used. Exporting runs every
 * stored entry through the assign path into a state's globals. Text conversion for scripts stands
 * apart and shares none of these tables.
 */
#include "script/registry.h"

#include <map>

#include "platform/text/text.h"

namespace Script {
namespace {

struct Registry {
  std::map<std::string, boost::any> mEntries;  // byte order of the names
  std::map<std::type_index, PushFunction> mPush;
  std::map<std::type_index, AssignFunction> mAssign;
};

Registry& R() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterValueType(std::type_index type, PushFunction push, AssignFunction assign) {
  R().mPush[type] = push;
  R().mAssign[type] = assign;
}

void RegistrySet(const std::string& name, const boost::any& value) { R().mEntries[name] = value; }

void RegistryAssign(const luabind::object& table, const std::string& key, const boost::any& value) {
  auto it = R().mAssign.find(std::type_index(value.type()));
  if (it != R().mAssign.end()) it->second(table, key, value);
}

void RegistryPush(lua_State* state, const boost::any& value) {
  auto it = R().mPush.find(std::type_index(value.type()));
  if (it != R().mPush.end()) it->second(state, value);
}

void ExportRegistry(lua_State* state) {
  if (R().mEntries.empty()) return;
  const luabind::object globals = luabind::globals(state);
  for (const auto& [name, value] : R().mEntries) RegistryAssign(globals, name, value);
}

void ClearRegistry() {
  R().mEntries.clear();
  R().mPush.clear();
}

size_t RegistrySize() { return R().mEntries.size(); }

}  // namespace Script

std::string NarrowString(const std::u16string& text) {
  size_t end = 0;
  while (end < text.size()) {
    const char16_t c = text[end];
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // The bounds test comes first, so a high surrogate at the end is not read past. D83D DE00
      // advances end by 2; D83D alone stops the scan before it.
      if (end + 1 < text.size() && text[end + 1] >= 0xDC00 && text[end + 1] <= 0xDFFF) {
        end += 2;
        continue;
      }
      break;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) break;
    ++end;
  }
  return txt::Utf16ToUtf8(std::u16string_view(text).substr(0, end));
}

void DebugPrint(std::string) {}
