// The hero's papers: cheques, credits, invoices, tickets and mails in the
// documents, the post pocket, certificates and exam answers, short messages and
// the phone numbers persons know of each other.
#include <algorithm>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

// The constants ending in Row are text rows handed to GuiText for titles, senders and ticket
// lines.
constexpr int kHippiTitleRow = 146;
constexpr int kJobChequeTitleRow = 148;
constexpr int kMailSenderRow = 128;
constexpr int kOfficeSenderRow = 87;
constexpr int kAbroadSenderRow = 88;
constexpr int kTicketFromRow = 98;
constexpr int kTicketNoteRow = 104;
constexpr int kMailSound = 9;
constexpr int kDiplomaNumber = 50;
constexpr int kDoctorWorkNumber = 70;
constexpr int kCertificateWithoutFlag = 7;
constexpr int kMenuMessageId = 6;
// ExchangeNumbersWithAll passes over the person with this uid.
constexpr int kNoNumberUid = 40;

// The hero the papers go to; a warning naming the method when there is none.
Character* HeroFor(const char16_t* method) {
  // Most methods below act on this hero and not on the character they are called on, so scripts
  // can call them on anyone.
  Character* hero = GetGameData().mHero;
  if (!hero) GetLog().Warning(u"Character::%s: there is no hero", method);
  return hero;
}

// Made date (and due date) of a document: the game clock now.
void StampNow(DocumentRecord& d, bool alsoDue) {
  const cGameClock& clock = GetGameClock();
  d.mYear = clock.GetYear();
  d.mMonth = clock.GetMonth();
  d.mDay = clock.GetDay();
  d.mHour = clock.GetHour();
  d.mMinute = clock.GetMinute();
  if (!alsoDue) return;
  d.mDueYear = d.mYear;
  d.mDueMonth = d.mMonth;
  d.mDueDay = d.mDay;
  d.mDueHour = d.mHour;
  d.mDueMinute = d.mMinute;
}

// A short message has no due date, so only the time of sending is stored.
void StampNow(SmsRecord& s) {
  const cGameClock& clock = GetGameClock();
  s.mYear = clock.GetYear();
  s.mMonth = clock.GetMonth();
  s.mDay = clock.GetDay();
  s.mHour = clock.GetHour();
  s.mMinute = clock.GetMinute();
}

// mRead plays no part here: a debt document counts whether read or not. TestRechnungFromPerson and
// HasDueCreditOrInvoice use narrower tests of their own.
bool IsDebt(const DocumentRecord& d) {
  return d.mKind == kDocumentInvoice || d.mKind == kDocumentDuty || d.mKind == kDocumentCredit;
}

// The plan text of a key; the key itself when the plan texts do not know it.
std::u16string PlanTextOrKey(const std::string& key) {
  const std::u16string wide = txt::Utf8ToUtf16(key);
  const auto it = gPlanText.find(wide);
  return it == gPlanText.end() || it->second.empty() ? wide : it->second;
}

// The display name of the first person (by uid) whose model name is `name`.
std::u16string SenderTitle(const std::string& name) {
  // This name is answered from the interface texts before the registry is searched.
  if (name == "hippi") return GuiText(kHippiTitleRow);
  const cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    // Uids may have gaps, so an empty place is skipped and the search goes on.
    const Character* c = registry.GetCharacter(uid);
    if (c && c->GetModelNameNarrow() == name) return c->mDisplayName;
  }
  return u"unknow";
}

// Works in both directions and adds a uid only where it is absent, so repeating an exchange
// changes nothing.
void ExchangeNumbers(Character& a, Character& b) {
  auto add = [](std::vector<int>& list, int uid) {
    if (std::find(list.begin(), list.end(), uid) == list.end()) list.push_back(uid);
  };
  add(b.mKnownNumbers, a.GetUid());
  add(a.mKnownNumbers, b.GetUid());
}

// Removes at most one document, the earliest match; later matches stay.
template <typename Pred>
void RemoveFirst(std::vector<DocumentRecord>& documents, Pred pred) {
  const auto it = std::find_if(documents.begin(), documents.end(), pred);
  if (it != documents.end()) documents.erase(it);
}

bool HasPair(const std::vector<AnswerPair>& list, int exam, int question) {
  return std::any_of(list.begin(), list.end(),
                     [&](const AnswerPair& p) { return p.mExam == exam && p.mQuestion == question; });
}

// The pair is returned whether it was added now or was there already, so the caller cannot tell
// the two apart from the result.
AnswerPair AddPair(std::vector<AnswerPair>& list, int exam, int question) {
  if (!HasPair(list, exam, question)) list.push_back(AnswerPair{exam, question});
  return AnswerPair{exam, question};
}

// AddPair lets no pair in twice, so for lists filled through it this is the number of different
// questions.
int CountPairs(const std::vector<AnswerPair>& list, int exam) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const AnswerPair& p) { return p.mExam == exam; }));
}

void RemovePairs(std::vector<AnswerPair>& list, int exam) {
  std::erase_if(list, [&](const AnswerPair& p) { return p.mExam == exam; });
}

}  // namespace

// ---- cheques and credits ---------------------------------------------------------------------

void Character::WriteCheck(int amount, const std::string& key, const std::string& person) {
  // The key becomes the cheque's text by way of the plan texts. The person is a model name:
  // SenderTitle turns it into the title, and the name itself is kept as the subject.
  AddCheque(amount, PlanTextOrKey(key), person);
  GetGameData().mDocumentNotice = 1;
}

void Character::TakeCredit(int amount, const std::string& key, const std::string& person) {
  AddCredit(amount, PlanTextOrKey(key), person);
  GetGameData().mDocumentNotice = 1;
}

void Character::WriteCheckJob(int messageId, int amount) {
  cGameData& game = GetGameData();
  // The search runs over the game's message list and not over the hero's phone. An unknown number
  // is logged and no cheque is written.
  const auto it = std::find_if(game.mSmsList.begin(), game.mSmsList.end(),
                               [&](const SmsListRecord& r) { return r.mId == messageId; });
  if (it == game.mSmsList.end()) {
    GetLog().Warning(u"Character::WriteCheckJob: no message %d", messageId);
    return;
  }
  // The text is taken while the iterator still points at its row, before SetSmsRead works on the
  // messages.
  AddJobCheque(messageId, amount, it->mText);
  // The job's message is read: its row, and the hero's copy leaves the phone.
  game.SetSmsRead(messageId);
  game.mDocumentNotice = 1;
}

namespace {

// A cheque of the amount into the hero's documents; the letter bag opens on
// the cheques.
void HandChequeTo(Character& hero, std::u16string title, std::u16string subject, const std::u16string& text,
                  int amount) {
  DocumentRecord d;
  d.mKind = kDocumentCheque;
  d.mTitle = std::move(title);
  d.mSubject = std::move(subject);
  d.mLines[0] = text;
  // A cheque is due the moment it is made; nothing here delays it.
  StampNow(d, true);
  d.mAmount = amount;
  hero.mDocuments.push_back(std::move(d));
  hero.mNewMail = true;
  cGameData& game = GetGameData();
  game.mPostMenuPage = 0;
  game.mDocumentNotice = 1;
}

}  // namespace

void Character::AddCheque(int amount, const std::u16string& text, const std::string& person) {
  if (Character* hero = HeroFor(u"AddCheque")) {
    HandChequeTo(*hero, SenderTitle(person), txt::Utf8ToUtf16(person), text, amount);
  }
}

// The message number is ignored. Unlike AddCheque, the subject is the hero's own display name and
// the title is a fixed interface text.
void Character::AddJobCheque(int, int amount, const std::u16string& text) {
  if (Character* hero = HeroFor(u"AddJobCheque")) {
    HandChequeTo(*hero, GuiText(kJobChequeTitleRow), hero->mDisplayName, text, amount);
  }
}

void Character::CashIn() {
  Character* hero = HeroFor(u"CashIn");
  if (!hero) return;
  // The predicate pays as well as selects. std::erase_if calls it exactly once for each document,
  // so no cheque is paid twice: cheques of 200 and 50 add 250 and both leave the list.
  std::erase_if(hero->mDocuments, [hero](const DocumentRecord& d) {
    if (d.mKind != kDocumentCheque) return false;
    hero->mInventory->AddMoney(d.mAmount);
    return true;
  });
}

// ---- the hero's document queries ------------------------------------------------------------------

bool Character::HeroHasCheck() const {
  // This and the following Hero queries look at the hero's documents whoever they are called on.
  // Without a hero the call is logged and the answer is false or 0.
  const Character* hero = HeroFor(u"HeroHasCheck");
  if (!hero) return false;
  return std::any_of(hero->mDocuments.begin(), hero->mDocuments.end(),
                     [](const DocumentRecord& d) { return d.mKind == kDocumentCheque; });
}

bool Character::HeroHasInvoice() const {
  const Character* hero = HeroFor(u"HeroHasInvoice");
  if (!hero) return false;
  return std::any_of(hero->mDocuments.begin(), hero->mDocuments.end(), IsDebt);
}

bool Character::HeroHasInvoiceFromPerson(const std::string& person) const {
  const Character* hero = HeroFor(u"HeroHasInvoiceFromPerson");
  if (!hero) return false;
  // Documents are matched by subject, so the argument has to be the name stored there and not the
  // display name shown as the title.
  const std::u16string subject = txt::Utf8ToUtf16(person);
  return std::any_of(hero->mDocuments.begin(), hero->mDocuments.end(),
                     [&](const DocumentRecord& d) { return IsDebt(d) && d.mSubject == subject; });
}

int Character::HeroHasDutyFromPerson(const std::string& person) const {
  const Character* hero = HeroFor(u"HeroHasDutyFromPerson");
  if (!hero) return 0;
  const std::u16string subject = txt::Utf8ToUtf16(person);
  // Added in 64 bits and clamped at the end, so large debts cannot wrap around. An invoice of 300
  // and a duty of 50 from the same person give 350.
  long long sum = 0;
  for (const DocumentRecord& d : hero->mDocuments) {
    if (IsDebt(d) && d.mSubject == subject) sum += d.mAmount;
  }
  return static_cast<int>(std::clamp<long long>(sum, -0x7FFFFFFF, 0x7FFFFFFF));
}

bool Character::HeroHasTicket(int destination) const {
  const Character* hero = HeroFor(u"HeroHasTicket");
  if (!hero) return false;
  return std::any_of(hero->mDocuments.begin(), hero->mDocuments.end(), [&](const DocumentRecord& d) {
    // A ticket has no price here: mAmount holds its destination number, as AddTicket stores it.
    return d.mKind == kDocumentTicket && d.mAmount == destination;
  });
}

void Character::HeroDeleteTicket(int destination) {
  Character* hero = HeroFor(u"HeroDeleteTicket");
  if (!hero) return;
  // Removing the first match is enough for tickets from AddTicket, which refuses a second one to
  // the same destination.
  RemoveFirst(hero->mDocuments,
              [&](const DocumentRecord& d) { return d.mKind == kDocumentTicket && d.mAmount == destination; });
}

// ---- mail ---------------------------------------------------------------------------------------

bool Character::HasMail(int uid) const {
  // Looks at this character's own documents, not the hero's. For mails made by PutMail the uid
  // compared is the mail's number. The due time is not checked, so a delayed mail counts as soon
  // as it is posted.
  return std::any_of(mDocuments.begin(), mDocuments.end(), [&](const DocumentRecord& d) {
    return d.mKind == kDocumentMail && !d.mRead && d.mSenderUid == uid;
  });
}

void Character::DeleteMail(int uid) {
  // Takes the first mail with this number, read or unread.
  RemoveFirst(mDocuments, [&](const DocumentRecord& d) { return d.mKind == kDocumentMail && d.mSenderUid == uid; });
}

// Picks the sender's text row from the mail number alone: 83 gives row 87, 76 and 201 give row 88,
// and 200 gives row 128, since only numbers above 200 fall in the second group.
int Character::MailSenderRow(int mail) {
  if (mail == 66 || mail == 67 || mail == 68 || mail == 83 || mail == 85) return kOfficeSenderRow;
  if (mail == 76 || mail == 77 || mail > 200) return kAbroadSenderRow;
  return kMailSenderRow;
}

bool Character::PutMail(int notify, int mail, int delayHours, int senderRow) {
  cGameData& game = GetGameData();
  Character* hero = HeroFor(u"SendMail");
  if (!hero) return false;
  // The flag is assigned and not just raised: a notify below 1 sets it to false.
  hero->mNewMail = notify >= 1;
  std::u16string text = u"text not found";
  for (const SmsTextRecord& row : game.mSmsTexts) {
    // Both the key "p" and the number have to match, and the first such row wins. When there is
    // none, the mail is still sent, with the placeholder as its text.
    if (row.mKey == u"p" && row.mId == mail) {
      text = row.mText;
      break;
    }
  }
  DocumentRecord d;
  d.mKind = kDocumentMail;
  StampNow(d, true);
  d.mLines[0] = text;
  d.mTitle = GuiText(senderRow);
  d.mSenderUid = mail;  // a mail carries its number here
  // Must follow StampNow, which sets the due hour to the current one. Posted at 22 with a delay of
  // 5, the mail gets due hour 27, meaning 3 o'clock on the next day.
  d.mDueHour = d.mHour + delayHours;  // may pass 23: IsDocumentDue carries it
  hero->mDocuments.push_back(std::move(d));
  return true;
}

void Character::SendMail(int notify, int mail, int delayHours) {
  cGameData& game = GetGameData();
  // Without a hero nothing was posted, so there is neither a notice nor a sound.
  if (!PutMail(notify, mail, delayHours, MailSenderRow(mail))) return;
  game.mDocumentNotice = 1;
  if (GetConfig().mMute) return;
  // The sound waits for the story flag, so mails posted before it is set arrive silently; the
  // notice above is set either way.
  if (GetStory().FlagPresent("start game")) game.PlaySoundEffect(kMailSound);
}

void Character::SendNews(int value) {
  if (Character* hero = HeroFor(u"SendNews")) hero->mNewsValue = value;
}

bool Character::IsDocumentDue(const DocumentRecord& d) {
  const double due = cGameClock::StampOf(d.mDueYear, d.mDueMonth, d.mDueDay, d.mDueHour, d.mDueMinute);
  // The comparison includes equality, so a mail without a delay is delivered in the same minute it
  // is posted.
  return due <= GetGameClock().GetMinuteStamp();
}

// The pointers lead into mDocuments and hold only until a document is added or removed; use the
// list at once and do not keep it.
std::vector<const DocumentRecord*> Character::DeliveredMails() const {
  std::vector<const DocumentRecord*> mails;
  for (const DocumentRecord& d : mDocuments) {
    if (d.mKind == kDocumentMail && IsDocumentDue(d)) mails.push_back(&d);
  }
  return mails;
}

// ---- invoices, tickets and the post pocket ------------------------------------------------------------

bool Character::TestRechnungFromPerson(const std::string& person) const {
  const Character* hero = HeroFor(u"TestRechnungFromPerson");
  if (!hero) return false;
  const std::u16string subject = txt::Utf8ToUtf16(person);
  return std::any_of(hero->mDocuments.begin(), hero->mDocuments.end(), [&](const DocumentRecord& d) {
    // Only unread invoices and duties count. Credits are left out, unlike in IsDebt.
    return (d.mKind == kDocumentInvoice || d.mKind == kDocumentDuty) && !d.mRead && d.mSubject == subject;
  });
}

void Character::AddTicket(int destination) {
  Character* hero = HeroFor(u"AddTicket");
  if (!hero) return;
  // One ticket a destination in the hero's documents, where tickets go.
  if (HeroHasTicket(destination)) return;
  DocumentRecord d;
  d.mKind = kDocumentTicket;
  d.mAmount = destination;
  StampNow(d, true);
  // The title and the last two lines are dashes for every ticket; only the first three lines
  // depend on the destination.
  d.mTitle = u"-";
  d.mLines[3] = u"-";
  d.mLines[4] = u"-";
  // Destination 1 takes row 100 and destination 2 row 99, so the numbers do not run in step. For 4
  // or an unlisted number the row stays 0 and the ticket is issued with its first three lines
  // empty.
  int toRow = 0;
  switch (destination) {
    case 1: toRow = 100; break;
    case 2: toRow = 99; break;
    case 3: toRow = 101; break;
    case 5: toRow = 102; break;
    case 6: toRow = 103; break;
    default: break;
  }
  if (toRow != 0) {
    d.mLines[0] = GuiText(kTicketFromRow);
    d.mLines[1] = GuiText(toRow);
    d.mLines[2] = GuiText(kTicketNoteRow);
  }
  hero->mDocuments.push_back(std::move(d));
  hero->mNewMail = true;
  cGameData& game = GetGameData();
  // Page 2 here, where a cheque sets page 0.
  game.mPostMenuPage = 2;
  game.mDocumentNotice = 1;
}

bool Character::HasDueCreditOrInvoice() const {
  const cGameClock& clock = GetGameClock();
  // Both sides are taken at 0:00, so only the day counts: a document due today, at whatever hour,
  // is not overdue until tomorrow.
  const double today = cGameClock::StampOf(clock.GetYear(), clock.GetMonth(), clock.GetDay(), 0, 0);
  return std::any_of(mDocuments.begin(), mDocuments.end(), [&](const DocumentRecord& d) {
    if (d.mRead || (d.mKind != kDocumentCredit && d.mKind != kDocumentInvoice)) return false;
    // The due day (year, month and day) lies before today.
    return cGameClock::StampOf(d.mDueYear, d.mDueMonth, d.mDueDay, 0, 0) < today;
  });
}

// Gives every unread credit and invoice of this character a new due day one week from today,
// whether or not it was overdue. The due hour and minute stay as they were.
void Character::ResetDueCreditOrInvoice() {
  const cGameClock& clock = GetGameClock();
  for (DocumentRecord& d : mDocuments) {
    if (d.mRead || (d.mKind != kDocumentCredit && d.mKind != kDocumentInvoice)) continue;
    d.mDueYear = clock.GetYear();
    d.mDueMonth = clock.GetMonth();
    d.mDueDay = clock.GetDay() + 7;
    const int length = clock.GetDaysInMonth();
    // On day 28 of a 30-day month the sum is 35, which becomes day 5 of the next month; after
    // month 12 the year goes up and the month returns to 1. A week is shorter than any month, so
    // one carry is enough.
    if (d.mDueDay > length) {
      d.mDueDay -= length;
      if (++d.mDueMonth > 12) {
        d.mDueMonth = 1;
        ++d.mDueYear;
      }
    }
  }
}

void Character::TakeFromPostPocket() {
  // The scripts' "on_take" may add to the pocket while it is emptied.
  std::vector<int> pocket;
  // After the swap mPostPocket is empty. Whatever a script adds during the loop lands there and
  // waits for the next call, and the loop's own list cannot change under it.
  pocket.swap(mPostPocket);
  for (int item : pocket) {
    mInventory->AddItem(item, 1);
    // Set before the event so that the script finds the item it is called for. This is the number
    // from the pocket, even when AddItem mixed it into something else.
    GetGameData().mTakenItem = item;
    CallScriptEvent("on_take");
  }
}

// ---- certificates and exam answers -----------------------------------------------------------------

namespace {

std::u16string CertificateStamp() {
  const cGameClock& clock = GetGameClock();
  // For day 5 of month 3 the stamp starts with 03/05 under the language code "usa" and with 05/03
  // under any other.
  const bool monthFirst = std::u16string(GetConfig().mLanguageCode) == u"usa";
  const int first = monthFirst ? clock.GetMonth() : clock.GetDay();
  const int second = monthFirst ? clock.GetDay() : clock.GetMonth();
  return txt::FormatW(u"%02d/%02d/%04d %02d:%02d", first, second, clock.GetYear(), clock.GetHour(),
                      clock.GetMinute());
}

}  // namespace

bool Character::HasCertificat(int id) const {
  return std::any_of(mCertificates.begin(), mCertificates.end(),
                     [&](const CertificateRecord& c) { return c.mId == id; });
}

void Character::AddCertificat(int id) {
  // A certificate is held once; a repeated award changes nothing, not even its stamp or the hero's
  // flags.
  if (HasCertificat(id)) return;
  mCertificates.push_back(CertificateRecord{id, 1, CertificateStamp()});
  // Everything from here on concerns the hero alone; other people just hold the certificate.
  if (!IsHero()) return;
  GetGameData().mCertificateCounter = 1;
  // Number 7 raises the counter but sets no story flag and leaves the correct answers in place.
  if (id == kCertificateWithoutFlag) return;
  GetStory().SetFlag(txt::Format("new_certificat_%d", id));
  // Certificate and exam share their number, so passing exam 3 sets "new_certificat_3" and clears
  // the correct answers of exam 3.
  RemoveCorrectAnswers(id);
}

// There is no HasCertificat check here, so each call adds another entry under the same number.
void Character::AddDiplom() { mCertificates.push_back(CertificateRecord{kDiplomaNumber, 1, CertificateStamp()}); }

void Character::AddDoctorwork() {
  // The subject is part of the number: subject 3 is stored as certificate 73.
  const int number = kDoctorWorkNumber + GetGameData().mDoctorworkSubject;
  mCertificates.push_back(CertificateRecord{number, 1, CertificateStamp()});
}

void Character::RemoveCertificat(int id) {
  const auto it = std::find_if(mCertificates.begin(), mCertificates.end(),
                               [&](const CertificateRecord& c) { return c.mId == id; });
  if (it != mCertificates.end()) mCertificates.erase(it);
}

// Correct answers and asked questions are two separate lists of exam and question pairs; adding to
// or clearing one leaves the other as it is.
bool Character::HasCorrectAnswer(int exam, int question) const { return HasPair(mCorrectAnswers, exam, question); }
bool Character::HasAskedQuestion(int exam, int question) const { return HasPair(mAskedQuestions, exam, question); }
int Character::CountCorrectAnswers(int exam) const { return CountPairs(mCorrectAnswers, exam); }
int Character::CountAskedQuestions(int exam) const { return CountPairs(mAskedQuestions, exam); }
AnswerPair Character::AddCorrectAnswer(int exam, int question) { return AddPair(mCorrectAnswers, exam, question); }
AnswerPair Character::AddAskedQuestion(int exam, int question) { return AddPair(mAskedQuestions, exam, question); }
void Character::RemoveCorrectAnswers(int exam) { RemovePairs(mCorrectAnswers, exam); }
void Character::RemoveAskedQuestions(int exam) { RemovePairs(mAskedQuestions, exam); }

// Forgets the questions of this exam that were asked but not answered correctly. With 1, 2 and 3
// asked and only 2 correct, 2 remains and the others count as not yet asked. It reads the correct
// answers, so call it before RemoveCorrectAnswers if those are to be kept.
void Character::PruneAskedQuestions(int exam) {
  std::erase_if(mAskedQuestions, [&](const AnswerPair& p) {
    return p.mExam == exam && !HasPair(mCorrectAnswers, exam, p.mQuestion);
  });
}

// ---- short messages ----------------------------------------------------------------------------------

void Character::SendSMS(int messageId, int partnerUid) {
  cGameData& game = GetGameData();
  Character* hero = HeroFor(u"SendSMS");
  if (!hero) return;
  // The result is an index into mSmsTexts, negative when the number is unknown. It is checked
  // before the hero is touched, so a failed call raises no new-message flag.
  const int row = game.FindSmsText(messageId);
  if (row < 0) {
    GetLog().Warning(u"Character::SendSMS: message %d has no text", messageId);
    return;
  }
  hero->mNewSms = true;
  SmsRecord s;
  s.mIncoming = 1;
  // The uid comes from the caller but the name from this character, so the two agree only when the
  // caller passes this character's own uid.
  s.mPartnerUid = partnerUid;
  s.mPartnerName = mDisplayName;
  s.mMessageId = game.mSmsTexts[static_cast<size_t>(row)].mId;
  StampNow(s);
  hero->mSmsList.push_back(std::move(s));
}

// Turns the scene number into a region from 1 to 7. The tests rely on running upwards, each one
// taking what the earlier ones left. The regions do not follow the scene order: 350 gives 4, 450
// gives 5 and 550 gives 3.
int Character::SmsRegion() const {
  if (mScene < 200) return 1;
  if (mScene < 300) return 2;
  if (mScene < 400) return 4;
  if (mScene < 500) return 5;
  if (mScene < 600) return 3;
  if (mScene < 700) return 6;
  return 7;
}

void Character::SendSmsFromMenu() {
  Character* hero = HeroFor(u"SendSmsFromMenu");
  if (!hero) return;
  SmsRecord s;
  s.mIncoming = 1;
  s.mPartnerUid = mUid;
  s.mPartnerName = mDisplayName;
  s.mMessageId = kMenuMessageId;
  StampNow(s);
  std::u16string place = GetGameData().GetSceneName(mScene);
  // Within the hero's region the message names the exact scene; from elsewhere it names only the
  // region. A sender in scene 450 is in region 5, which gives row 100.
  const int region = SmsRegion();
  if (hero->SmsRegion() != region) {
    // Indexed by region; entry 0 is a filler, as SmsRegion never returns 0.
    static const int kRegionRows[8] = {98, 98, 99, 98, 101, 100, 103, 102};
    place = GuiText(kRegionRows[region]);
  }
  s.mText = u" " + place;
  hero->mSmsList.push_back(std::move(s));
}

// ---- phone numbers ----------------------------------------------------------------------------------

void Character::AddSMS(int uid) {
  const Character* hero = GetGameData().mHero;
  // The hero's number is not handed out this way; the call ends without a warning. DoSaveSMS is
  // the path that exchanges numbers with the hero.
  if (hero && uid == hero->GetUid()) return;
  Character* other = GetCharacterRegistry().GetCharacter(uid);
  if (!other) {
    GetLog().Warning(u"Character::AddSMS: no person with uid %d", uid);
    return;
  }
  ExchangeNumbers(*this, *other);
}

void Character::DoSaveSMS() {
  cGameData& game = GetGameData();
  // The exam partner stands in when nobody is being talked to. It is stored as the talk partner
  // and remains so after this call.
  if (!game.mTalkPartner) game.mTalkPartner = game.mExamPartner;
  Character* hero = HeroFor(u"DoSaveSMS");
  if (!hero) return;
  if (!game.mTalkPartner) {
    GetLog().Warning(u"Character::DoSaveSMS: nobody to exchange numbers with");
    return;
  }
  ExchangeNumbers(*hero, *game.mTalkPartner);
}

bool Character::HasSMS(int uid) const {
  // A uid that belongs to nobody is logged and answered with false, even if it is in the list;
  // KnowsNumberOf checks the list alone.
  if (!GetCharacterRegistry().GetCharacter(uid)) {
    GetLog().Warning(u"Character::HasSMS: no person with uid %d", uid);
    return false;
  }
  return KnowsNumberOf(uid);
}

bool Character::HasMobilNumber() const {
  const Character* hero = GetGameData().mHero;
  // Asks whether this character knows the hero's number, not whether the hero knows this one's.
  // Without a hero the answer is false, with no warning.
  return hero && KnowsNumberOf(hero->GetUid());
}

bool Character::KnowsNumberOf(int uid) const {
  return std::find(mKnownNumbers.begin(), mKnownNumbers.end(), uid) != mKnownNumbers.end();
}

void Character::ExchangeNumbersWithAll() {
  const cCharacterRegistry& registry = GetCharacterRegistry();
  const Character* hero = GetGameData().mHero;
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    Character* other = registry.GetCharacter(uid);
    // The hero is left out here as in AddSMS, and this character is skipped so that it does not
    // store its own number.
    if (!other || other == hero || other == this || uid == kNoNumberUid) continue;
    // Only characters whose mSex is "m" or "f" take part; any other value, an empty one included,
    // is passed over.
    if (other->mSex != "m" && other->mSex != "f") continue;
    ExchangeNumbers(*this, *other);
  }
}
