// Writing clip files (.mrx): the chunks one by one, and whole clips. The clip
// maker writes the world's clips with it; the tests also put together broken
// files from the single chunks. See character/clips/clip_parser.h for the
// chunks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace clipfile {

struct Frame {
  int width = 0;
  int height = 0;
  int pivotX = 0;
  int pivotY = 0;
  std::vector<uint8_t> bgra;  // width x height pixels, bytes B, G, R, A
};

struct Offset {
  int frame = 0;
  int x = 0;
  int y = 0;
};

struct Sequence {
  std::vector<Frame> frames;
  std::vector<std::pair<int, int>> sounds;  // (frame, sound id)
  std::vector<Offset> offsets;
};

struct Clip {
  std::string name;
  std::string variant;
  std::string suffix;
  int directions = 16;
  int fps = 8;
  std::vector<Sequence> sequences;  // one per direction, in order
};

// zlib level of the world's clips: fixed, so the same frames give the same bytes.
constexpr int kLevel = 9;

// Appends one chunk: the 4-character tag, the payload size, the payload.
void AppendChunk(std::string& out, const char* tag, const std::string& payload);

// Payloads of the single chunks.
std::string HeaderPayload(const std::string& name, const std::string& variant, const std::string& suffix,
                          int directions, int fps);
std::string BoxesPayload(const Sequence& s);
std::string PivotsPayload(const Sequence& s);
std::string SoundsPayload(const std::vector<std::pair<int, int>>& sounds);
std::string OffsetsPayload(const std::vector<Offset>& offsets);
// The sequence's frames as a code stream; throws std::invalid_argument when a
// frame's size is out of range.
std::string StreamPayload(const Sequence& s, int level = kLevel);

// The whole file: "ZEL ", then per sequence "SEQU", "bbox", "pivt", "pofs"
// and "snd " when it has any, and "data".
std::string WriteClip(const Clip& clip, int level = kLevel);

// The file name of a clip: name, variant and suffix in lower case, ".mrx".
std::string FileName(const Clip& clip);

}  // namespace clipfile
