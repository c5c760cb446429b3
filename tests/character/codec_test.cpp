// The clip codec: round trips, random access, the row pitch, copies of the
// input, refused layouts and corrupt frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/mrxcodec/mrxcodec.h"

namespace {

// One picture of w x h pixels, 4 bytes each in B, G, R, A order, rows back to back from the top.
// Encode hands out pointers into bgra, so a frame must stay alive and unchanged until the encoder
// returns.
struct TestFrame {
  int w, h;
  std::vector<uint8_t> bgra;
};

// Smooth frames compress; noise frames do not and are stored.
TestFrame Smooth(int w, int h, int seed) {
  // Blue holds the seed, green the row and red the column, so a swapped row, column or frame shows
  // up as a wrong pixel. Alpha is 0 in the left half and 255 in the right; at width 1 the half is
  // 1 / 2 = 0, so the single column is opaque.
  TestFrame f{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &f.bgra[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(seed);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x);
      p[3] = uint8_t(x < w / 2 ? 0 : 255);
    }
  return f;
}

TestFrame Noise(int w, int h, unsigned seed) {
  TestFrame f{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  // A fixed seed gives the same bytes on each run, so whether a frame ends up stored does not
  // change between runs.
  std::mt19937 rng(seed);
  for (uint8_t& b : f.bgra) b = uint8_t(rng());
  return f;
}

// Packs the frames into one stream in the given order. A failed encode is only recorded with
// EXPECT, because ASSERT cannot be used in a function that returns a value; the caller then goes
// on with whatever is in out.
std::vector<uint8_t> Encode(const std::vector<TestFrame>& frames, int level = 9) {
  std::vector<Zel::FrameImage> images;
  for (const TestFrame& f : frames) images.push_back({f.w, f.h, f.bgra.data()});
  std::vector<uint8_t> out;
  EXPECT_TRUE(Zel::EncodeStream(images.data(), int(images.size()), level, out));
  return out;
}

// Reads a little-endian number. Each byte is widened before the shift, since a byte of 128 or more
// shifted by 24 would not fit a signed int. The four bytes must exist: nothing checks the range.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
// The counterpart of Get32: overwrites four bytes in place and never grows the vector.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// Where frame i starts.
size_t FrameAt(const std::vector<uint8_t>& b, int i) { return Get32(b, 8 + 4 * size_t(i)); }

// Not zero, so untouched bytes can be told from pixels that a failed decode has cleared.
constexpr uint8_t kFill = 0xAB;

// Decodes into a buffer of 256 rows at `pitch` bytes filled with kFill and
// checks the frame's rectangle holds its pixels and the rest kept kFill.
void ExpectDecodes(Zel::_CODESTREAM* s, const TestFrame& f, int index, int pitch) {
  // Frames are at most 255 high, so 256 rows leave at least one below the picture to show an
  // overrun.
  std::vector<uint8_t> buf(size_t(pitch) * 256, kFill);
  ASSERT_EQ(Zel::DecodeFrame(s, buf.data(), pitch, index), 0) << "frame " << index;
  for (int y = 0; y < 256; ++y) {
    const uint8_t* row = &buf[size_t(y) * pitch];
    if (y < f.h) {
      ASSERT_EQ(std::memcmp(row, &f.bgra[size_t(y) * f.w * 4], size_t(f.w) * 4), 0) << "frame " << index << " row " << y;
      // With pitch = width x 4 this range is empty and the check passes by itself.
      ASSERT_TRUE(std::all_of(row + f.w * 4, row + pitch, [](uint8_t b) { return b == kFill; })) << "row " << y;
    } else {
      ASSERT_TRUE(std::all_of(row, row + pitch, [](uint8_t b) { return b == kFill; })) << "row " << y;
    }
  }
}

TEST(Codec, FramesOfEverySizeDecodeInAnyOrderAtAnyPitch) {
  // Sides of 1 and 255 are the ends of what the one-byte width and height can hold.
  const std::vector<TestFrame> frames = {Smooth(1, 1, 1), Smooth(255, 255, 2), Noise(13, 7, 3), Smooth(100, 40, 4),
                                         Noise(255, 1, 5), Smooth(1, 255, 6)};
  std::vector<uint8_t> bytes = Encode(frames);
  // Noise is stored as it is, smooth frames are packed: both ways are exercised.
  EXPECT_EQ(bytes[FrameAt(bytes, 2) + 2], Zel::kMethodStored);
  EXPECT_EQ(bytes[FrameAt(bytes, 1) + 2], Zel::kMethodZlib);

  Zel::_CODESTREAM* s = Zel::OpenCodeStream(bytes.data(), uint32_t(bytes.size()));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Zel::GetFrameCount(s), 6);
  int w = 0, h = 0;
  ASSERT_TRUE(Zel::GetFrameSize(s, 3, &w, &h));
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 40);
  // Index 6 is one past the last of the six frames.
  EXPECT_FALSE(Zel::GetFrameSize(s, 6, &w, &h));
  // The widest frame needs 255 x 4 = 1020 bytes a row: 1020 fits it exactly, 1024 leaves 4 bytes
  // of padding and 2048 leaves 1028.
  for (int pitch : {1024, 1020, 2048}) {
    // Jumps back and forth and decodes frame 3 twice, so a decode that depended on the one before
    // it would fail.
    for (int i : {5, 0, 3, 1, 4, 2, 3}) {
      if (frames[i].w * 4 > pitch) continue;
      SCOPED_TRACE("pitch " + std::to_string(pitch));
      ExpectDecodes(s, frames[i], i, pitch);
    }
  }
  // Rows back to back (pitch = width x 4) take the pixels directly.
  ExpectDecodes(s, frames[3], 3, 400);
  EXPECT_EQ(Zel::CloseCodeStream(s), 0);
}

TEST(Codec, AnOpenStreamKeepsItsOwnCopyOfTheBytes) {
  const std::vector<TestFrame> frames = {Smooth(20, 30, 7), Noise(8, 8, 9)};
  Zel::_CODESTREAM* s = nullptr;
  {
    std::vector<uint8_t> bytes = Encode(frames);
    s = Zel::OpenCodeStream(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(s, nullptr);
    // Overwritten before being freed, so the test does not rest on what freed memory happens to
    // contain.
    std::fill(bytes.begin(), bytes.end(), 0);
  }  // freed: a stream that still read them would fail under the address checker
  ExpectDecodes(s, frames[1], 1, 1024);
  ExpectDecodes(s, frames[0], 0, 1024);
  Zel::CloseCodeStream(s);
}

TEST(Codec, EncodingIsRepeatableAndRefusesWhatTheStreamCannotHold) {
  const std::vector<TestFrame> frames = {Smooth(40, 60, 1), Smooth(12, 9, 2)};
  EXPECT_EQ(Encode(frames), Encode(frames));
  EXPECT_NE(Encode(frames, 9), Encode(frames, 1));

  // One pixel wider than the limit of 255.
  TestFrame wide = Smooth(256, 2, 0);
  std::vector<Zel::FrameImage> one = {{wide.w, wide.h, wide.bgra.data()}};
  // Filled beforehand, so that the check for an empty result proves a refusal clears old contents.
  std::vector<uint8_t> out = {1, 2, 3};
  EXPECT_FALSE(Zel::EncodeStream(one.data(), 1, 9, out));
  EXPECT_TRUE(out.empty());
  one[0] = {0, 5, wide.bgra.data()};
  EXPECT_FALSE(Zel::EncodeStream(one.data(), 1, 9, out));
  one[0] = {5, 5, nullptr};
  EXPECT_FALSE(Zel::EncodeStream(one.data(), 1, 9, out));
  // A valid image again, so the next two refusals can only come from the count of 0 and from level
  // 10, one above zlib's highest.
  one[0] = {2, 2, wide.bgra.data()};
  EXPECT_FALSE(Zel::EncodeStream(one.data(), 0, 9, out));
  EXPECT_FALSE(Zel::EncodeStream(one.data(), 1, 10, out));
  // All entries share the same 2 x 2 pixels; 512 frames are the most a stream takes.
  std::vector<Zel::FrameImage> many(513, one[0]);
  EXPECT_FALSE(Zel::EncodeStream(many.data(), 513, 1, out));
  EXPECT_TRUE(Zel::EncodeStream(many.data(), 512, 1, out));
}

// One way to damage a good stream. The text also becomes the test's name, so it must stay unique
// after its punctuation is replaced.
struct BrokenStream {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> spoil;
};

class CodecRefuses : public ::testing::TestWithParam<BrokenStream> {};

TEST_P(CodecRefuses, AStreamWhoseLayoutIsOutOfPlace) {
  // Frame 0 is packed, frame 1 stored.
  std::vector<uint8_t> bytes = Encode({Smooth(16, 16, 1), Noise(4, 3, 2)});
  // The cases that patch frame 1 count on its body being the plain 4 x 3 x 4 = 48 bytes.
  ASSERT_EQ(bytes[FrameAt(bytes, 1) + 2], Zel::kMethodStored);
  GetParam().spoil(bytes);
  // A block of exactly that size, so that the address checker sees any read past it.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  // The vector may keep spare capacity after shrinking, which would hide a short overrun. For the
  // empty case the pointer is still not null, so the size of 0 is what gets refused.
  std::copy(bytes.begin(), bytes.end(), exact.get());
  EXPECT_EQ(Zel::OpenCodeStream(exact.get(), uint32_t(bytes.size())), nullptr);
}

// With two frames the version is at byte 4, the frame count at 6, and three offsets at 8, 12 and
// 16, the last being the stream's end; frame 0 starts at 20. A frame opens with width, height,
// method and a reserved byte, then its pixel size in four bytes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CodecRefuses,
    ::testing::Values(
        BrokenStream{"empty", [](auto& b) { b.clear(); }},
        BrokenStream{"header cut", [](auto& b) { b.resize(7); }},
        BrokenStream{"table cut", [](auto& b) { b.resize(12); }},
        BrokenStream{"magic", [](auto& b) { b[0] = 'X'; }},
        BrokenStream{"version", [](auto& b) { b[4] = 2; }},
        BrokenStream{"no frames", [](auto& b) { b[6] = 0; }},
        BrokenStream{"513 frames", [](auto& b) { b[6] = 0x01; b[7] = 0x02; }},
        BrokenStream{"first offset", [](auto& b) { Put32(b, 8, Get32(b, 8) + 1); }},
        BrokenStream{"offsets run backwards", [](auto& b) { Put32(b, 12, Get32(b, 8) + 2); }},
        BrokenStream{"last offset past the end", [](auto& b) { Put32(b, 16, Get32(b, 16) + 1); }},
        BrokenStream{"middle offset past the end",
                     [](auto& b) {
                       // Only the table is left; the last offset matches, the first frame would lie beyond.
                       b.resize(20);
                       // The offsets become 20, 100, 20 in a stream of 20 bytes, so checking only
                       // the first and last would let this through.
                       Put32(b, 12, 100);
                       Put32(b, 16, 20);
                     }},
        BrokenStream{"a byte more than the table says", [](auto& b) { b.push_back(0); }},
        BrokenStream{"a byte less", [](auto& b) { b.pop_back(); }},
        BrokenStream{"width 0", [](auto& b) { b[FrameAt(b, 0)] = 0; }},
        BrokenStream{"height 0", [](auto& b) { b[FrameAt(b, 1) + 1] = 0; }},
        BrokenStream{"unknown method", [](auto& b) { b[FrameAt(b, 0) + 2] = 2; }},
        BrokenStream{"reserved byte", [](auto& b) { b[FrameAt(b, 0) + 3] = 1; }},
        BrokenStream{"pixel size not width x height x 4", [](auto& b) { Put32(b, FrameAt(b, 0) + 4, 16 * 16 * 4 + 4); }},
        BrokenStream{"stored frame wider than its bytes", [](auto& b) { b[FrameAt(b, 1)] = 5; Put32(b, FrameAt(b, 1) + 4, 5 * 3 * 4); }}),
    [](const auto& info) {
      std::string n = info.param.what;
      // Test names may hold only letters, digits and underscores: "width 0" becomes "width_0".
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(Codec, ACorruptFrameIsClearedAndReportedWhileOthersStillDecode) {
  const std::vector<TestFrame> frames = {Smooth(30, 20, 1), Smooth(10, 10, 2)};
  std::vector<uint8_t> bytes = Encode(frames);
  // Spoil the packed body of frame 0 in the middle: the layout still holds.
  const size_t body = FrameAt(bytes, 0) + 8;
  const size_t bodyEnd = FrameAt(bytes, 1);
  // Leaves the first 2 and last 4 bytes alone, where a zlib stream keeps its header and checksum,
  // so the damage is met while unpacking. The XOR value is not zero, so each byte touched really
  // changes.
  for (size_t i = body + 2; i < bodyEnd - 4; ++i) bytes[i] ^= 0x5A;
  Zel::_CODESTREAM* s = Zel::OpenCodeStream(bytes.data(), uint32_t(bytes.size()));
  ASSERT_NE(s, nullptr);
  std::vector<uint8_t> buf(512 * 64, kFill);
  EXPECT_LT(Zel::DecodeFrame(s, buf.data(), 512, 0), 0);
  for (int y = 0; y < 64; ++y) {
    const uint8_t* row = &buf[size_t(y) * 512];
    // Only the frame's own rectangle is cleared, 120 bytes in each of 20 rows; the padding and the
    // rows below keep kFill.
    const int cleared = y < 20 ? 30 * 4 : 0;
    EXPECT_TRUE(std::all_of(row, row + cleared, [](uint8_t b) { return b == 0; })) << "row " << y;
    EXPECT_TRUE(std::all_of(row + cleared, row + 512, [](uint8_t b) { return b == kFill; })) << "row " << y;
  }
  ExpectDecodes(s, frames[1], 1, 512);
  Zel::CloseCodeStream(s);
}

TEST(Codec, BadCallsWriteNothing) {
  const std::vector<TestFrame> frames = {Smooth(30, 20, 1)};
  std::vector<uint8_t> bytes = Encode(frames);
  Zel::_CODESTREAM* s = Zel::OpenCodeStream(bytes.data(), uint32_t(bytes.size()));
  ASSERT_NE(s, nullptr);
  std::vector<uint8_t> buf(512 * 32, kFill);
  EXPECT_LT(Zel::DecodeFrame(nullptr, buf.data(), 512, 0), 0);
  EXPECT_LT(Zel::DecodeFrame(s, nullptr, 512, 0), 0);
  EXPECT_LT(Zel::DecodeFrame(s, buf.data(), 512, -1), 0);
  EXPECT_LT(Zel::DecodeFrame(s, buf.data(), 512, 1), 0);
  // One byte short of a full row of 120.
  EXPECT_LT(Zel::DecodeFrame(s, buf.data(), 30 * 4 - 1, 0), 0);
  // One look at the end covers all the refused calls, as they share the buffer.
  EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](uint8_t b) { return b == kFill; }));
  EXPECT_EQ(Zel::GetFrameCount(nullptr), 0);
  EXPECT_EQ(Zel::OpenCodeStream(nullptr, 100), nullptr);
  Zel::CloseCodeStream(s);
  EXPECT_EQ(Zel::CloseCodeStream(nullptr), 0);
}

TEST(Codec, DecoderIsCountedAndOnlyBgraOutputIsOffered) {
  // The exact values need a count of zero on entry, so a test in the same process that leaves an
  // InitDecoder unpaired would break this one.
  EXPECT_EQ(Zel::InitDecoder(), 1);
  EXPECT_EQ(Zel::InitDecoder(), 2);
  EXPECT_EQ(Zel::DecodeOptions(Zel::kOptionBgra32, true), 0);
  EXPECT_EQ(Zel::DecodeOptions(Zel::kOptionBgra32, false), -1);
  EXPECT_EQ(Zel::DecodeOptions(0x10000, true), -1);
  EXPECT_EQ(Zel::CloseDecoder(), 1);
  EXPECT_EQ(Zel::CloseDecoder(), 0);
  // An extra close stays at 0 instead of going negative.
  EXPECT_EQ(Zel::CloseDecoder(), 0);
  // Closed, the decoder still decodes: it prepares itself again.
  const std::vector<TestFrame> frames = {Smooth(9, 9, 4)};
  std::vector<uint8_t> bytes = Encode(frames);
  Zel::_CODESTREAM* s = Zel::OpenCodeStream(bytes.data(), uint32_t(bytes.size()));
  ASSERT_NE(s, nullptr);
  ExpectDecodes(s, frames[0], 0, 256);
  Zel::CloseCodeStream(s);
}

}  // namespace
