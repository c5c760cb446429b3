/*
 * Turns a Clip into one string of tagged chunks. WriteClip sets the chunk order, the payload
 * builders turn one part of the clip each into bytes, and AppendChunk puts the tag and size in
 * front. Numbers wider than a byte go out low byte first. Boxes, pivots and pixels are all written
 * in the order of Sequence::frames, so an entry's position is what ties them to a frame.
 */
#include "tools/clipmaker/clip_file.h"

#include <stdexcept>

#include "platform/mrxcodec/mrxcodec.h"

namespace clipfile {

namespace {

// Keeps the low 16 bits: 300 (0x012C) becomes the bytes 2C 01.
void Put16(std::string& out, int v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A 32-byte text field: the text cut to 31 characters, NUL-filled.
void PutText(std::string& out, const std::string& text) {
  // Cutting to 31 before filling to 32 leaves a NUL at the end of even the longest text.
  std::string field = text.substr(0, 31);
  field.resize(32, '\0');
  out += field;
}

}  // namespace

void AppendChunk(std::string& out, const char* tag, const std::string& payload) {
  // Exactly four bytes are read from the tag, so shorter tags carry a blank, as in "snd ".
  out.append(tag, 4);
  Put32(out, uint32_t(payload.size()));
  out += payload;
}

std::string HeaderPayload(const std::string& name, const std::string& variant, const std::string& suffix,
                          int directions, int fps) {
  std::string p;
  PutText(p, name);
  PutText(p, variant);
  PutText(p, suffix);
  p += char(int8_t(directions));
  p += char(int8_t(fps));
  // Brings the header to 104 bytes: three fields of 32, two single bytes and these six.
  p.append(6, '\0');
  return p;
}

std::string BoxesPayload(const Sequence& s) {
  std::string p;
  for (const Frame& f : s.frames) {
    p += char(uint8_t(f.width));
    p += char(uint8_t(f.height));
  }
  return p;
}

std::string PivotsPayload(const Sequence& s) {
  std::string p;
  for (const Frame& f : s.frames) {
    p += char(uint8_t(f.pivotX));
    p += char(uint8_t(f.pivotY));
  }
  return p;
}

std::string SoundsPayload(const std::vector<std::pair<int, int>>& sounds) {
  std::string p;
  for (const auto& [frame, id] : sounds) {
    Put16(p, frame);
    Put16(p, id);
  }
  return p;
}

std::string OffsetsPayload(const std::vector<Offset>& offsets) {
  std::string p;
  for (const Offset& o : offsets) {
    Put16(p, o.frame);
    // Signed bytes: -3 is stored as FD.
    p += char(int8_t(o.x));
    p += char(int8_t(o.y));
  }
  return p;
}

std::string StreamPayload(const Sequence& s, int level) {
  std::vector<Zel::FrameImage> images;
  for (const Frame& f : s.frames) {
    // The encoder is handed a bare pointer without a length, so the pixel count has to be checked
    // here.
    if (f.bgra.size() != size_t(f.width) * size_t(f.height) * 4)
      throw std::invalid_argument("frame pixels do not match its size");
    images.push_back({f.width, f.height, f.bgra.data()});
  }
  std::vector<uint8_t> out;
  if (!Zel::EncodeStream(images.data(), int(images.size()), level, out))
    throw std::invalid_argument("frames of 1 to 255 pixels a side, 1 to 512 frames");
  return std::string(out.begin(), out.end());
}

std::string WriteClip(const Clip& clip, int level) {
  std::string out;
  AppendChunk(out, "ZEL ", HeaderPayload(clip.name, clip.variant, clip.suffix, clip.directions, clip.fps));
  for (const Sequence& s : clip.sequences) {
    AppendChunk(out, "SEQU", "");
    AppendChunk(out, "bbox", BoxesPayload(s));
    AppendChunk(out, "pivt", PivotsPayload(s));
    if (!s.offsets.empty()) AppendChunk(out, "pofs", OffsetsPayload(s.offsets));
    if (!s.sounds.empty()) AppendChunk(out, "snd ", SoundsPayload(s.sounds));
    AppendChunk(out, "data", StreamPayload(s, level));
  }
  return out;
}

std::string FileName(const Clip& clip) {
  std::string name = clip.name + clip.variant + clip.suffix;
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return name + ".mrx";
}

}  // namespace clipfile
