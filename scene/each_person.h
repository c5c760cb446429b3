// Visits every registered person in uid order, 1 up to the highest uid; empty
// uids are passed over.
#pragma once

#include "character/character.h"
#include "character/character_registry.h"

namespace Scene {

template <class Visit>
void ForEachPerson(Visit visit) {
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid)
    if (Character* c = registry.GetCharacter(uid)) visit(*c);
}

}  // namespace Scene
