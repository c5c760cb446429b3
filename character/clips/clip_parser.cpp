/*
 * Builds a clip from a file image by walking its chunks and passing each known tag to one handler.
 * The handlers share a State that holds the clip, the current sequence and the phase, and the
 * phase decides which chunks are acceptable next. The header must come first because it sets the
 * mask that the sequence chunks step through. Within a sequence, boxes or pivots must fix the
 * frame count before offsets, sounds or data can refer to frames. A handler that returns false
 * ends the parse, and the partly built clip is freed.
 */
#include "character/clips/clip_parser.h"

#include <bit>
#include <cstring>
#include <memory>

#include "app/files/log.h"
#include "character/clips/clip.h"
#include "platform/mrxcodec/mrxcodec.h"

namespace Zel {

namespace {

// Packs the first character lowest, as Read32 does, so a tag compares equal to the four file
// bytes: "ZEL " is 0x204C455A. The array size of 5 makes a literal of any other length fail to
// compile.
constexpr uint32_t Tag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) | (uint32_t(uint8_t(s[2])) << 16) |
         (uint32_t(uint8_t(s[3])) << 24);
}

uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Sign matters here: the bytes FF FF give -1, which HasFrame refuses as a frame number.
int16_t ReadI16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

// Copies a NUL-terminated text of a 32-byte header field, cut to 31 characters.
void CopyText(char (&dst)[cClip::kTextSize], const uint8_t* src) {
  // The field may lack a terminator: the scan stops after 31 characters, which leaves room for the
  // one added below.
  size_t n = 0;
  while (n < cClip::kTextSize - 1 && src[n] != 0) ++n;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

enum Phase { kBeforeSequences, kInSequence, kBetweenSequences, kDone };

}  // namespace

// The index starts at -1 so that the first search for a present sequence begins at 0. The expected
// count falls by one with each accepted code stream, not with each "SEQU".
struct Parser::State {
  cClip* clip = nullptr;
  Phase phase = kBeforeSequences;
  ClipSequence* sequence = nullptr;
  int index = -1;
  int expected = 0;
};

// Leaves the phase unchanged, so a second header before the first "SEQU" is accepted and replaces
// the first.
bool Parser::OnHeader(State& s, const uint8_t* p, uint32_t size) {
  if (s.phase != kBeforeSequences) {
    GetLog().Error(u"Zel::Parser: Misplaced chunk -> Stream header unexpected");
    return false;
  }
  if (size < kHeaderSize) {
    GetLog().Error(u"Zel::Parser: Corrupted stream header -> Invalid size");
    return false;
  }
  const int directions = int8_t(p[96]);
  // As a signed byte the rate can be at most 127; a stored 200 reads as -56 and is refused.
  const int fps = int8_t(p[97]);
  if (fps <= 0) {
    GetLog().Error(u"Zel::Parser: Corrupted stream header -> Invalid frame rate");
    return false;
  }
  cClip& c = *s.clip;
  s.sequence = nullptr;
  s.index = -1;
  s.expected = 0;
  CopyText(c.mName, p);
  CopyText(c.mVariant, p + 32);
  CopyText(c.mSuffix, p + 64);
  // Other direction counts leave no sequence present: the first "SEQU" fails.
  c.mMask = directions == 16 ? 0xFFFF : directions == 8 ? 0x0FFF : 0;
  s.expected = directions == 16 ? 16 : directions == 8 ? 8 : 0;
  c.mFps = fps;
  return true;
}

// Moves to the next index whose mask bit is set. It does not ask whether the previous sequence got
// its "data": one that did not simply stays without a stream.
bool Parser::OnSequence(State& s, const uint8_t*, uint32_t) {
  s.phase = kInSequence;
  int i = s.index + 1;
  while (i < cClip::kSequences && !s.clip->HasSequence(i)) ++i;
  if (i >= cClip::kSequences) {
    GetLog().Error(u"[Zel::Parser] Invalid sequence chunk.");
    return false;
  }
  s.index = i;
  s.sequence = &s.clip->mSequences[i];
  return true;
}

bool Parser::OnBoundary(State& s, const uint8_t* p, uint32_t size) {
  // Once per sequence; a pivot chunk may stand before it.
  if (s.phase != kInSequence || !s.sequence->mRects.empty()) {
    GetLog().Error(u"Zel::Parser: Misplaced chunk -> Boundary information");
    return false;
  }
  // An odd last byte is ignored: 7 bytes describe 3 frames.
  const uint32_t n = size / 2;
  if (size > kMaxBoundaryBytes || n == 0) {
    GetLog().Error(u"Zel::Parser: Corrupted boundary chunk -> Invalid size");
    return false;
  }
  ClipSequence& q = *s.sequence;
  if (q.mFrameCount != 0 && uint32_t(q.mFrameCount) != n) GetLog().Warning(u"[Zel::Parser] Boundary chunk size mismatch");
  // The boxes set the frame count; pivots and flags of an earlier pivot
  // chunk follow it (new frames get (0, 0) and no slots).
  q.mFrameCount = int(n);
  q.mRects.assign(n, ClipRect{});
  // 0xFF puts 3 in both slot fields, so a new frame has neither sound nor offset. After 10 pivots,
  // 8 boxes cut both vectors to 8, while 12 boxes add two such frames.
  q.mFlags.resize(n, 0xFF);
  q.mPivots.resize(n, ClipPoint{});
  for (uint32_t i = 0; i < n; ++i) {
    ClipRect& r = q.mRects[i];
    r.width = r.x2 = p[2 * i];
    r.height = r.y2 = p[2 * i + 1];
  }
  return true;
}

bool Parser::OnPivots(State& s, const uint8_t* p, uint32_t size) {
  if (s.phase != kInSequence) {
    GetLog().Error(u"Zel::Parser: Misplaced chunk -> Boundary information");
    return false;
  }
  ClipSequence& q = *s.sequence;
  const uint32_t n = size / 2;
  // An empty pivot chunk is accepted once the frame count is known; it only causes the mismatch
  // warning.
  if (size > kMaxBoundaryBytes || (q.mFrameCount == 0 && n == 0)) {
    GetLog().Error(u"Zel::Parser: Corrupted boundary chunk -> Invalid size");
    return false;
  }
  if (q.mFrameCount == 0) {
    // First of the sequence: the pivots give the frame count until boxes come.
    q.mFrameCount = int(n);
    q.mFlags.assign(n, 0xFF);
    q.mPivots.assign(n, ClipPoint{});
  } else if (n != uint32_t(q.mFrameCount)) {
    GetLog().Warning(u"[Zel::Parser] Boundary chunk size mismatch");
  }
  // Frames without a pivot in the chunk keep (0, 0).
  for (uint32_t i = 0; i < n && i < uint32_t(q.mFrameCount); ++i) q.mPivots[i] = {p[2 * i], p[2 * i + 1]};
  return true;
}

// Refuses the clip without a log line of its own, unlike the other handlers' order and size
// checks.
bool Parser::OnOffsets(State& s, const uint8_t* p, uint32_t size) {
  if (s.phase != kInSequence || s.sequence->mFrameCount == 0) return false;
  const uint32_t n = size / 4;
  if (n > kMaxEntries) return false;
  ClipSequence& q = *s.sequence;
  for (uint32_t e = 0; e < n; ++e)
    if (!q.HasFrame(ReadI16(p + 4 * e))) return false;
  for (uint32_t e = 0; e < n; ++e) {
    const int frame = ReadI16(p + 4 * e);
    const ClipPoint offset{int8_t(p[4 * e + 2]), int8_t(p[4 * e + 3])};
    int slot = -1;
    // Unused slots hold (0, 0), so that offset matches one at once. With (5, -2), (0, 0), (5, -2),
    // (3, 3) on four different frames the slots are 0, 1, 0, 2, and another new offset is refused.
    // If 0 to 2 all hold other offsets, (0, 0) matches slot 3, which reads back as (0, 0) too.
    for (int k = 0; k < ClipSequence::kOffsetSlots && slot < 0; ++k)
      if (q.mOffsets[k].x == offset.x && q.mOffsets[k].y == offset.y) slot = k;
    // Slot 3 stands for "no offset" in the flags, so it is never handed out.
    for (int k = 0; k < ClipSequence::kNoSlot && slot < 0; ++k) {
      bool used = false;
      for (uint8_t f : q.mFlags) used |= ((f >> 4) & 3) == k;
      if (!used) slot = k;
    }
    if (slot < 0) return false;
    q.mOffsets[slot] = offset;
    // Only bits 4 and 5 change, so the sound slot survives: slot 1 turns 0xFF into 0xDF.
    q.mFlags[frame] = uint8_t((q.mFlags[frame] & ~0x30) | (slot << 4));
  }
  return true;
}

bool Parser::OnSounds(State& s, const uint8_t* p, uint32_t size) {
  if (s.phase != kInSequence || s.sequence->mFrameCount == 0) {
    GetLog().Error(u"Zel::Parser: Misplaced chunk -> Sound meta information");
    return false;
  }
  const uint32_t n = size / 4;
  if (n > kMaxEntries) {
    GetLog().Error(u"Zel::Parser: Corrupted sound chunk -> Invalid size");
    return false;
  }
  ClipSequence& q = *s.sequence;
  for (uint32_t e = 0; e < n; ++e) {
    if (!q.HasFrame(ReadI16(p + 4 * e))) {
      GetLog().Error(u"Zel::Parser: Corrupted sound chunk -> Invalid index");
      return false;
    }
  }
  for (uint32_t e = 0; e < n; ++e) {
    const int frame = ReadI16(p + 4 * e);
    const int id = ReadI16(p + 4 * e + 2);
    // A slot that already holds the sound, else the last free one.
    int slot = -1;
    // The search goes on past free slots in case a later one holds the sound. Sounds 40, 41, 40,
    // 42 therefore take slots 2, 1, 2, 0, and a fourth different sound refuses the clip, since
    // sound slots are not freed again.
    for (int k = 0; k < ClipSequence::kSoundSlots; ++k) {
      if (q.mSounds[k] == id) {
        slot = k;
        break;
      }
      if (q.mSounds[k] == -1) slot = k;
    }
    if (slot < 0) {
      GetLog().Error(u"Zel::Parser: Corrupted sound chunk -> Invalid index");
      return false;
    }
    q.mSounds[slot] = id;
    q.mFlags[frame] = uint8_t((q.mFlags[frame] & ~0x03) | slot);
  }
  return true;
}

bool Parser::OnData(State& s, const uint8_t* p, uint32_t size) {
  if (s.phase != kInSequence || s.sequence->mFrameCount == 0) {
    GetLog().Error(u"[Zel::Parser] Misplaced chunk. Code stream unexpected.");
    return false;
  }
  ClipSequence& q = *s.sequence;
  _CODESTREAM* stream = OpenCodeStream(p, size);
  if (!stream) return false;
  // The player sizes its buffer from the boxes: the frames must be exactly
  // those, so a sequence with pivots and no boxes has no frames to show.
  bool match = GetFrameCount(stream) == q.mFrameCount && q.mRects.size() == size_t(q.mFrameCount);
  for (int i = 0; match && i < q.mFrameCount; ++i) {
    int w = 0, h = 0;
    match = GetFrameSize(stream, i, &w, &h) && w == q.mRects[i].width && h == q.mRects[i].height;
  }
  if (!match) {
    // The sequence does not own the stream yet, so it has to be closed here. Once stored below,
    // the sequence's destructor closes it.
    CloseCodeStream(stream);
    GetLog().Error(u"[Zel::Parser] Code stream does not match the boundary information.");
    return false;
  }
  q.mStream = stream;
  // Leaving kInSequence makes a second "data" fail until the next "SEQU"; otherwise it would
  // overwrite the stored stream and leak it.
  s.phase = --s.expected <= 0 ? kDone : kBetweenSequences;
  return true;
}

// The header decides which sequences the clip has: 8 directions give 0..11
// (8..11 without frames), a file that ends early keeps the sequences it
// announced. The player skips sequences without frames.
bool Parser::Finish(cClip& c) {
  // Counts the directions announced, not those read: mask 0x0FFF gives 12.
  c.mSequenceCount = std::popcount(c.mMask);
  if (c.mSequenceCount == 0) {
    GetLog().Error(u"[Zel::Parser] Clip without sequences.");
    return false;
  }
  return true;
}

cClip* Parser::Parse(const uint8_t* data, uint32_t size, int sequenceLimit) {
  using Handler = bool (*)(State&, const uint8_t*, uint32_t);
  struct Entry {
    uint32_t tag;
    Handler handler;
  };
  static const Entry kHandlers[] = {
      {Tag("ZEL "), &Parser::OnHeader}, {Tag("SEQU"), &Parser::OnSequence}, {Tag("bbox"), &Parser::OnBoundary},
      {Tag("pivt"), &Parser::OnPivots}, {Tag("pofs"), &Parser::OnOffsets},  {Tag("snd "), &Parser::OnSounds},
      {Tag("data"), &Parser::OnData}};

  auto clip = std::make_unique<cClip>();
  State s;
  s.clip = clip.get();
  const uint8_t* p = data;
  // Null data counts as an empty file, which Finish then refuses because the mask is still 0.
  uint32_t remaining = data ? size : 0;
  // The index is tested between chunks: with a limit of 8 the ninth "SEQU" still sets index 8,
  // then the loop ends before that sequence's contents. Fewer than 8 trailing bytes are ignored.
  while (s.index < sequenceLimit && remaining >= 8) {
    const uint32_t tag = Read32(p);
    const uint32_t chunkSize = Read32(p + 4);
    p += 8;
    remaining -= 8;
    // Comparing with the bytes left, instead of adding to the pointer, keeps a size such as
    // 0xFFFFFFFF from overflowing.
    if (chunkSize > remaining) {
      GetLog().Error(u"Zel::Parser: Corrupted chunk -> Invalid size");
      return nullptr;
    }
    for (const Entry& e : kHandlers) {
      if (e.tag == tag) {
        if (!e.handler(s, p, chunkSize)) return nullptr;
        break;
      }
    }
    p += chunkSize;
    remaining -= chunkSize;
    // Whatever follows the last expected code stream is not read, so it cannot refuse the clip.
    if (s.phase == kDone) break;
  }
  if (!Finish(*clip)) return nullptr;
  return clip.release();
}

}  // namespace Zel
