// Small records a person keeps: what it talked about with whom, its documents,
// short messages, certificates and exam answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct SpeechRecord {
  std::string mTopic;
  double mTime = 0.0;  // game-minute stamp of the last time
  int mCount = 0;
};

enum DocumentKind : int {
  kDocumentCheque = 1,
  kDocumentInvoice = 2,
  kDocumentCredit = 3,
  kDocumentMail = 5,
  kDocumentTicket = 6,
  kDocumentDuty = 7,
};

struct DocumentRecord {
  int mKind = 0;
  std::u16string mTitle;    // sender or title
  std::u16string mSubject;  // a ticket's destination, a subject
  std::array<std::u16string, 5> mLines;
  int mYear = 0, mMonth = 0, mDay = 0, mHour = 0, mMinute = 0;
  int mDueYear = 0, mDueMonth = 0, mDueDay = 0, mDueHour = 0, mDueMinute = 0;
  int mAmount = 0;
  bool mRead = false;
  int mSenderUid = 0;
};

struct SmsRecord {
  int mIncoming = 0;  // 1 in the receiver's copy
  int mPartnerUid = 0;
  std::u16string mPartnerName;
  int mMessageId = 0;
  std::array<int, 3> mSpare = {};
  std::u16string mText;
  int mYear = 0, mMonth = 0, mDay = 0, mHour = 0, mMinute = 0;
};

struct CertificateRecord {
  int mId = 0;
  uint8_t mKind = 1;
  std::u16string mDate;  // "%02d/%02d/%04d %02d:%02d"
};

struct AnswerPair {
  int mExam = 0;
  int mQuestion = 0;
};
