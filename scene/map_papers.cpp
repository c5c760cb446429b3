// Script functions of the level object about the hero's papers: cheques,
// invoices and tickets, mail, the post pocket and certificates. Each acts on
// the hero; without a hero it does nothing and answers false or 0.
#include "app/files/log.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "scene/map.h"

namespace Scene {

namespace {

// Forwards each request to the hero's Character object, which holds the papers, and passes the
// answer back to the script. Hero() fetches the hero anew from the game data and logs a warning
// when there is none, so the callers test for null before they go on. SendMail works without the
// hero: it stores the letter through static functions of Character and raises a notice flag.
// GetCertificat also depends on shared state, the current exam in the game data.
constexpr int kFairSenderRow = 86;

// The name passed in serves the warning alone. The result may be null, so every use needs its own
// test.
Character* Hero(const char16_t* function) {
  Character* hero = GetGameData().mHero;
  if (!hero) GetLog().Warning(u"Map::%s: there is no hero", function);
  return hero;
}

}  // namespace

bool cMap::ProtagonistHasCheck() {
  const Character* hero = Hero(u"ProtagonistHasCheck");
  return hero && hero->HeroHasCheck();
}

bool cMap::ProtagonistHasInvoice() {
  const Character* hero = Hero(u"ProtagonistHasInvoice");
  return hero && hero->HeroHasInvoice();
}

bool cMap::ProtagonistHasInvoiceFromPerson(std::string person) {
  const Character* hero = Hero(u"ProtagonistHasInvoiceFromPerson");
  return hero && hero->HeroHasInvoiceFromPerson(person);
}

// The invoice test comes first: a person from whom the hero holds no invoice gives 0 without the
// duty being asked for.
int cMap::ProtagonistHasDutyFromPerson(std::string person) {
  const Character* hero = Hero(u"ProtagonistHasDutyFromPerson");
  if (!hero || !hero->HeroHasInvoiceFromPerson(person)) return 0;
  return hero->HeroHasDutyFromPerson(person);
}

bool cMap::ProtagonistHasTicket(int destination) {
  const Character* hero = Hero(u"ProtagonistHasTicket");
  return hero && hero->HeroHasTicket(destination);
}

// The answer is true even when there is no hero, so a script cannot tell from it whether a ticket
// was removed.
bool cMap::ProtagonistDeleteTicket(int destination) {
  if (Character* hero = Hero(u"ProtagonistDeleteTicket")) hero->HeroDeleteTicket(destination);
  return true;
}

bool cMap::ProtagonistCreditInvoiceDataDelayed() {
  const Character* hero = Hero(u"ProtagonistCreditInvoiceDataDelayed");
  return hero && hero->HasDueCreditOrInvoice();
}

void cMap::ProtagonistCreditInvoiceResetDataDelayed() {
  if (Character* hero = Hero(u"ProtagonistCreditInvoiceResetDataDelayed")) hero->ResetDueCreditOrInvoice();
}

bool cMap::ProtagonistHasMobilNumber(int uid) {
  GetLog().Write(u"test hat protagon die mobilnumber for person mmit uid = %d", uid);
  const Character* hero = Hero(u"ProtagonistHasMobilNumber");
  return hero && hero->KnowsNumberOf(uid);
}

bool cMap::ProtagonistHasMail(int uid) {
  const Character* hero = Hero(u"ProtagonistHasMail");
  return hero && hero->HasMail(uid);
}

// Person 79 gets sender row 86; for every other uid the row is looked up by MailSenderRow. Notice
// flag 0 is raised only if PutMail reports success, and is left as it was otherwise.
void cMap::SendMail(int signal, int uid, int hours) {
  const int senderRow = uid == 79 ? kFairSenderRow : Character::MailSenderRow(uid);
  if (Character::PutMail(signal, uid, hours, senderRow)) GetGameData().mNoticeFlags[0] = 1;
}

void cMap::AddToPostPocket(int item) {
  if (Character* hero = Hero(u"AddToPostPocket")) hero->AddToPostPocket(item);
}

void cMap::TakeFromPostman() {
  if (Character* hero = Hero(u"TakeFromPostman")) hero->TakeFromPostPocket();
}

bool cMap::ProtagonHasPocket() {
  const Character* hero = Hero(u"ProtagonHasPocket");
  return hero && !hero->mPostPocket.empty();
}

// The certificate number comes from mCurrentExam, so that has to be set before the script calls
// this. AddCertificat takes the number from the script instead.
void cMap::GetCertificat() {
  if (Character* hero = Hero(u"GetCertificat")) hero->AddCertificat(GetGameData().mCurrentExam);
}

void cMap::AddCertificat(int id) {
  if (Character* hero = Hero(u"AddCertificat")) hero->AddCertificat(id);
}

void cMap::AddDiplom() {
  if (Character* hero = Hero(u"AddDiplom")) hero->AddDiplom();
}

void cMap::AddDoctorwork() {
  if (Character* hero = Hero(u"AddDoctorwork")) hero->AddDoctorwork();
}

bool cMap::HasCertificat(int id) {
  const Character* hero = Hero(u"HasCertificat");
  return hero && hero->HasCertificat(id);
}

bool cMap::ProtagonistHasCertificats() {
  const Character* hero = Hero(u"ProtagonistHasCertificats");
  return hero && hero->HasTwoCertificates();
}

}  // namespace Scene
