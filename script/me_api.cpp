// The script class "Me": a person as its own script sees it.
#include <luabind/luabind.hpp>

#include "character/character.h"
#include "script/registry.h"
#include "script/script_api.h"

// The "Me" methods of script/me_papers_api.cpp.
void AddMePapersAndValues(luabind::class_<Character>& me);

// Builds the binding in a local class_ object in three steps: the chain below records this file's
// methods, AddMePapersAndValues adds the others to the same object, and the module line hands the
// result to Lua. A luabind registration belongs to one Lua state, so a state needs its own call
// before a Character pointer can be set in it as an object.
void RegisterMeClass(lua_State* state) {
  using namespace luabind;
  // The class gets the same name, "Me", that the game passes to ExposeCharacter. Registration
  // first puts the class itself under that global; exposing a person then overwrites the global
  // with the object, while luabind still finds the class by its C++ type. Neither method list
  // binds a constructor, so a script cannot create a Character and works on the one it is given.
  class_<Character> me(Script::gMeName);
  // The quoted names are what scripts call, so changing one still compiles but makes the script's
  // call fail at run time. Several differ from the C++ method: GetDirection runs GetFacing,
  // SetDirection runs QueueTurn, and SetTerrain and DeleteTerrain run AllowTerrain and
  // ForbidTerrain. Action and GetActionFromPlan are two names for one method. A bound method must
  // not gain an overload without a cast here, because its address would become ambiguous. A second
  // def under a used name adds an overload instead of replacing the first.
  me
                    // identity and scenes
                    .def("UID", &Character::UID)
                    .def("GetName", &Character::GetNameNarrow)
                    .def("ModelName", &Character::GetModelNameNarrow)
                    .def("Scene", &Character::GetScene)
                    .def("SetScene", &Character::SetScene)
                    .def("LastScene", &Character::GetLastScene)
                    .def("SetLastScene", &Character::SetLastScene)
                    .def("SetNextScene", &Character::SetNextScene)
                    .def("UnderMouse", &Character::IsUnderMouse)
                    // plans, tasks and the talk memory
                    .def("ReloadPlan", &Character::ReloadPlan)
                    .def("FindPlanForFlag", &Character::FindPlanForFlag)
                    .def("SetPlanAsComplete", &Character::SetPlanAsComplete)
                    .def("ActivatePlanForFlag", &Character::ActivatePlanForFlag)
                    .def("ActivatePlan", &Character::ActivatePlan)
                    .def("ClearFlagsInPlan", &Character::ClearFlagsInPlan)
                    .def("Action", &Character::GetActionFromPlan)
                    .def("CurPlanPriority", &Character::CurPlanPriority)
                    .def("SetCurPlanPriority", &Character::SetCurPlanPriority)
                    .def("GetLocationFromPlan", &Character::GetLocationFromPlan)
                    .def("TargetPlace", &Character::TargetPlace)
                    .def("SetPlaceInPlan", &Character::SetPlaceInPlan)
                    .def("LastFlag", &Character::LastFlag)
                    .def("ClearLastFlag", &Character::ClearLastFlag)
                    .def("TaskEnded", &Character::TaskEnded)
                    .def("FactStartPlan", &Character::FactStartPlan)
                    .def("SetNextTask", &Character::SetNextTask)
                    .def("StopPlan", &Character::StopPlan)
                    .def("DonePlan", &Character::DonePlan)
                    .def("GetPlaceFromPlan", &Character::GetPlaceFromPlan)
                    .def("GetActionFromPlan", &Character::GetActionFromPlan)
                    .def("PlanInThisLocation", &Character::PlanInThisLocation)
                    .def("StudyScene", &Character::StudyScene)
                    .def("CurrentPlace", &Character::CurrentPlace)
                    .def("DialogPerson", &Character::DialogPerson)
                    .def("SetAsPartner", &Character::SetAsPartner)
                    .def("RotateToLector", &Character::RotateToLector)
                    .def("RotateToPerson", &Character::RotateToPerson)
                    .def("Examenator", &Character::Examenator)
                    .def("CurrentExamen", &Character::CurrentExamen)
                    .def("SetCurrentExamen", &Character::SetCurrentExamen)
                    .def("ExamenNoSuccess", &Character::ExamenNoSuccess)
                    .def("SaveStartTimeStudy", &Character::SaveStartTimeStudy)
                    .def("SceneForPlace", &Character::SceneForPlace)
                    .def("GetTransitScene", &Character::GetTransitScene)
                    .def("SetTransitScene", &Character::SetTransitScene)
                    .def("GotoEndStation", &Character::GotoEndStation)
                    .def("EndStation", &Character::EndStation)
                    .def("GotoEndStationXY", &Character::GotoEndStationXY)
                    .def("EndStationXY", &Character::EndStationXY)
                    .def("GotoXY", &Character::GotoXY)
                    .def("SetDirectionInSnake", &Character::SetDirectionInSnake)
                    .def("ContinuePlan", &Character::ContinuePlan)
                    .def("TimeFromLocation", &Character::TimeFromLocation)
                    .def("SearchLocationForAction", &Character::SearchLocationForAction)
                    .def("SetLastSpeechTime", &Character::SetLastSpeechTime)
                    .def("IntervalLastSpeech", &Character::IntervalLastSpeech)
                    .def("CounterLastSpeech", &Character::CounterLastSpeech)
                    .def("FirstSpeech", &Character::FirstSpeech)
                    .def("SetLastSpeechWork", &Character::SetLastSpeechWork)
                    .def("GetLastSpeechWork", &Character::GetLastSpeechWork)
                    // walking and placing
                    .def("MoveTo", &Character::MoveTo)
                    .def("Wait", &Character::Wait)
                    .def("Place", &Character::Place)
                    .def("SetPlace", &Character::SetPlace)
                    .def("SetTrace", &Character::SetTrace)
                    .def("MoveToRandom", &Character::MoveToRandom)
                    .def("Stop", &Character::Stop)
                    .def("ClearPlan", &Character::ClearPlan)
                    .def("BreakPlan", &Character::BreakPlan)
                    .def("QuickStopPlan", &Character::QuickStopPlan)
                    .def("GetAction", &Character::GetAction)
                    .def("SetAction", &Character::SetAction)
                    // directions, poses and places
                    .def("GetDirection", &Character::GetFacing)
                    .def("SetDirection", &Character::QueueTurn)
                    .def("QuickDirection", &Character::QuickDirection)
                    .def("GetDirectionForPlace", &Character::GetDirectionForPlace)
                    .def("GetStateType", &Character::GetStateType)
                    .def("QuickStateType", &Character::QuickStateType)
                    .def("GetAnimation", &Character::GetAnimation)
                    .def("GetPlaceFlag", &Character::GetPlaceFlag)
                    // places, exits and items
                    .def("InitPlace", &Character::InitPlace)
                    .def("SetstartPlace", &Character::SetstartPlace)
                    .def("SetPlaceByName", &Character::SetPlaceByName)
                    .def("XForPlace", &Character::XForPlace)
                    .def("YForPlace", &Character::YForPlace)
                    .def("MoveToPlace", &Character::MoveToPlace)
                    .def("MoveToFreePlace", &Character::MoveToFreePlace)
                    .def("GetDirectionVipPlace", &Character::GetDirectionVipPlace)
                    .def("DirectionForPlace", &Character::DirectionForPlace)
                    .def("IsPlace", &Character::IsPlace)
                    .def("IsActionPlace", &Character::IsActionPlace)
                    .def("GetTypePlace", &Character::GetTypePlace)
                    .def("SetNextDirection", &Character::SetNextDirection)
                    .def("SetIdleProcess", &Character::SetIdleProcess)
                    .def("ItemAnimation", &Character::ItemAnimation)
                    // slots and terrain
                    .def("PutInSlot", &Character::PutInSlot)
                    .def("ClearSlot", &Character::ClearSlot)
                    .def("QuickClearSlot", &Character::QuickClearSlot)
                    .def("InActSlot", &Character::InActSlot)
                    .def("SetTerrain", &Character::AllowTerrain)
                    .def("DeleteTerrain", &Character::ForbidTerrain)
                    .def("ClearAllTerrain", &Character::ClearAllTerrain)
                    .def("SetAllTerrain", &Character::SetAllTerrain)
                    .def("Terrain", &Character::IsOnTerrain);
  // The object goes by reference, so these methods join the same "Me" class instead of forming a
  // second one. The call has to stay before the module line, which takes over the collected
  // registration; a method added afterwards would not reach the state.
  AddMePapersAndValues(me);
  // Up to here the methods are only recorded in C++; this statement creates the class in Lua.
  // Without a module name it lands in the state's global table, not in a namespace table.
  module(state)[me];
}

namespace Script {

// Sets the person in whichever state is current, so the person's context has to be selected first;
// with no selection the global would land in the main state. Nothing is entered under the name in
// the shared registry, so contexts opened later do not inherit this person. A second call with the
// same name in the same context replaces the first person. Lua receives a plain pointer and does
// not keep the person alive, so the person must outlive the script's use of the global.
bool ExposeCharacter(Character* person, const std::string& name) { return ExposeLocal(person, name); }

}  // namespace Script
