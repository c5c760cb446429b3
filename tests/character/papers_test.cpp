// The hero's papers: cheques, credits, invoices, tickets, mail and its
// delivery by date, the post pocket, certificates and exam answers, short
// messages and phone numbers; and the person values scripts read and set.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/config.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "fake_sound.h"
#include "menu_env.h"
#include "person_fixture.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

using person_test::MakeItems;
using person_test::Person;

// Zeroes the whole row before copying, so that a shorter text leaves no rest of a longer one and
// ends in a zero. The copy has no bound of its own: the text must be shorter than the row.
void SetGui(int row, const std::u16string& text) {
  std::memset(gGuiText[row], 0, sizeof(gGuiText[row]));
  std::copy(text.begin(), text.end(), gGuiText[row]);
}

// Copies exactly three characters, so the code passed in must have at least three; the rest of the
// field stays zero.
void SetLanguage(const char16_t* code) {
  std::memset(GetConfig().mLanguageCode, 0, sizeof(GetConfig().mLanguageCode));
  std::copy(code, code + 3, GetConfig().mLanguageCode);
}

void SetClock(int year, int month, int day, int hour, int minute) {
  cGameClock& clock = GetGameClock();
  clock.SetYear(year);
  clock.SetDate(month, 3, day, hour, minute);
}

// Fills in only kind, subject, amount and the read mark; dates, title and lines keep the record's
// defaults. The postponing test relies on this when it expects a due day of 0 on a settled credit.
DocumentRecord Document(int kind, const std::u16string& subject, int amount, bool read = false) {
  DocumentRecord d;
  d.mKind = kind;
  d.mSubject = subject;
  d.mAmount = amount;
  d.mRead = read;
  return d;
}

// Each test starts from emptied global tables and exactly two persons. Anna is mostly the one the
// methods are called on, so that a paper landing with the hero proves that the method looked him
// up and did not use its own object.
class PapersTest : public menu_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    GetCharacterRegistry().DeleteAll();
    GetPrototypeTable().DeleteAll();
    GetStory().ClearFlags();
    cGameData& game = GetGameData();
    game.mHero = nullptr;
    game.mTalkPartner = game.mExamPartner = nullptr;
    game.mDocumentNotice = 0;
    // Neither 0, which a cheque sets, nor 2, which a ticket sets, so that a page change by either
    // shows up.
    game.mPostMenuPage = 1;
    game.mSmsTexts.clear();
    game.mSmsList.clear();
    game.mSceneNames.clear();
    game.mTreasures.clear();
    game.mVipPlaces.clear();
    game.mCertificateCounter = 0;
    game.mGivenItem = 0;
    game.mTakenItem = 0;
    game.mSpeechKey.clear();
    game.mDialogOpen = 0;
    SetLanguage(u"eng");
    GetConfig().mMute = false;
    gPlanText.clear();
    // Each row's text names the row: row 98 reads "gui98". An expected text in a test therefore
    // says directly which row the code must have picked.
    for (int row : {60, 87, 88, 98, 99, 100, 101, 102, 103, 104, 128, 132, 146, 148}) {
      SetGui(row, u"gui" + txt::Utf8ToUtf16(std::to_string(row)));
    }
    // Month and day differ and the minute has one digit, so a date stamp shows both its field
    // order and its zero padding: 03/05 against 05/03, and 14:07.
    SetClock(2007, 3, 5, 14, 7);
    mHero = &Person(130, "hero", u"Hero");
    game.mHero = mHero;
    mAnna = &Person(3, "anna", u"Anna");
  }
  void TearDown() override {
    cGameData& game = GetGameData();
    // The game data lets go of its persons before the registry is emptied, so no pointer from this
    // test is left in it for the next one.
    game.mHero = nullptr;
    game.mTalkPartner = game.mExamPartner = nullptr;
    game.mSmsTexts.clear();
    game.mSmsList.clear();
    game.mSceneNames.clear();
    gPlanText.clear();
    GetCharacterRegistry().DeleteAll();
    GetPrototypeTable().DeleteAll();
    GetStory().ClearFlags();
  }
  // Both point at persons made by SetUp; the fixture does not own them, and they must not be used
  // after the registry is emptied.
  Character* mHero = nullptr;
  Character* mAnna = nullptr;
};

// ---- cheques and credits -------------------------------------------------------------------------

struct ChequeCase {
  // The key and the person are passed to WriteCheck; the line and the title are what the cheque
  // must then show.
  const char* key;
  const char* person;
  const char16_t* line;
  const char16_t* title;
};

// The four cases follow two lookups. The key goes through gPlanText and falls back to itself. The
// person's name becomes the shown name: "anna" gives "Anna", an unknown one gives "unknow", and
// "hippi" gives row 146 although no such person was created.
TEST_F(PapersTest, ChequesGoToTheHeroWithTheTextAndTheSendersName) {
  gPlanText[u"cheque_help"] = u"For your help";
  const ChequeCase cases[] = {
      {"cheque_help", "anna", u"For your help", u"Anna"},
      {"no_such_key", "anna", u"no_such_key", u"Anna"},  // the key itself when no text has it
      {"cheque_help", "nobody", u"For your help", u"unknow"},
      {"cheque_help", "hippi", u"For your help", u"gui146"},
  };
  for (const ChequeCase& c : cases) {
    SCOPED_TRACE(c.key + std::string(" from ") + c.person);
    // Everything a cheque changes is put back in each round; otherwise the first round's flag,
    // page and notice would satisfy the checks of the later ones.
    mHero->mDocuments.clear();
    mHero->mNewMail = false;
    GetGameData().mPostMenuPage = 1;
    GetGameData().mDocumentNotice = 0;
    mAnna->WriteCheck(25, c.key, c.person);  // called on anyone, it reaches the hero
    ASSERT_EQ(mHero->mDocuments.size(), 1u);
    EXPECT_TRUE(mAnna->mDocuments.empty());
    const DocumentRecord& d = mHero->mDocuments[0];
    EXPECT_EQ(d.mKind, kDocumentCheque);
    EXPECT_EQ(d.mLines[0], c.line);
    EXPECT_EQ(d.mTitle, c.title);
    // The subject keeps the name as the script gave it, even for "nobody", while the title holds
    // the shown name. The debt queries below search by this script name.
    EXPECT_EQ(d.mSubject, txt::Utf8ToUtf16(c.person));
    EXPECT_EQ(d.mAmount, 25);
    EXPECT_EQ(d.mSenderUid, 0);
    EXPECT_FALSE(d.mRead);
    EXPECT_EQ(d.mYear, 2007);
    EXPECT_EQ(d.mMonth, 3);
    EXPECT_EQ(d.mDay, 5);
    EXPECT_EQ(d.mHour, 14);
    EXPECT_EQ(d.mMinute, 7);
    // A cheque's due day is the day it was written.
    EXPECT_EQ(d.mDueDay, 5);
    EXPECT_TRUE(mHero->mNewMail);
    EXPECT_EQ(GetGameData().mPostMenuPage, 0);
    EXPECT_EQ(GetGameData().mDocumentNotice, 1);
  }
}

TEST_F(PapersTest, CashingInPaysEveryChequeAndKeepsTheOtherDocumentsInOrder) {
  mHero->SetMoney(10);
  // The ticket's amount of 2 is its destination, not money, so it must not be paid out: 10 + 50 +
  // 20 = 80.
  mHero->mDocuments = {Document(kDocumentCheque, u"a", 50), Document(kDocumentMail, u"m", 0),
                       Document(kDocumentCheque, u"b", 20), Document(kDocumentTicket, u"t", 2)};
  mAnna->CashIn();  // acts on the hero
  EXPECT_EQ(mHero->GetCash(), 80);
  EXPECT_EQ(mAnna->GetCash(), 80);  // GetCash reads the hero's money on anyone
  ASSERT_EQ(mHero->mDocuments.size(), 2u);
  EXPECT_EQ(mHero->mDocuments[0].mKind, kDocumentMail);
  EXPECT_EQ(mHero->mDocuments[1].mKind, kDocumentTicket);
  // GetCash on Anna said 80, but her own inventory does not: the payout went into the hero's
  // alone.
  EXPECT_EQ(mAnna->GetInventory().GetMoney(), 10);
}

// The cheque takes its line from the entry of mSmsList with the given id, its title from row 148
// and its subject from the hero's shown name. The same lookup clears the entry's new mark.
TEST_F(PapersTest, AJobChequeNeedsItsMessageAndMarksItRead) {
  SmsListRecord sms;
  sms.mId = 12;
  sms.mText = u"Help in the cafe";
  sms.mNew = 1;
  GetGameData().mSmsList.push_back(sms);
  mAnna->WriteCheckJob(12, 40);
  ASSERT_EQ(mHero->mDocuments.size(), 1u);
  const DocumentRecord& d = mHero->mDocuments[0];
  EXPECT_EQ(d.mTitle, u"gui148");
  EXPECT_EQ(d.mSubject, u"Hero");
  EXPECT_EQ(d.mLines[0], u"Help in the cafe");
  EXPECT_EQ(d.mAmount, 40);
  EXPECT_EQ(GetGameData().mSmsList[0].mNew, 0);  // read

  // Only id 12 is in the list, so this call writes no second cheque and logs the missing id
  // instead.
  mAnna->WriteCheckJob(13, 40);  // no such message
  EXPECT_EQ(mHero->mDocuments.size(), 1u);
  EXPECT_EQ(mLog.Count("WriteCheckJob: no message 13"), 1);
}

// Unlike WriteCheck, these two calls leave no record with the hero: the notice goes from 0 to 1
// with no document behind it.
TEST_F(PapersTest, CreditsAndInvoicesByScriptOnlyRaiseTheNotice) {
  mAnna->TakeCredit(100, "credit", "anna");
  mAnna->WriteRechnung(30, "x", "anna", 1);
  EXPECT_TRUE(mHero->mDocuments.empty());
  EXPECT_EQ(GetGameData().mDocumentNotice, 1);
}

// ---- invoices and due dates --------------------------------------------------------------------------

TEST_F(PapersTest, InvoicesDutiesAndCreditsAreTheHerosDebts) {
  EXPECT_FALSE(mAnna->HeroHasInvoice());
  mHero->mDocuments = {Document(kDocumentCheque, u"anna", 99), Document(kDocumentMail, u"anna", 0),
                       Document(kDocumentInvoice, u"anna", 30), Document(kDocumentDuty, u"anna", 45),
                       Document(kDocumentCredit, u"anna", 10), Document(kDocumentInvoice, u"boris", 7)};
  EXPECT_TRUE(mAnna->HeroHasCheck());
  EXPECT_TRUE(mAnna->HeroHasInvoice());
  EXPECT_TRUE(mAnna->HeroHasInvoiceFromPerson("boris"));
  EXPECT_FALSE(mAnna->HeroHasInvoiceFromPerson("doc"));
  // Anna's invoice, duty and credit add up: 30 + 45 + 10 = 85. The 7 of the last invoice belongs
  // to boris and stays out.
  EXPECT_EQ(mAnna->HeroHasDutyFromPerson("anna"), 85);  // the credit counts too, the cheque not
  EXPECT_EQ(mAnna->HeroHasDutyFromPerson("doc"), 0);
  EXPECT_TRUE(mAnna->TestRechnungFromPerson("anna"));

  // Only open invoices and duties answer the invoice test of a sender.
  mHero->mDocuments = {Document(kDocumentCheque, u"doc", 5), Document(kDocumentMail, u"doc", 0),
                       Document(kDocumentCredit, u"doc", 5), Document(kDocumentInvoice, u"doc", 5, true)};
  // Each of the four fails for its own reason: three have the wrong kind, and the invoice is
  // already settled. The credit, which counts in HeroHasDutyFromPerson, does not count here.
  EXPECT_FALSE(mAnna->TestRechnungFromPerson("doc"));
  mHero->mDocuments.push_back(Document(kDocumentDuty, u"doc", 5));
  EXPECT_TRUE(mAnna->TestRechnungFromPerson("doc"));
}

// For debts the read mark means settled, which is why a record with it set is never expected to be
// due.
struct DueCase {
  int dueYear, dueMonth, dueDay;
  int kind;
  bool read;
  bool due;
};

// The date must be compared by year first, then month, then day. Seen from 3 January 2008, 30
// December 2007 is past although its month and day are larger, and 1 February 2008 is still ahead
// although its day is smaller.
TEST_F(PapersTest, AnOpenInvoiceOrCreditIsDueFromTheDayAfterItsDueDate) {
  SetClock(2008, 1, 3, 10, 0);
  const DueCase cases[] = {
      {2007, 12, 30, kDocumentInvoice, false, true},  // December before January: the year counts
      {2008, 1, 2, kDocumentCredit, false, true},
      {2008, 1, 3, kDocumentInvoice, false, false},  // due today: not yet
      {2008, 2, 1, kDocumentInvoice, false, false},
      {2007, 1, 1, kDocumentInvoice, true, false},  // settled, however old
      {2007, 1, 1, kDocumentDuty, false, false},    // duties are not in this test
      {2007, 1, 1, kDocumentCheque, false, false},
  };
  for (const DueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dueYear << "-" << c.dueMonth << "-" << c.dueDay << " kind " << c.kind);
    DocumentRecord d = Document(c.kind, u"x", 1, c.read);
    d.mDueYear = c.dueYear;
    d.mDueMonth = c.dueMonth;
    d.mDueDay = c.dueDay;
    // The case's record is the hero's only document, so the answer rests on it alone.
    mHero->mDocuments = {d};
    EXPECT_EQ(mHero->HasDueCreditOrInvoice(), c.due);
  }
}

// The first row is the clock's date, the second the due date expected after postponing.
struct ResetCase {
  int year, month, day;
  int dueYear, dueMonth, dueDay;
};

// The new date is today plus seven days, carried over month and year. 28 December gives 35 - 31 =
// 4 January of the next year; 25 February gives 32 - 29 = 3 March in 2008, but 32 - 28 = 4 March
// in 2007.
TEST_F(PapersTest, PostponingGivesOpenDebtsAWeekFromToday) {
  const ResetCase cases[] = {
      {2007, 12, 28, 2008, 1, 4},
      {2007, 3, 20, 2007, 3, 27},
      {2008, 2, 25, 2008, 3, 3},  // 29 days in February 2008
      {2007, 2, 25, 2007, 3, 4},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    SetClock(c.year, c.month, c.day, 9, 0);
    DocumentRecord open = Document(kDocumentInvoice, u"x", 1);
    // Differs from the clock's hour of 9, so an hour copied from the clock together with the date
    // would be noticed.
    open.mDueHour = 17;
    DocumentRecord settled = Document(kDocumentCredit, u"x", 1, true);
    mHero->mDocuments = {open, Document(kDocumentCredit, u"y", 2), settled};
    mHero->ResetDueCreditOrInvoice();
    for (int i : {0, 1}) {
      const DocumentRecord& d = mHero->mDocuments[static_cast<size_t>(i)];
      EXPECT_EQ(d.mDueYear, c.dueYear);
      EXPECT_EQ(d.mDueMonth, c.dueMonth);
      EXPECT_EQ(d.mDueDay, c.dueDay);
    }
    EXPECT_EQ(mHero->mDocuments[0].mDueHour, 17);  // the hour stays
    EXPECT_EQ(mHero->mDocuments[2].mDueDay, 0);     // settled ones are left alone
    // The two open debts now lie a week ahead, and the third, still with its old date, is passed
    // over because it is settled.
    EXPECT_FALSE(mHero->HasDueCreditOrInvoice());
  }
}

// ---- tickets ---------------------------------------------------------------------------------------

struct TicketCase {
  // The number passed to AddTicket; the ticket stores it in mAmount, where HeroHasTicket and
  // HeroDeleteTicket find it again.
  int destination;
  const char16_t* lines[3];
};

// Rows 98 and 104 frame a middle line that depends on the destination. Destinations 4 and 202
// leave the three lines empty, yet the ticket is issued and found like the others.
TEST_F(PapersTest, ATicketNamesItsJourneyAndIsIssuedOncePerDestination) {
  const TicketCase cases[] = {
      {1, {u"gui98", u"gui100", u"gui104"}}, {2, {u"gui98", u"gui99", u"gui104"}},
      {3, {u"gui98", u"gui101", u"gui104"}}, {5, {u"gui98", u"gui102", u"gui104"}},
      {6, {u"gui98", u"gui103", u"gui104"}}, {4, {u"", u"", u""}},
      {202, {u"", u"", u""}},
  };
  for (const TicketCase& c : cases) {
    SCOPED_TRACE(c.destination);
    mHero->mDocuments.clear();
    // Set away from 2, the page a ticket must switch to, since the round before left it there.
    GetGameData().mPostMenuPage = 0;
    mAnna->AddTicket(c.destination);
    mAnna->AddTicket(c.destination);  // a second one for the same destination is not issued
    ASSERT_EQ(mHero->mDocuments.size(), 1u);
    EXPECT_TRUE(mAnna->mDocuments.empty());
    const DocumentRecord& t = mHero->mDocuments[0];
    EXPECT_EQ(t.mKind, kDocumentTicket);
    EXPECT_EQ(t.mAmount, c.destination);
    EXPECT_EQ(t.mTitle, u"-");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.mLines[static_cast<size_t>(i)], c.lines[i]);
    EXPECT_EQ(t.mLines[3], u"-");
    EXPECT_EQ(t.mLines[4], u"-");
    EXPECT_EQ(GetGameData().mPostMenuPage, 2);
    EXPECT_TRUE(mHero->mNewMail);
    EXPECT_TRUE(mAnna->HeroHasTicket(c.destination));
  }
}

// The two tickets for destination 2 differ only in mDay, which tells afterwards which of them
// went.
TEST_F(PapersTest, DeletingATicketRemovesOnlyTheFirstOfThatDestination) {
  DocumentRecord a = Document(kDocumentTicket, u"", 2);
  a.mDay = 1;
  DocumentRecord b = a;
  b.mDay = 2;
  mHero->mDocuments = {Document(kDocumentCheque, u"", 2), a, Document(kDocumentTicket, u"", 3), b};
  mAnna->HeroDeleteTicket(2);
  ASSERT_EQ(mHero->mDocuments.size(), 3u);
  EXPECT_EQ(mHero->mDocuments[0].mKind, kDocumentCheque);  // the cheque of amount 2 stays
  // What is left is the cheque, the ticket for 3 and the later ticket for 2, so the one with day 1
  // was removed and the order kept.
  EXPECT_EQ(mHero->mDocuments[2].mDay, 2);
  EXPECT_TRUE(mAnna->HeroHasTicket(2));
  mAnna->HeroDeleteTicket(2);
  EXPECT_FALSE(mAnna->HeroHasTicket(2));
  EXPECT_TRUE(mAnna->HeroHasTicket(3));
  mAnna->HeroDeleteTicket(9);  // none: nothing
  EXPECT_EQ(mHero->mDocuments.size(), 2u);
}

TEST_F(PapersTest, WithoutAHeroThePapersGoNowhereWithAWarning) {
  // Only the game's pointer is cleared. The person still exists through mHero, so the test can
  // also show that he receives nothing.
  GetGameData().mHero = nullptr;
  mAnna->AddTicket(2);
  mAnna->WriteCheck(5, "k", "anna");
  mAnna->SendMail(1, 1, 0);
  mAnna->CashIn();
  EXPECT_FALSE(mAnna->HeroHasTicket(2));
  EXPECT_EQ(mAnna->GetCash(), 0);
  EXPECT_TRUE(mAnna->mDocuments.empty());
  EXPECT_TRUE(mHero->mDocuments.empty());
  // Six calls come before this and five warnings are expected, so not every call logs exactly one.
  // The count spans the whole test: adding a call that warns changes it.
  EXPECT_EQ(mLog.Count("there is no hero"), 5);
}

// ---- mail ---------------------------------------------------------------------------------------

struct MailCase {
  // The three arguments of SendMail in their order; the fields after them are the expected
  // results.
  int notify, mail, delay;
  bool newMail;
  const char16_t* sender;
  const char16_t* text;
};

// The text is found by key and id together: 84 has a row, but under "s", so as a mail it reads
// "text not found". The sender depends on the mail's number: 83 gives row 87, 76 and 201 give row
// 88, 12 and 84 give row 128.
TEST_F(PapersTest, AMailHasItsTextSenderAndDueHour) {
  SmsTextRecord row;
  row.mKey = u"p";
  row.mId = 12;
  row.mText = u"Welcome";
  GetGameData().mSmsTexts.push_back(row);
  row.mKey = u"s";  // a short message's text, not a mail's
  row.mId = 84;
  GetGameData().mSmsTexts.push_back(row);
  SetClock(2007, 9, 1, 22, 0);
  // The case with notify 0 must stay first. The loop never resets mNewMail, so after a case that
  // sets it the expected false could not be seen.
  const MailCase cases[] = {
      {0, 12, 0, false, u"gui128", u"Welcome"}, {1, 12, 0, true, u"gui128", u"Welcome"},
      {2, 83, 5, true, u"gui87", u"text not found"}, {1, 84, 1, true, u"gui128", u"text not found"},
      {1, 201, 0, true, u"gui88", u"text not found"}, {1, 76, 0, true, u"gui88", u"text not found"},
  };
  for (const MailCase& c : cases) {
    SCOPED_TRACE(c.mail);
    mHero->mDocuments.clear();
    mAnna->SendMail(c.notify, c.mail, c.delay);
    ASSERT_EQ(mHero->mDocuments.size(), 1u);
    const DocumentRecord& m = mHero->mDocuments[0];
    EXPECT_EQ(m.mKind, kDocumentMail);
    EXPECT_EQ(mHero->mNewMail, c.newMail);
    EXPECT_EQ(m.mTitle, c.sender);
    EXPECT_EQ(m.mLines[0], c.text);
    EXPECT_EQ(m.mSenderUid, c.mail);
    EXPECT_EQ(m.mHour, 22);
    // With a delay of 5 the record holds hour 27 and still day 1; code that reads due hours must
    // expect values above 23.
    EXPECT_EQ(m.mDueHour, 22 + c.delay);  // past 23 as written; delivery carries it
    EXPECT_EQ(m.mDueDay, 1);
    EXPECT_EQ(GetGameData().mDocumentNotice, 1);
  }
}

// Two conditions must both hold for the sound: the story flag "start game" is set and the mute
// setting is off. The rounds fail the first, then the second, then neither.
TEST_F(PapersTest, AMailRingsOnceTheGameHasStartedUnlessTheSoundIsOff) {
  cGameData& game = GetGameData();
  fake::SoundEngine sounds;
  game.mSoundEngine = &sounds;
  game.mSounds = {SoundRecord{9, "mail", 1.0f, 0}};
  struct Case {
    bool started, mute;
    size_t played;
  } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.started << c.mute);
    sounds.mPlayed.clear();
    GetStory().ClearFlags();
    if (c.started) GetStory().SetFlag("start game");
    GetConfig().mMute = c.mute;
    mAnna->SendMail(1, 12, 0);
    ASSERT_EQ(sounds.mPlayed.size(), c.played);
    if (c.played) EXPECT_NE(sounds.mPlayed[0].find("mail.wav"), std::string::npos);
  }
  // The documents are not cleared between rounds, so the silent mails are counted here too.
  EXPECT_EQ(mHero->mDocuments.size(), 3u);  // the mail comes in any case
  // The fake engine is a local object. The effect is released while the engine still exists, and
  // the game's pointer to it is cleared before it goes out of scope.
  if (game.mEffect) game.mEffect->Release();
  game.mEffect = nullptr;
  game.mSoundEngine = nullptr;
  game.mSounds.clear();
  GetConfig().mMute = false;
}

struct DeliveryCase {
  // There is no year here; the loop takes 2007 for December and 2008 for the other months.
  int month, day, hour, minute;
  bool delivered;
};

// The overflowing hour must carry through day, month and year: 22:30 plus 3 hours on 31 December
// 2007 is 01:30 on 1 January 2008. The due minute itself counts as arrived: 01:29 is too early,
// 01:30 is enough.
TEST_F(PapersTest, AMailArrivesWhenItsDueTimeHasCome) {
  SetClock(2007, 12, 31, 22, 30);
  mAnna->SendMail(1, 5, 3);  // due 31 December 25:30 = 1 January 01:30
  // Sent second but due first. Once both have arrived the list is still 5, 6, so the order follows
  // sending and not the due time.
  mAnna->SendMail(1, 6, 0);  // due at once
  const DeliveryCase cases[] = {
      {12, 31, 22, 30, false}, {12, 31, 23, 59, false}, {1, 1, 1, 29, false},
      {1, 1, 1, 30, true},     {1, 2, 0, 0, true},
  };
  for (const DeliveryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << " " << c.hour << ":" << c.minute);
    SetClock(c.month == 12 ? 2007 : 2008, c.month, c.day, c.hour, c.minute);
    const std::vector<const DocumentRecord*> mails = mHero->DeliveredMails();
    std::vector<int> numbers;
    for (const DocumentRecord* m : mails) numbers.push_back(m->mSenderUid);
    // In the order they were sent.
    EXPECT_EQ(numbers, c.delivered ? (std::vector<int>{5, 6}) : (std::vector<int>{6}));
  }
}

// HasMail asks for an unread mail of that number, while DeleteMail ignores the read mark. Both
// must check the kind as well, since the cheque carries number 7 too.
TEST_F(PapersTest, ReadMailIsNoLongerNewButCanStillBeDeleted) {
  mHero->mDocuments = {Document(kDocumentCheque, u"", 0), Document(kDocumentMail, u"", 0, true),
                       Document(kDocumentMail, u"", 0)};
  mHero->mDocuments[0].mSenderUid = 7;
  mHero->mDocuments[1].mSenderUid = 7;
  mHero->mDocuments[2].mSenderUid = 8;
  EXPECT_FALSE(mHero->HasMail(7));  // read
  EXPECT_TRUE(mHero->HasMail(8));
  mHero->DeleteMail(7);
  ASSERT_EQ(mHero->mDocuments.size(), 2u);
  EXPECT_EQ(mHero->mDocuments[0].mKind, kDocumentCheque);  // a cheque with that number stays
  mHero->DeleteMail(8);
  EXPECT_FALSE(mHero->HasMail(8));
}

// ---- the post pocket -----------------------------------------------------------------------------

TEST_F(PapersTest, ThePostPocketHandsOverEveryItemInOrder) {
  MakeItems(10);
  mHero->AddToPostPocket(3);
  mHero->AddToPostPocket(7);
  mHero->AddToPostPocket(3);
  mHero->TakeFromPostPocket();
  EXPECT_TRUE(mHero->mPostPocket.empty());
  // Item 3 was put in twice and comes out twice: the pocket is a list with duplicates, not a set.
  EXPECT_EQ(mHero->GetInventory().GetItems(), (std::vector<int>{3, 7, 3}));
  EXPECT_EQ(GetGameData().mTakenItem, 3);
  EXPECT_EQ(mHero->TakeItem(), 3);
}

// ---- certificates and exam answers ----------------------------------------------------------------------

TEST_F(PapersTest, ACertificateIsStampedInTheLanguagesDateOrder) {
  // The date becomes text when the certificate is added. The hero's stamp therefore keeps the
  // month first after the language has changed to "ger", and only Anna's, added later, has the day
  // first.
  SetLanguage(u"usa");
  mHero->AddCertificat(3);
  SetLanguage(u"ger");
  mAnna->AddCertificat(3);
  ASSERT_EQ(mHero->mCertificates.size(), 1u);
  EXPECT_EQ(mHero->mCertificates[0].mDate, u"03/05/2007 14:07");
  EXPECT_EQ(mAnna->mCertificates[0].mDate, u"05/03/2007 14:07");
  EXPECT_EQ(mHero->mCertificates[0].mKind, 1);
}

// Side effects belong to the hero. His certificate 3 sets a flag with its number in the name,
// raises the counter and drops his answers of exam 3 only; those of exam 7 are still there further
// down.
TEST_F(PapersTest, TheHerosCertificateSetsItsFlagAndClearsTheExamsAnswers) {
  mHero->AddCorrectAnswer(3, 1);
  mHero->AddCorrectAnswer(7, 1);
  mHero->AddCorrectAnswer(4, 2);
  mHero->AddCertificat(3);
  mHero->AddCertificat(3);  // once only: no second record or stamp
  EXPECT_EQ(mHero->mCertificates.size(), 1u);
  EXPECT_TRUE(mHero->HasCertificat(3));
  EXPECT_TRUE(GetStory().FlagPresent("new_certificat_3"));
  EXPECT_EQ(mHero->CountCorrectAnswers(3), 0);
  EXPECT_EQ(GetGameData().mCertificateCounter, 1);

  mHero->AddCertificat(7);  // certificate 7: no flag, the answers stay
  EXPECT_FALSE(GetStory().FlagPresent("new_certificat_7"));
  EXPECT_EQ(mHero->CountCorrectAnswers(7), 1);
  EXPECT_TRUE(mHero->HasTwoCertificates());

  // The hero's certificates raised the counter, so it is set back to 0 to show that Anna's leaves
  // it alone.
  GetGameData().mCertificateCounter = 0;
  mAnna->AddCorrectAnswer(4, 2);
  mAnna->AddCertificat(4);  // someone else: only the record
  EXPECT_TRUE(mAnna->HasCertificat(4));
  EXPECT_FALSE(GetStory().FlagPresent("new_certificat_4"));
  EXPECT_EQ(mAnna->CountCorrectAnswers(4), 1);
  EXPECT_EQ(GetGameData().mCertificateCounter, 0);
  EXPECT_FALSE(mAnna->HasTwoCertificates());
}

// Unlike AddCertificat, these calls do not look for an existing record, so id 50 can occur twice.
// RemoveCertificat then takes out one record, not all with that id: 3 - 1 = 2, and a 50 is still
// found.
TEST_F(PapersTest, DiplomasAndDoctoralWorksAreAddedEachTime) {
  mHero->AddDiplom();
  mHero->AddDiplom();
  mHero->AddDoctorwork();
  ASSERT_EQ(mHero->mCertificates.size(), 3u);
  EXPECT_EQ(mHero->mCertificates[0].mId, 50);
  EXPECT_EQ(mHero->mCertificates[1].mId, 50);
  EXPECT_EQ(mHero->mCertificates[2].mId, 69);
  mHero->RemoveCertificat(50);
  EXPECT_EQ(mHero->mCertificates.size(), 2u);
  EXPECT_TRUE(mHero->HasCertificat(50));
}

TEST_F(PapersTest, AnswerListsKeepEachPairOnceAndInOrder) {
  mHero->AddCorrectAnswer(2, 5);
  // Adding a pair that is already there returns that pair and does not lengthen the list, as the
  // count of 2 for exam 2 shows.
  const AnswerPair again = mHero->AddCorrectAnswer(2, 5);
  EXPECT_EQ(again.mExam, 2);
  EXPECT_EQ(again.mQuestion, 5);
  mHero->AddCorrectAnswer(3, 1);
  mHero->AddCorrectAnswer(2, 6);
  EXPECT_EQ(mHero->CountCorrectAnswers(2), 2);
  EXPECT_TRUE(mHero->HasCorrectAnswer(2, 5));
  mHero->RemoveCorrectAnswers(2);
  ASSERT_EQ(mHero->mCorrectAnswers.size(), 1u);
  EXPECT_EQ(mHero->mCorrectAnswers[0].mExam, 3);

  // Pruning keeps the asked questions of the exam that were answered right.
  mHero->mCorrectAnswers = {{2, 2}};
  // The pair 2, 1 comes twice and is kept once, which leaves questions 1, 2 and 3 for exam 2.
  for (auto [e, q] : {std::pair{2, 1}, {2, 2}, {3, 1}, {2, 3}, {2, 1}}) mHero->AddAskedQuestion(e, q);
  EXPECT_EQ(mHero->CountAskedQuestions(2), 3);
  // Questions 1 and 3 of exam 2 go, because only 2, 2 is among the correct answers. The pair 3, 1
  // stays without a correct answer, since it belongs to another exam.
  mHero->PruneAskedQuestions(2);
  ASSERT_EQ(mHero->mAskedQuestions.size(), 2u);
  EXPECT_TRUE(mHero->HasAskedQuestion(2, 2));
  EXPECT_TRUE(mHero->HasAskedQuestion(3, 1));
  mHero->RemoveAskedQuestions(3);
  EXPECT_EQ(mHero->mAskedQuestions.size(), 1u);
}

// ---- short messages and phone numbers ---------------------------------------------------------------

TEST_F(PapersTest, AShortMessageNamesItsSenderAndNeedsItsText) {
  SmsTextRecord row;
  row.mKey = u"s";
  row.mId = 11;
  row.mText = u"Coffee?";
  GetGameData().mSmsTexts.push_back(row);
  // The record mixes two sources: the partner's uid is the argument, here 130, while the partner's
  // name is that of the person the method is called on.
  mAnna->SendSMS(11, 130);
  ASSERT_EQ(mHero->mSmsList.size(), 1u);
  const SmsRecord& s = mHero->mSmsList[0];
  EXPECT_EQ(s.mIncoming, 1);
  EXPECT_EQ(s.mPartnerUid, 130);
  EXPECT_EQ(s.mPartnerName, u"Anna");
  EXPECT_EQ(s.mMessageId, 11);
  EXPECT_EQ(s.mDay, 5);
  EXPECT_EQ(s.mHour, 14);
  EXPECT_TRUE(mHero->mNewSms);

  mHero->mNewSms = false;
  mHero->SendSMS(11, 130);  // on the hero it names the hero
  EXPECT_EQ(mHero->mSmsList.back().mPartnerName, u"Hero");

  // Cleared so that the check after the failed call shows that it raised no new-message mark.
  mHero->mNewSms = false;
  mAnna->SendSMS(99, 130);  // no text for 99: nothing, and a warning
  EXPECT_EQ(mHero->mSmsList.size(), 2u);
  EXPECT_FALSE(mHero->mNewSms);
  EXPECT_EQ(mLog.Count("SendSMS: message 99 has no text"), 1);
}

struct RegionCase {
  // The scenes are set straight on the persons; the text depends on both, not just on the
  // sender's.
  int heroScene, personScene;
  const char16_t* text;
};

// In these cases a scene is named only when both persons are in the same hundred: 120 and 150 give
// "Library". From 120 to 512 the region's text comes instead, although 512 has a name. A missing
// name leaves just the leading space, and the message is still sent.
TEST_F(PapersTest, AnAnswerFromTheMenuSaysTheSceneOrTheRegion) {
  GetGameData().mSceneNames.push_back(SceneNameRecord{150, u"Library"});
  GetGameData().mSceneNames.push_back(SceneNameRecord{512, u"Market"});
  const RegionCase cases[] = {
      {120, 150, u" Library"}, {120, 512, u" gui98"}, {520, 150, u" gui98"}, {120, 250, u" gui99"},
      {120, 350, u" gui101"}, {120, 450, u" gui100"}, {120, 650, u" gui103"}, {120, 750, u" gui102"},
      {120, 160, u" "},  // a scene without a name
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heroScene << " <- " << c.personScene);
    mHero->mSmsList.clear();
    mHero->mScene = c.heroScene;
    mAnna->mScene = c.personScene;
    mAnna->SendSmsFromMenu();
    ASSERT_EQ(mHero->mSmsList.size(), 1u);
    EXPECT_EQ(mHero->mSmsList[0].mText, c.text);
    EXPECT_EQ(mHero->mSmsList[0].mMessageId, 6);
    // Here the uid is the sender's own, whereas SendSMS stores the one it is given.
    EXPECT_EQ(mHero->mSmsList[0].mPartnerUid, 3);
  }
}

TEST_F(PapersTest, PhoneNumbersAreExchangedOnceAndNeverWithUnknownPersons) {
  Character& boris = Person(4, "boris", u"Boris", "m");
  // The exchange works both ways: Anna gets 4 and Boris gets 3. The repeated call must add to
  // neither list.
  mAnna->AddSMS(4);
  mAnna->AddSMS(4);
  EXPECT_EQ(mAnna->mKnownNumbers, (std::vector<int>{4}));
  EXPECT_EQ(boris.mKnownNumbers, (std::vector<int>{3}));
  EXPECT_TRUE(mAnna->HasSMS(4));
  mAnna->AddSMS(130);  // not with the hero
  // HasMobilNumber is about the hero: Anna has already exchanged numbers with Boris, and the
  // answer is still false.
  EXPECT_FALSE(mAnna->HasMobilNumber());
  // AddSMS and HasSMS each look the person up and each log the failure, so one unknown uid leaves
  // two different messages.
  mAnna->AddSMS(77);  // nobody has uid 77
  EXPECT_FALSE(mAnna->HasSMS(77));
  EXPECT_EQ(mLog.Count("AddSMS: no person with uid 77"), 1);
  EXPECT_EQ(mLog.Count("HasSMS: no person with uid 77"), 1);

  // The hero and the person talked with (or, without one, the last one).
  mAnna->DoSaveSMS();
  EXPECT_EQ(mLog.Count("DoSaveSMS: nobody to exchange numbers with"), 1);
  // There is no talk partner, so the exam partner is used. The call is made on Anna, but the
  // numbers exchanged are the hero's and Boris's.
  GetGameData().mExamPartner = &boris;
  mAnna->DoSaveSMS();
  EXPECT_TRUE(boris.HasMobilNumber());
  EXPECT_TRUE(mHero->KnowsNumberOf(4));
  EXPECT_FALSE(mAnna->HasMobilNumber());
}

TEST_F(PapersTest, TheInventoryMenuGivesTheHeroEveryonesNumberButSomeonesWithoutSex) {
  // Has a sex like Boris, yet is expected to be left out as well, so a missing sex is not the only
  // reason for being passed over.
  Person(40, "forty", u"Forty", "m");
  Person(41, "thing", u"Thing", "-");
  Person(42, "boris", u"Boris", "m");
  mHero->ExchangeNumbersWithAll();
  // The hero does not enter himself, and of the four others only Anna with uid 3 and Boris with 42
  // remain.
  EXPECT_EQ(mHero->mKnownNumbers, (std::vector<int>{3, 42}));
  EXPECT_TRUE(mAnna->HasMobilNumber());
  EXPECT_FALSE(GetCharacterRegistry().GetCharacter(40)->HasMobilNumber());
}

}  // namespace
