// Objects handed to scripts. Shared objects ("Map", "MapScroller", "Story")
// are script globals of the main state and are kept in a registry by name, so
// that every context opened later gets the same globals. A person is set as
// "Me" in its own context only. The game keeps owning every exposed object.
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

#include <boost/any.hpp>
#include <luabind/luabind.hpp>

#include "script/script.h"

namespace Scene {
class cMap;
class cMapScroller;
}  // namespace Scene
class Story;
class Character;

namespace Script {

// Names shared by the class registration and the exposed objects.
inline constexpr const char gMapName[] = "Map";
inline constexpr const char gMapScrollerName[] = "MapScroller";
inline constexpr const char gStoryName[] = "Story";
inline constexpr const char gMeName[] = "Me";

// Pushes the pointer held by the value onto the state's stack as an object of
// its bound class.
using PushFunction = void (*)(lua_State* state, const boost::any& value);
// Sets table[key] to the pointer held by the value.
using AssignFunction = void (*)(const luabind::object& table, const std::string& key,
                                const boost::any& value);

// Enters the pair of functions of one held pointer type.
void RegisterValueType(std::type_index type, PushFunction push, AssignFunction assign);

// Stores a value under a name; a name stored again replaces the earlier value.
void RegistrySet(const std::string& name, const boost::any& value);
// table[key] = the value's object. Nothing for a type that was never exposed.
void RegistryAssign(const luabind::object& table, const std::string& key, const boost::any& value);
// Pushes the value's object. Nothing for a type that was never exposed.
void RegistryPush(lua_State* state, const boost::any& value);
// Sets every registry entry as a global of the state, in name order.
void ExportRegistry(lua_State* state);
// Empties the entries and the push table (the assign table keeps its pairs).
void ClearRegistry();
// Number of entries (for tests and diagnostics).
size_t RegistrySize();

template <class T>
void EnterValueType() {
  RegisterValueType(
      typeid(T*),
      [](lua_State* state, const boost::any& value) {
        luabind::object(state, boost::any_cast<T*>(value)).push(state);
      },
      [](const luabind::object& table, const std::string& key, const boost::any& value) {
        luabind::settable(table, key, boost::any_cast<T*>(value));
      });
}

// Makes the object the global `name` of the main state and enters it in the
// registry. False while there is no main state (nothing is recorded then).
template <class T>
bool ExposeShared(const char* name, T* object) {
  lua_State* main = GetMainState();
  if (!main) return false;
  EnterValueType<T>();
  luabind::settable(luabind::globals(main), std::string(name), object);
  RegistrySet(name, boost::any(object));
  return true;
}

// Makes the object the global `name` of the current state only (a person's
// "Me" in its selected context). False while there is no current state.
template <class T>
bool ExposeLocal(T* object, const std::string& name) {
  EnterValueType<T>();
  lua_State* current = Scripting::GetCurrentState();
  if (!current) return false;
  luabind::settable(luabind::globals(current), name, object);
  return true;
}

// The level object, the view and the story as the globals "Map",
// "MapScroller" and "Story" of the main state and of every context made later.
// False while there is no main state.
bool ExposeMap(Scene::cMap* map);
bool ExposeMapScroller(Scene::cMapScroller* scroller);
bool ExposeStory(Story* story);
// The person as the global `name` (the game passes "Me") of the current
// context. False while there is no current state.
bool ExposeCharacter(Character* person, const std::string& name);

}  // namespace Script

// Wide game text to the 8-bit (UTF-8) text scripts use. Ends at a NUL unit or
// at the first unit that cannot be converted (a lone surrogate).
std::string NarrowString(const std::u16string& text);

// Script function: takes one string and does nothing.
void DebugPrint(std::string text);
