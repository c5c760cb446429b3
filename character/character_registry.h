// The living persons of the game by uid (1 .. 175). The registry owns them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Character;

class cCharacterRegistry {
 public:
  static constexpr int kMaxUid = 175;

  cCharacterRegistry();
  ~cCharacterRegistry();
  cCharacterRegistry(const cCharacterRegistry&) = delete;
  cCharacterRegistry& operator=(const cCharacterRegistry&) = delete;

  // Null for an unknown uid or one out of range.
  Character* GetCharacter(int uid) const;
  int GetHighestUid() const { return mHighestUid; }
  // Takes the person under the uid (its uid and its movement's owner id become
  // that uid). A uid out of range or already taken: an error line, false, and
  // the person stays with the caller.
  bool Add(int uid, std::unique_ptr<Character>& character);
  // Deletes every registered person.
  void DeleteAll();

 private:
  std::array<std::unique_ptr<Character>, kMaxUid + 1> mCharacters;
  int mHighestUid = 0;
};

cCharacterRegistry& GetCharacterRegistry();

// One line of the laptop's person log: the uid of the person it is about and
// its text.
struct PersonLogEntry {
  int32_t mUid = 0;
  std::u16string mText;
};

// The laptop's person log, in the order the lines were added: a line for each
// talk the hero begins (cGameData::HandleFirstSpeech); the world reset empties it.
std::vector<PersonLogEntry>& GetPersonIdList();
