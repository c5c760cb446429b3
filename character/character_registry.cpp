/*
 * Holds the process-wide table that gives each living person a place by uid, plus the list behind
 * the laptop's log. Add moves ownership in and stamps the uid on the person. GetCharacter only
 * lends a pointer, which DeleteAll leaves dangling.
 */
#include "character/character_registry.h"

#include "app/files/log.h"
#include "character/character.h"

cCharacterRegistry::cCharacterRegistry() = default;
cCharacterRegistry::~cCharacterRegistry() = default;

Character* cCharacterRegistry::GetCharacter(int uid) const {
  if (uid < 1 || uid > kMaxUid) return nullptr;
  return mCharacters[static_cast<size_t>(uid)].get();
}

bool cCharacterRegistry::Add(int uid, std::unique_ptr<Character>& character) {
  if (!character) return false;
  if (uid < 1 || uid > kMaxUid) {
    GetLog().Error(u"Character uid %d is out of range 1..%d", uid, kMaxUid);
    return false;
  }
  if (mCharacters[static_cast<size_t>(uid)]) {
    GetLog().Error(u"Character %d place is already used -> memory leak!!!", uid);
    return false;
  }
  character->mUid = uid;
  character->SetOwnerId(uid);
  mCharacters[static_cast<size_t>(uid)] = std::move(character);
  // After uids 3 and 7 this is 7, so a loop up to it meets empty places and must test for null.
  if (uid > mHighestUid) mHighestUid = uid;
  return true;
}

void cCharacterRegistry::DeleteAll() {
  for (auto& c : mCharacters) c.reset();
  mHighestUid = 0;
}

cCharacterRegistry& GetCharacterRegistry() {
  static cCharacterRegistry registry;
  return registry;
}

std::vector<PersonLogEntry>& GetPersonIdList() {
  static std::vector<PersonLogEntry> list;
  return list;
}
