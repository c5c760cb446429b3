// The hero's papers in the sample world, played through the scenario harness:
// a new game brings the university's welcome letter at 08:00, Anna writes one
// short message a day, and the exam in the lecture hall opens its quiz, whose
// pass brings the certificate.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "harness/harness.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "scene/map.h"

namespace {

// A person of the world in the shown scene, with its script started. The
// game's own team set-up makes the persons of a new game; where it has not
// made this one, the test makes it the same way: from its prototype, into
// the scene, its script loaded and "on_init" raised.
Character& PersonInScene(harness::Game& game, int uid, float x, float y) {
  cCharacterRegistry& registry = GetCharacterRegistry();
  if (Character* there = registry.GetCharacter(uid)) return *there;
  const CharacterPrototype* prototype = GetPrototypeTable().GetCharacterPrototype(uid);
  EXPECT_NE(prototype, nullptr) << uid;
  auto person = std::make_unique<Character>(uid, uid);
  Character* raw = person.get();
  if (prototype) raw->AssignPrototype(*prototype);
  EXPECT_TRUE(registry.Add(uid, person));
  raw->mScene = game.CurrentScene();
  raw->SetLevelOfPerson(&game.Level());
  raw->SetPlace(x, y);
  if (uid == 129 || uid == 130) game.Data().mHero = raw;
  raw->LoadScript(0);
  raw->CallScriptEvent("on_init");
  return *raw;
}

Character& Hero(harness::Game& game) {
  if (Character* hero = game.Data().mHero) return *hero;
  return PersonInScene(game, 130, 20.5f, 20.5f);
}

void SetTime(harness::Game& game, int weekday, int day, int hour, int minute) {
  game.Clock().SetDate(-1, weekday, day, hour, minute);
}

TEST(PapersScenario, ANewGameBringsTheWelcomeLetterAtEight) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  Character& hero = Hero(game);
  EXPECT_EQ(game.Clock().GetHour(), 8);
  EXPECT_EQ(game.Clock().GetMinute(), 0);

  const std::vector<const DocumentRecord*> mails = hero.DeliveredMails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]->mSenderUid, 85);
  EXPECT_EQ(mails[0]->mTitle, u"University office");
  EXPECT_EQ(txt::Utf16ToUtf8(mails[0]->mLines[0]).rfind("Welcome to the university!", 0), 0u);
  EXPECT_EQ(mails[0]->mHour, 8);
  EXPECT_TRUE(hero.mNewMail);
  EXPECT_TRUE(hero.HasMail(85));

  // Playing on and entering the scene's persons again brings no second one.
  game.Step(30);
  hero.CallScriptEvent("on_init");
  EXPECT_EQ(hero.DeliveredMails().size(), 1u);
  EXPECT_EQ(game.LogCount("###error###"), 0);
}

TEST(PapersScenario, AnnaWritesOneShortMessageADayFromNoon) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  Character& hero = Hero(game);
  Character& anna = PersonInScene(game, 3, 24.5f, 24.5f);
  struct Moment {
    int weekday, day, hour, minute;
    size_t messages;
  } moments[] = {
      {3, 1, 11, 59, 0}, {3, 1, 12, 0, 1}, {3, 1, 18, 30, 1}, {3, 1, 23, 59, 1},
      {4, 2, 9, 0, 1},   {4, 2, 12, 5, 2}, {4, 2, 13, 0, 2},  {6, 4, 15, 0, 3},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(testing::Message() << "day " << m.day << " " << m.hour << ":" << m.minute);
    SetTime(game, m.weekday, m.day, m.hour, m.minute);
    anna.CallScriptEvent("DoIdle");
    ASSERT_EQ(hero.mSmsList.size(), m.messages);
  }
  const SmsRecord& s = hero.mSmsList.back();
  EXPECT_EQ(s.mMessageId, 4);
  EXPECT_EQ(s.mPartnerUid, 3);
  EXPECT_EQ(s.mPartnerName, anna.mDisplayName);
  EXPECT_EQ(s.mDay, 4);
  EXPECT_EQ(game.LogCount("###error###"), 0);
}

TEST(PapersScenario, DocHandsOverThePaidTicketWithTheDiscountCheque) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(103));
  Character& hero = Hero(game);
  Character& doc = PersonInScene(game, 5, 14.5f, 4.5f);
  const size_t before = hero.mDocuments.size();
  doc.CallScriptEvent("DoIdle");  // nothing paid: nothing handed over
  EXPECT_EQ(hero.mDocuments.size(), before);

  game.Flags().SetFlag("ticket_202_paid");
  doc.CallScriptEvent("DoIdle");
  EXPECT_FALSE(game.Flag("ticket_202_paid"));
  ASSERT_TRUE(hero.HeroHasTicket(2));
  EXPECT_TRUE(game.Level().ProtagonistHasTicket(2));
  ASSERT_EQ(hero.mDocuments.size(), before + 2);
  const DocumentRecord& ticket = hero.mDocuments[before];
  EXPECT_EQ(ticket.mKind, kDocumentTicket);
  EXPECT_EQ(ticket.mLines[0], u"London");
  EXPECT_EQ(ticket.mLines[1], u"Japan");
  const DocumentRecord& cheque = hero.mDocuments[before + 1];
  EXPECT_EQ(cheque.mKind, kDocumentCheque);
  EXPECT_EQ(cheque.mAmount, 5);
  EXPECT_EQ(cheque.mTitle, doc.mDisplayName);
  EXPECT_EQ(cheque.mLines[0], u"Student discount on your flight ticket");
  EXPECT_EQ(game.Data().mPostMenuPage, 0);  // the cheque came last: the bag opens on the cheques

  // Once only; cashing in pays the cheque and keeps the ticket.
  doc.CallScriptEvent("on_end_path");
  EXPECT_EQ(hero.mDocuments.size(), before + 2);
  const int money = hero.GetInventory().GetMoney();
  hero.CashIn();
  EXPECT_EQ(hero.GetInventory().GetMoney(), money + 5);
  EXPECT_TRUE(hero.HeroHasTicket(2));
  EXPECT_FALSE(hero.HeroHasCheck());
  EXPECT_EQ(game.LogCount("###error###"), 0);
}

TEST(PapersScenario, TheBookTeachesTheMathsLection) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  Character& hero = Hero(game);
  const ItemPrototype* book = GetPrototypeTable().GetItem(1);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->mLabel, u"Book");
  hero.AddKnowledgeFromBook(1);
  EXPECT_EQ(hero.mKnowledge[1], 100);
  EXPECT_EQ(game.LogCount("add knowledge 100 for lection 1"), 1);
}

TEST(PapersScenario, SittingTheExamOnFridayBringsTheCertificate) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(102));
  Character& hero = Hero(game);
  hero.SetPlace(21.5f, 23.5f);  // the exam desk
  // Before the exam: a seat ends the first quest, no certificate.
  ASSERT_TRUE(hero.RaiseLevelUseFlags());
  EXPECT_FALSE(hero.HasCertificat(1));
  // Friday ten o'clock: the exam begins; a seat now is sitting the exam.
  SetTime(game, 5, 3, 10, 0);
  game.Level().CallScriptFunction("on_timer");
  EXPECT_EQ(game.Data().mCurrentExam, 1);
  SetTime(game, 5, 3, 10, 20);
  ASSERT_TRUE(hero.RaiseLevelUseFlags());
  // The seat opens the exam's quiz; the certificate comes with its pass
  // (the quiz itself is played in tests/menus/mini_games_scenario_test.cpp).
  EXPECT_EQ(game.Data().mTestOpen, 1);
  EXPECT_EQ(game.Data().mExamSubjectName, u"Mathematics");
  EXPECT_FALSE(hero.HasCertificat(1));
  game.Data().mTestOpen = 0;
  game.Flags().SetFlag("certificat yes");
  // Story events reach the level script one a frame.
  for (int i = 0; i < 20 && game.Flag("certificat yes"); ++i) game.Level().StepStoryFlags();
  ASSERT_TRUE(hero.HasCertificat(1));
  EXPECT_FALSE(game.Flag("certificat yes"));
  EXPECT_TRUE(game.Flag("new_certificat_1"));
  // Stamped day first (the world's language is English), in September.
  EXPECT_EQ(hero.mCertificates[0].mDate, txt::FormatW(u"03/09/%04d 10:20", game.Clock().GetYear()));
  EXPECT_EQ(game.LogCount("###error###"), 0);
}

}  // namespace
