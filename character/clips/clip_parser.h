// Reader of clip files (.mrx). A clip file is a run of chunks, each a 4-byte
// tag, a 32-bit little-endian payload size and the payload, with no header of
// its own:
//   "ZEL "  stream header (104 bytes): name, variant and suffix (32 bytes
//           each, NUL-terminated), signed direction count (16 or 8), signed
//           frames per second, 6 reserved bytes; comes before the first "SEQU"
//   "SEQU"  starts the next present sequence (payload ignored)
//   "bbox"  per frame: u8 width, u8 height; the first chunk of a sequence
//   "pivt"  per frame: u8 pivot x, u8 pivot y
//   "pofs"  up to 16 entries: i16 frame, i8 offset x, i8 offset y
//   "snd "  up to 16 entries: i16 frame, i16 sound id
//   "data"  the sequence's code stream (see mrxcodec.h); ends the sequence
// Any other tag ("act " among them) is skipped. Every size and index is
// checked before anything is written; a clip that breaks a rule is refused.
#pragma once

#include <cstdint>

class cClip;
class ClipSequence;

namespace Zel {

class Parser {
 public:
  static constexpr uint32_t kHeaderSize = 104;
  static constexpr uint32_t kMaxBoundaryBytes = 1024;  // 512 frames
  static constexpr uint32_t kMaxEntries = 16;           // of "pofs" and "snd "

  // Parses a whole file image, reading sequences up to index `sequenceLimit`
  // (16, or 8 for the first half only). A new clip, or null (with a log line)
  // when the file breaks a rule. Sequences that received no frames are left
  // out of the clip's mask; a clip with no sequence left is refused. A file
  // that ends early keeps the sequences read before.
  static cClip* Parse(const uint8_t* data, uint32_t size, int sequenceLimit);

 private:
  struct State;
  static bool OnHeader(State& s, const uint8_t* p, uint32_t size);
  static bool OnSequence(State& s, const uint8_t* p, uint32_t size);
  static bool OnBoundary(State& s, const uint8_t* p, uint32_t size);
  static bool OnPivots(State& s, const uint8_t* p, uint32_t size);
  static bool OnOffsets(State& s, const uint8_t* p, uint32_t size);
  static bool OnSounds(State& s, const uint8_t* p, uint32_t size);
  static bool OnData(State& s, const uint8_t* p, uint32_t size);
  static bool Finish(cClip& clip);
};

}  // namespace Zel
