// Clip files over arbitrary bytes: parsed as the clip cache does (all 16
// directions, then the first 8), and every frame of every sequence decoded
// into a player-sized buffer.
#include <cstdint>
#include <memory>
#include <vector>

#include "character/clips/clip.h"
#include "character/clips/clip_parser.h"
#include "platform/mrxcodec/mrxcodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  std::unique_ptr<cClip> clip(Zel::Parser::Parse(data, uint32_t(size), 16));
  if (!clip) clip.reset(Zel::Parser::Parse(data, uint32_t(size), 8));
  if (!clip) return 0;
  static std::vector<uint32_t> buffer(256 * 256);
  for (int d = 0; d < cClip::kSequences; ++d) {
    const ClipSequence* s = clip->GetSequence(d);
    if (!s) continue;
    for (int f = 0; f < s->GetFrameCount(); ++f) {
      Zel::DecodeFrame(s->GetCodeStream(), buffer.data(), 1024, f);
      (void)s->GetSoundAt(f);
      (void)s->GetOffsetAt(f);
    }
  }
  return 0;
}
