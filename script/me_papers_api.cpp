// The "Me" methods of the person's papers, items, speech, costumes and values.
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <algorithm>

#include "character/character.h"
#include "gamedata/game_data.h"
#include "script/script_api.h"

namespace {

// Script forms whose result or object the scripts do not see.
void GiveItemByScript(Character& c, int item) { c.GiveItem(item); }
// The unused first parameter is the object before the colon, which luabind passes as the first
// argument of a bound free function: me:ItemFixedInInventory(5, 1) arrives as the person, item 5
// and value 1. Binding the static method directly would leave no place for that object, and the
// call would not match.
void ItemFixedByScript(Character&, int item, int value) { Character::ItemFixedInInventory(item, value); }
// Same shape as above: the person is accepted and dropped, and the static method gets just the
// item and the flag.
void InternetShopByScript(Character&, int item, int flag) { Character::ItemInternetShop(item, flag); }

// A text or number field of a script table; false when it is missing or of
// another type.
template <typename T>
bool Field(const luabind::object& table, const char* key, T& out) {
  // Tested before the lookup, because indexing nil or a number raises a Lua error instead of
  // giving an empty result.
  if (luabind::type(table) != LUA_TTABLE) return false;
  // A missing key reads as nil, which does not convert to text or number; the nothrow cast then
  // returns an empty optional where the plain object_cast would throw.
  const boost::optional<T> value = luabind::object_cast_nothrow<T>(table[key]);
  if (!value) return false;
  // Written only on success, so a failed read leaves the caller's variable as it was.
  out = *value;
  return true;
}

}  // namespace

// Removes one entry from the hero's plans, whichever person the script calls it on; the object
// itself is not used. The script passes a table such as {action = "sit", place = "desk", scene =
// 3}.
void Character::DeleteFromPlan(const luabind::adl::object& entry) {
  Character* hero = GetGameData().mHero;
  std::string action, place;
  int scene = 0;
  // The hero is tested first because the search below dereferences it. All three fields are
  // required: a table without scene ends here and does not fall back to the 0 set above, which
  // could otherwise match a plan with scene 0.
  if (!hero || !Field(entry, "action", action) || !Field(entry, "place", place) || !Field(entry, "scene", scene)) {
    return;
  }
  // Finds the first plan where all three values are equal, with text compared exactly, including
  // case. The script's "place" is held against mLocation. If two plans are identical, one call
  // removes the earlier one and a second call the other.
  const auto it = std::find_if(hero->mPlans.begin(), hero->mPlans.end(), [&](const PlanRecord& p) {
    return p.mAction == action && p.mScene == scene && p.mLocation == place;
  });
  // Erasing the end iterator is undefined behaviour, so a search without a match must leave the
  // list alone.
  if (it != hero->mPlans.end()) hero->mPlans.erase(it);
}

// Only records methods on the class the caller is still building, which is why it needs no Lua
// state. The caller has to register the class afterwards.
void AddMePapersAndValues(luabind::class_<Character>& me) {
  // Some entries are aliases: Active and InterfaceCharacter run the same method, as do
  // SaveStartTime and SaveStartTimeInAnotherLocation. SetNormalCloth runs TakeOffMantia, and
  // GetTimer runs GetTimerSeconds. The three entries without Character:: bind the free functions
  // above.
  me
      // identity, state and values
      .def("Active", &Character::Active)
      .def("InterfaceCharacter", &Character::Active)
      .def("SetAutoMode", &Character::SetAutoMode)
      .def("SetAbilities", &Character::SetAbilities)
      .def("InternRoom", &Character::InternRoom)
      .def("GetSpeedParameter", &Character::GetSpeedParameter)
      .def("SetSpeedParameter", &Character::SetSpeedParameter)
      .def("GetProperty", &Character::GetProperty)
      .def("SetProperty", &Character::SetProperty)
      .def("SetTimerSpeed", &Character::SetTimerSpeed)
      .def("GetTimer", &Character::GetTimerSeconds)
      .def("ClearTimer", &Character::ClearTimer)
      .def("GetTime", &Character::GetTime)
      .def("MouseX", &Character::MouseX)
      .def("MouseY", &Character::MouseY)
      .def("MouseXI", &Character::MouseXI)
      .def("MouseYI", &Character::MouseYI)
      .def("MouseZ", &Character::MouseZ)
      .def("HeroX", &Character::HeroX)
      .def("HeroY", &Character::HeroY)
      .def("GetAscType", &Character::GetAscType)
      .def("GetCountDown", &Character::GetCountDown)
      .def("Profession", &Character::GetProfession)
      .def("Sex", &Character::GetSex)
      .def("SaveStartTime", &Character::SaveStartTime)
      .def("SaveStartTimeInAnotherLocation", &Character::SaveStartTime)
      .def("ChangeKnowledge", &Character::ChangeKnowledge)
      .def("DeleteFromPlan", &Character::DeleteFromPlan)
      .def("SetNormalCloth", &Character::TakeOffMantia)
      // items and money
      .def("SetMoney", &Character::SetMoney)
      .def("GetCash", &Character::GetCash)
      .def("CashIn", &Character::CashIn)
      .def("ItemPresent", &Character::ItemPresent)
      .def("GiveItem", &GiveItemByScript)
      .def("QuickInSlot", &Character::QuickInSlot)
      .def("ItemFixedInInventory", &ItemFixedByScript)
      .def("ItemInternetShop", &InternetShopByScript)
      .def("UseThisItem", &Character::UseThisItem)
      .def("NoItems", &Character::NoItems)
      .def("HasItem", &Character::HasItem)
      .def("CountItem", &Character::CountItem)
      .def("ProtagonHasItem", &Character::ProtagonHasItem)
      .def("Hard", &Character::Hard)
      .def("DeleteItem", &Character::DeleteItem)
      .def("DeleteItemByHero", &Character::DeleteItemByHero)
      .def("UseItem", &Character::UseItem)
      .def("TakeItem", &Character::TakeItem)
      .def("GiveObjectNpc", &Character::GiveObjectNpc)
      // speech, music, flags and costumes
      .def("Speak", &Character::Speak)
      .def("QuickSpeech", &Character::QuickSpeech)
      .def("StartMusic", &Character::StartMusic)
      .def("SetStoryFlag", &Character::SetStoryFlag)
      .def("RemoveStoryFlag", &Character::RemoveStoryFlag)
      .def("SetCostum", &Character::SetCostum)
      .def("AddCostum", &Character::AddCostum)
      .def("HasCostum", &Character::HasCostum)
      .def("GetCostum", &Character::GetCostum)
      .def("Alias", &Character::Alias)
      .def("SetActivePerson", &Character::SetActivePerson)
      .def("QuickActivePerson", &Character::QuickActivePerson)
      .def("ActivePerson", &Character::ActivePerson)
      .def("LockInterface", &Character::LockInterface)
      .def("ExtraPlaces", &Character::ExtraPlaces)
      .def("SetStateType", &Character::SetStateType)
      // documents, mail and messages
      .def("WriteCheck", &Character::WriteCheck)
      .def("TakeCredit", &Character::TakeCredit)
      .def("WriteCheckJob", &Character::WriteCheckJob)
      .def("WriteRechnung", &Character::WriteRechnung)
      .def("HasMail", &Character::HasMail)
      .def("DeleteMail", &Character::DeleteMail)
      .def("SendMail", &Character::SendMail)
      .def("WriteToLog", &Character::WriteToLog)
      .def("SendNews", &Character::SendNews)
      .def("TestRechnungFromPerson", &Character::TestRechnungFromPerson)
      .def("AddTicket", &Character::AddTicket)
      .def("AddToPostPocket", &Character::AddToPostPocket)
      .def("HasCertificat", &Character::HasCertificat)
      .def("AddCertificat", &Character::AddCertificat)
      .def("AddDiplom", &Character::AddDiplom)
      .def("AddDoctorwork", &Character::AddDoctorwork)
      .def("SendSMS", &Character::SendSMS)
      .def("CanSMS", &Character::CanSMS)
      .def("AddSMS", &Character::AddSMS)
      .def("DoSaveSMS", &Character::DoSaveSMS)
      .def("HasSMS", &Character::HasSMS)
      .def("HasMobilNumber", &Character::HasMobilNumber)
      // exercises, books and fast time
      .def("DoWeight", &Character::DoWeight)
      .def("DoHulaHoop", &Character::DoHulaHoop)
      .def("AddKnowledgeFromBook", &Character::AddKnowledgeFromBook)
      .def("SpeedTime", &Character::SpeedTime);
}
