/*
 * Binds the engine's C++ classes to Lua through luabind, so that a script can call their methods
 * by name. One function fills a given state: it opens the binding library, registers the classes
 * one after another and finally adds a free function. That step gives Lua only the types; the live
 * objects arrive separately, when the small functions at the end hand a map, a scroller or a story
 * pointer to ExposeShared. Both halves use the same name constants, which ties each of these
 * objects to its registered class.
 */
#include "script/script_api.h"

#include <luabind/luabind.hpp>

#include "app/shell/process.h"
#include "gamedata/story.h"
#include "scene/map.h"
#include "scene/map_scroller.h"
#include "script/behavior.h"
#include "script/registry.h"

// The strings are the interface that scripts see; the C++ methods behind them can be renamed as
// long as the strings stay. In the map block one method has two script names: HasCertificat and
// ProtagonistHasCertificat both reach Scene::cMap::HasCertificat. luabind derives argument and
// result conversion from each C++ signature at compile time, so a changed parameter still builds
// here but can make existing script calls fail with a Lua error. A bound method that gains an
// overload needs a cast to pick one.
bool RegisterScriptAPI(lua_State* state) {
  using namespace luabind;
  // With the using-directive this is luabind::open. It puts the library's class bookkeeping into
  // the state, which the module and class_ statements below rely on, so it has to stay the first
  // call. module(state) without a name places what is in its brackets among the globals, so a
  // script reaches each class registered that way by its bare name.
  open(state);

  // Each class is one statement, in this order: "Map", "Story", "MapScroller",
  // "Me", "Behavior", "Timer", then the global DebugPrint. A class's block
  // comes here when the class exists, under the name constant of
  // script/registry.h where it has one.

  module(state)[class_<Scene::cMap>(Script::gMapName)
                    // accessors
                    .def("LevelNumber", &Scene::cMap::LevelNumber)
                    .def("FlagName", &Scene::cMap::FlagName)
                    .def("Language", &Scene::cMap::Language)
                    .def("Distance", &Scene::cMap::Distance)
                    .def("SetNextUID", &Scene::cMap::SetNextUID)
                    // sound and music
                    .def("PlaySound", &Scene::cMap::PlaySound)
                    .def("PlaySoundPlace", &Scene::cMap::PlaySoundPlace)
                    .def("SetLoop", &Scene::cMap::SetLoop)
                    .def("StopSound", &Scene::cMap::StopSound)
                    .def("IsSoundPlay", &Scene::cMap::IsSoundPlay)
                    .def("SoundMute", &Scene::cMap::SoundMute)
                    .def("PlayMusic", &Scene::cMap::PlayMusic)
                    .def("PlayScriptMusic", &Scene::cMap::PlayScriptMusic)
                    .def("IsMusicPlaying", &Scene::cMap::IsMusicPlaying)
                    .def("IsScriptMusicPlaying", &Scene::cMap::IsScriptMusicPlaying)
                    .def("StopMusic", &Scene::cMap::StopMusic)
                    .def("StopScriptMusic", &Scene::cMap::StopScriptMusic)
                    .def("SetMusicVolume", &Scene::cMap::SetMusicVolume)
                    .def("CurrentMusic", &Scene::cMap::CurrentMusic)
                    // animated objects and colours
                    .def("IsStopAnimation", &Scene::cMap::IsStopAnimation)
                    .def("IsClosed", &Scene::cMap::IsClosed)
                    .def("Animate", &Scene::cMap::Animate)
                    .def("SetMinFrame", &Scene::cMap::SetMinFrame)
                    .def("SetMaxFrame", &Scene::cMap::SetMaxFrame)
                    .def("StartLoopAnimation", &Scene::cMap::StartLoopAnimation)
                    .def("StopLoopAnimation", &Scene::cMap::StopLoopAnimation)
                    .def("SetDialogColor", &Scene::cMap::SetDialogColor)
                    .def("SetAmbientDay", &Scene::cMap::SetAmbientDay)
                    .def("SetAmbientNight", &Scene::cMap::SetAmbientNight)
                    .def("PlaySoundXY", &Scene::cMap::PlaySoundXY)
                    // exits, level flags, tiles, scenes
                    .def("SetExit", &Scene::cMap::SetExit)
                    .def("OpenExit", &Scene::cMap::OpenExit)
                    .def("CloseExit", &Scene::cMap::CloseExit)
                    .def("DeleteExitArea", &Scene::cMap::DeleteExitArea)
                    .def("SetOnEnterFlag", &Scene::cMap::SetOnEnterFlag)
                    .def("SetOnStayFlag", &Scene::cMap::SetOnStayFlag)
                    .def("SetOnOutFlag", &Scene::cMap::SetOnOutFlag)
                    .def("SetOnGetFlag", &Scene::cMap::SetOnGetFlag)
                    .def("SetOnPutFlag", &Scene::cMap::SetOnPutFlag)
                    .def("SetOnUseFlag", &Scene::cMap::SetOnUseFlag)
                    .def("RemoveFlags", &Scene::cMap::RemoveFlags)
                    .def("SetFlagItem", &Scene::cMap::SetFlagItem)
                    .def("SetThru", &Scene::cMap::SetThru)
                    .def("Terrain", &Scene::cMap::Terrain)
                    .def("PlaceFree", &Scene::cMap::PlaceFree)
                    .def("SetNextScene", &Scene::cMap::SetNextScene)
                    .def("NextScene", &Scene::cMap::NextScene)
                    .def("LastScene", &Scene::cMap::LastScene)
                    .def("SetDelayForBlackout", &Scene::cMap::SetDelayForBlackout)
                    // vip places
                    .def("WcPlace", &Scene::cMap::WcPlace)
                    .def("WaterPlace", &Scene::cMap::WaterPlace)
                    .def("EatPlace", &Scene::cMap::EatPlace)
                    .def("GetPlaceFlag", &Scene::cMap::GetPlaceFlag)
                    .def("IsBench", &Scene::cMap::IsBench)
                    .def("IsBed", &Scene::cMap::IsBed)
                    .def("SetPlaceEnable", &Scene::cMap::SetPlaceEnable)
                    .def("SetPlaceDisable", &Scene::cMap::SetPlaceDisable)
                    .def("DirectionPlace", &Scene::cMap::DirectionPlace)
                    .def("GetDirectionForPlace", &Scene::cMap::GetDirectionForPlace)
                    // boxes, shop, menus, interface
                    .def("ItemToBox", &Scene::cMap::ItemToBox)
                    .def("DeleteItemInBox", &Scene::cMap::DeleteItemInBox)
                    .def("ItemToShop", &Scene::cMap::ItemToShop)
                    .def("NotInShop", &Scene::cMap::NotInShop)
                    .def("ClearShop", &Scene::cMap::ClearShop)
                    .def("UseBox", &Scene::cMap::UseBox)
                    .def("StartMenuShop", &Scene::cMap::StartMenuShop)
                    .def("StartMenuBaggage", &Scene::cMap::StartMenuBaggage)
                    .def("StartMenuChange", &Scene::cMap::StartMenuChange)
                    .def("StartMenuAvi", &Scene::cMap::StartMenuAvi)
                    .def("StopMenuAvi", &Scene::cMap::StopMenuAvi)
                    .def("StartMenuPuzzle", &Scene::cMap::StartMenuPuzzle)
                    .def("SetNumberPuzzle", &Scene::cMap::SetNumberPuzzle)
                    .def("SetPuzzleGrosse", &Scene::cMap::SetPuzzleGrosse)
                    .def("StartMiniGame", &Scene::cMap::StartMiniGame)
                    .def("StopMenuSpeech", &Scene::cMap::StopMenuSpeech)
                    .def("SetKey", &Scene::cMap::SetKey)
                    .def("MenuOpened", &Scene::cMap::MenuOpened)
                    .def("InventoryOpened", &Scene::cMap::InventoryOpened)
                    .def("LockInterface", &Scene::cMap::LockInterface)
                    .def("IsLockInterface", &Scene::cMap::IsLockInterface)
                    .def("StartScroll", &Scene::cMap::StartScroll)
                    .def("StopScroll", &Scene::cMap::StopScroll)
                    .def("SetSpeechDirectory", &Scene::cMap::SetSpeechDirectory)
                    .def("GetSpeechDirectory", &Scene::cMap::GetSpeechDirectory)
                    .def("SetMenu", &Scene::cMap::SetMenu)
                    .def("SpeechActive", &Scene::cMap::SpeechActive)
                    .def("StartMonchDialog", &Scene::cMap::StartMonchDialog)
                    .def("SetWordAsActual", &Scene::cMap::SetWordAsActual)
                    .def("SpeechUnactive", &Scene::cMap::SpeechUnactive)
                    .def("IsOneWordActual", &Scene::cMap::IsOneWordActual)
                    .def("SetNews", &Scene::cMap::SetNews)
                    .def("GetNextNews", &Scene::cMap::GetNextNews)
                    .def("Log", &Scene::cMap::Log)
                    .def("Console", &Scene::cMap::Console)
                    .def("AddToLog", &Scene::cMap::AddToLog)
                    // the hero's papers
                    .def("ProtagonistHasCheck", &Scene::cMap::ProtagonistHasCheck)
                    .def("ProtagonistHasInvoice", &Scene::cMap::ProtagonistHasInvoice)
                    .def("ProtagonistHasInvoiceFromPerson", &Scene::cMap::ProtagonistHasInvoiceFromPerson)
                    .def("ProtagonistHasDutyFromPerson", &Scene::cMap::ProtagonistHasDutyFromPerson)
                    .def("ProtagonistHasTicket", &Scene::cMap::ProtagonistHasTicket)
                    .def("ProtagonistDeleteTicket", &Scene::cMap::ProtagonistDeleteTicket)
                    .def("ProtagonistCreditInvoiceDataDelayed", &Scene::cMap::ProtagonistCreditInvoiceDataDelayed)
                    .def("ProtagonistCreditInvoiceResetDataDelayed", &Scene::cMap::ProtagonistCreditInvoiceResetDataDelayed)
                    .def("ProtagonistHasMobilNumber", &Scene::cMap::ProtagonistHasMobilNumber)
                    .def("ProtagonistHasMail", &Scene::cMap::ProtagonistHasMail)
                    .def("SendMail", &Scene::cMap::SendMail)
                    .def("AddToPostPocket", &Scene::cMap::AddToPostPocket)
                    .def("TakeFromPostman", &Scene::cMap::TakeFromPostman)
                    .def("ProtagonHasPocket", &Scene::cMap::ProtagonHasPocket)
                    .def("GetCertificat", &Scene::cMap::GetCertificat)
                    .def("AddCertificat", &Scene::cMap::AddCertificat)
                    .def("AddDiplom", &Scene::cMap::AddDiplom)
                    .def("AddDoctorwork", &Scene::cMap::AddDoctorwork)
                    .def("HasCertificat", &Scene::cMap::HasCertificat)
                    .def("ProtagonistHasCertificat", &Scene::cMap::HasCertificat)
                    .def("ProtagonistHasCertificats", &Scene::cMap::ProtagonistHasCertificats)
                    .def("MakeNewInfo", &Scene::cMap::MakeNewInfo)
                    .def("AutoScroll", &Scene::cMap::AutoScroll)
                    .def("MouseX", &Scene::cMap::MouseX)
                    .def("MouseY", &Scene::cMap::MouseY)
                    .def("MouseZ", &Scene::cMap::MouseZ)
                    .def("GetResolution", &Scene::cMap::GetResolution)
                    // time and exams
                    .def("GetMinute", &Scene::cMap::GetMinute)
                    .def("GetHour", &Scene::cMap::GetHour)
                    .def("GetDay", &Scene::cMap::GetDay)
                    .def("GetDayWeek", &Scene::cMap::GetDayWeek)
                    .def("SetTime", &Scene::cMap::SetTime)
                    .def("RememberDay", &Scene::cMap::RememberDay)
                    .def("GetRememberDay", &Scene::cMap::GetRememberDay)
                    .def("GetDaysInRememberMonth", &Scene::cMap::GetDaysInRememberMonth)
                    .def("SetGlobalTimer", &Scene::cMap::SetGlobalTimer)
                    .def("DeltaGlobalTimer", &Scene::cMap::DeltaGlobalTimer)
                    .def("SetDayInTiming", &Scene::cMap::SetDayInTiming)
                    .def("Night", &Scene::cMap::Night)
                    .def("RestPrison", &Scene::cMap::RestPrison)
                    .def("TestRun", &Scene::cMap::TestRun)
                    .def("GetCurrExamen", &Scene::cMap::GetCurrExamen)
                    .def("GetExamenNumber", &Scene::cMap::GetExamenNumber)
                    .def("SetExamenNumber", &Scene::cMap::SetExamenNumber)
                    .def("SceneForExamen", &Scene::cMap::SceneForExamen)];

  // No constructor is bound, so a script cannot create a Story; it works on an object that C++
  // hands over, as ExposeStory does below. For a member function luabind expects the object as the
  // first argument, which the colon call supplies: s:SetFlag(x) passes s and x, whereas
  // s.SetFlag(x) passes only x.
  module(state)[class_<Story>(Script::gStoryName)
                    .def("SetFlag", &Story::SetFlag)
                    .def("SetFlagForMap", &Story::SetFlagForMap)
                    .def("RemoveFlag", &Story::RemoveFlag)
                    .def("FlagPresent", &Story::FlagPresent)
                    .def("LastFlag", &Story::LastFlag)
                    .def("StartUniqueQuest", &Story::StartUniqueQuest)
                    .def("EndUniqueQuest", &Story::EndUniqueQuest)
                    .def("UpdateUniqueQuest", &Story::UpdateUniqueQuest)];

  // Besides its methods this class exposes a data member. def_readwrite turns mLocked into a
  // property, so s.mLocked = v in a script changes the C++ field at once, without a method in
  // between that could react to the new value. Its type decides which Lua values the assignment
  // accepts.
  module(state)[class_<Scene::cMapScroller>(Script::gMapScrollerName)
                    .def("JumpTo", &Scene::cMapScroller::JumpTo)
                    .def("SetLeftTop", &Scene::cMapScroller::SetLeftTop)
                    .def("JumpToTeam", &Scene::cMapScroller::JumpToTeam)
                    .def("JumpToCorner", &Scene::cMapScroller::JumpToCorner)
                    .def_readwrite("mLocked", &Scene::cMapScroller::mLocked)];

  // Registers its class in a function of its own but into the same state, so it too depends on the
  // open call above. It returns nothing, so no failure comes back by value.
  RegisterMeClass(state);

  // Scripts get no methods, fields or constructor here. The registration still matters: luabind
  // converts a C++ object to or from Lua only when its type is known in that state. With it a
  // script can hold a Behavior and pass it back to a bound function, but not look inside or make
  // one.
  module(state)[class_<Conditions::Behavior>("Behavior")];

  // Unlike the map, story and scroller classes, this one binds a constructor, so Timer() in a
  // script creates a new nUtil::cTimer. Lua owns that object and its garbage collector destroys it
  // once no reference is left, so C++ code must not keep a pointer to it beyond that. The empty
  // constructor<>() requires cTimer to stay default-constructible.
  module(state)[class_<nUtil::cTimer>("Timer")
                    .def(constructor<>())
                    .def("Start", &nUtil::cTimer::Start)
                    .def("Stop", &nUtil::cTimer::Stop)
                    .def("Elapsed", &nUtil::cTimer::Elapsed)];

  // A free function takes no object, so a script calls DebugPrint(...) without a colon or an
  // instance. The plain address works only while DebugPrint has a single overload; with a second
  // one the compiler could not choose.
  module(state)[def("DebugPrint", &DebugPrint)];
  return true;
}

namespace Script {

// Hands over the live map under the constant that also names its class in RegisterScriptAPI, so a
// change to gMapName moves class and object together. The pointer goes on without a null check and
// the result of ExposeShared is returned as it is, which leaves the handling of null and the
// meaning of false to that function. Nothing at this level takes ownership of the map.
bool ExposeMap(Scene::cMap* map) { return ExposeShared(gMapName, map); }
// The name constant and the pointer type have to belong to the same class registration above, or
// name and object would no longer match.
bool ExposeMapScroller(Scene::cMapScroller* scroller) { return ExposeShared(gMapScrollerName, scroller); }
bool ExposeStory(Story* story) { return ExposeShared(gStoryName, story); }

}  // namespace Script
