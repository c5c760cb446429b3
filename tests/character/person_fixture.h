// Small helpers of the person tests: registered persons with a model name,
// and an item table of plain items.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "platform/text/text.h"

namespace person_test {

// A person registered under `uid` in scene 101.
inline Character& Person(int uid, const char* model, const std::u16string& name = u"????",
                         const char* sex = "f") {
  auto p = std::make_unique<Character>(uid, uid);
  Character* raw = p.get();
  EXPECT_TRUE(GetCharacterRegistry().Add(uid, p));
  raw->SetModelName(txt::Utf8ToUtf16(model));
  raw->SetDisplayName(name);
  raw->mSex = sex;
  raw->mScene = 101;
  return *raw;
}

// Items 1 .. count without mix rules or values.
inline void MakeItems(int count) {
  cPrototypeTable& table = GetPrototypeTable();
  table.ResetItems();
  for (int n = 1; n <= count; ++n) table.AddItem(std::make_unique<ItemPrototype>());
}

}  // namespace person_test
