// The clip parser over files put together chunk by chunk: valid clips, and a
// table of broken ones that must each be refused with their log line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/clips/clip.h"
#include "character/clips/clip_parser.h"
#include "clip_fixture.h"
#include "platform/mrxcodec/mrxcodec.h"
#include "startmenu/sheet_fixture.h"
#include "tools/clipmaker/clip_file.h"

using clipfile::AppendChunk;
using clipfile::Sequence;
using namespace clip_test;

namespace {

// Takes ownership of the parsed clip; null means the parser refused the bytes. `limit` is the
// number of sequences after which the parse stops.
std::unique_ptr<cClip> Parse(const std::string& bytes, int limit = 16) {
  return std::unique_ptr<cClip>(
      Zel::Parser::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), limit));
}

// Chunks of one sequence in the writer's order, with its frames' code stream.
std::string SequenceChunks(const Sequence& s) {
  std::string out;
  // SEQU needs no payload: it opens the next sequence, and the chunks after it belong to that one
  // until another SEQU comes.
  AppendChunk(out, "SEQU", "");
  // The boxes must stand before the frames, since the parser checks the code stream against them.
  AppendChunk(out, "bbox", clipfile::BoxesPayload(s));
  AppendChunk(out, "pivt", clipfile::PivotsPayload(s));
  AppendChunk(out, "data", clipfile::StreamPayload(s));
  return out;
}

// Values the parser must refuse, such as 7 directions or a rate of 0, go through here as well, so
// the broken clips differ from valid ones in that value alone.
std::string Header(int directions = 16, int fps = 8) {
  std::string out;
  AppendChunk(out, "ZEL ", clipfile::HeaderPayload("anna", "waitstand", "", directions, fps));
  return out;
}

// Repeats one entry n times. Seventeen copies still name a single sound on a single frame, so only
// their number can be at fault.
std::string Entries(int n, int frame, int value) {
  std::vector<std::pair<int, int>> e(n, {frame, value});
  return clipfile::SoundsPayload(e);
}

// Seeds and pivots come from PatternSequence: frame i has seed i and pivot (i, i + 1). A pivot
// read back as 0 where i is above 0 was therefore not filled from the file.
Sequence Frames(int n, int w = 12, int h = 20) {
  return PatternSequence(std::vector<std::pair<int, int>>(n, {w, h}), 0);
}

// A whole round trip from writer to parser. Sequence 4 gets data unlike its neighbours', so a
// value taken from the wrong sequence or frame shows.
TEST(ClipParser, ReadsEveryDirectionWithBoxesPivotsSoundsAndTexts) {
  clipfile::Clip c = PatternClip("hero", "gostand", "Book", 16, 16, 3, 12, 20, 10);
  // The seed 401 is what PatternClip gives this place anyway (4 * 100 + 1); size and pivot are
  // what change.
  c.sequences[4].frames[1] = PatternFrame(30, 7, 401, 15, 6);
  c.sequences[4].sounds = {{0, 22}, {2, 6}};
  c.sequences[4].offsets = {{1, -3, 4}};
  auto clip = Parse(clipfile::WriteClip(c));
  ASSERT_NE(clip, nullptr);
  EXPECT_STREQ(clip->GetName(), "hero");
  EXPECT_STREQ(clip->GetVariant(), "gostand");
  EXPECT_STREQ(clip->GetSuffix(), "Book");
  EXPECT_EQ(clip->GetFps(), 10);
  // The mask has one bit for each sequence, so sixteen of them give 0xFFFF.
  EXPECT_EQ(clip->GetMask(), 0xFFFF);
  EXPECT_EQ(clip->GetSequenceCount(), 16);
  EXPECT_EQ(clip->GetSequence(-1), nullptr);
  EXPECT_EQ(clip->GetSequence(16), nullptr);
  const ClipSequence* s = clip->GetSequence(4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetFrameCount(), 3);
  const ClipRect r = s->GetRect(1);
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.y1, 0);
  // The far edges equal the width and height, so x2 and y2 lie one past the last pixel.
  EXPECT_EQ(r.x2, 30);
  EXPECT_EQ(r.y2, 7);
  EXPECT_EQ(r.width, 30);
  EXPECT_EQ(r.height, 7);
  EXPECT_EQ(s->GetPivot(1).x, 15);
  EXPECT_EQ(s->GetPivot(1).y, 6);
  EXPECT_EQ(s->GetSoundAt(0), 22);
  // A frame without a sound and a frame out of range both answer -1, so a caller can ask without
  // checking the frame first.
  EXPECT_EQ(s->GetSoundAt(1), -1);
  EXPECT_EQ(s->GetSoundAt(2), 6);
  EXPECT_EQ(s->GetSoundAt(3), -1);
  EXPECT_EQ(s->GetSoundAt(-1), -1);
  EXPECT_EQ(s->GetOffsetAt(1).x, -3);
  EXPECT_EQ(s->GetOffsetAt(1).y, 4);
  // A frame without an offset answers (0, 0), unlike the -1 of the sounds.
  EXPECT_EQ(s->GetOffsetAt(0).x, 0);
  // The frames decode from the sequence's own stream.
  std::vector<uint32_t> buf(128 * 128);
  // 512 is the pitch in bytes of the 128-pixel-wide buffer, and 1 the frame, whose 30 x 7 pixels
  // fit well inside it.
  ASSERT_EQ(Zel::DecodeFrame(s->GetCodeStream(), buf.data(), 512, 1), 0);
  EXPECT_TRUE(HoldsPattern(buf.data(), 512, 30, 7, 401));
}

// The header decides the sequences: 8 directions give 0..11, of which 8..11
// stay without frames; a parse that stops early keeps what the header gave.
TEST(ClipParser, TheHeaderDecidesWhichSequencesAClipHas) {
  auto eight = Parse(clipfile::WriteClip(PatternClip("a", "b", "", 8, 8, 2)));
  ASSERT_NE(eight, nullptr);
  // Twelve bits for sequences 0..11, although the file holds only eight.
  EXPECT_EQ(eight->GetMask(), 0x0FFF);
  EXPECT_EQ(eight->GetSequenceCount(), 12);
  for (int d = 8; d < 12; ++d) {
    // An empty sequence is an object with no frames and no stream, while an index past the clip's
    // sequences gives null. Callers have to tell the two apart.
    ASSERT_NE(eight->GetSequence(d), nullptr) << d;
    EXPECT_EQ(eight->GetSequence(d)->GetFrameCount(), 0) << d;
    EXPECT_EQ(eight->GetSequence(d)->GetCodeStream(), nullptr) << d;
  }
  EXPECT_EQ(eight->GetSequence(12), nullptr);

  // A limit of eight stops at the ninth sequence.
  auto limited = Parse(clipfile::WriteClip(PatternClip("a", "b", "", 16, 16, 2)), 8);
  // Reaching the limit is a success. Sequence 7 is the last one filled, and 8 exists by the header
  // but has no stream.
  ASSERT_NE(limited, nullptr);
  EXPECT_EQ(limited->GetMask(), 0xFFFF);
  EXPECT_EQ(limited->GetSequence(7)->GetFrameCount(), 2);
  EXPECT_EQ(limited->GetSequence(8)->GetCodeStream(), nullptr);

  // A file that ends early: fewer than 8 bytes left is no chunk and no fault.
  std::string bytes = Header();
  // Five whole sequences fill 0..4; the three stray bytes after them are too few for a tag and a
  // size.
  for (int d = 0; d < 5; ++d) bytes += SequenceChunks(Frames(2));
  bytes += "SEQ";
  auto early = Parse(bytes);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->GetMask(), 0xFFFF);
  EXPECT_EQ(early->GetSequenceCount(), 16);
  EXPECT_NE(early->GetSequence(4)->GetCodeStream(), nullptr);
  EXPECT_EQ(early->GetSequence(5)->GetFrameCount(), 0);

  // A header alone is a clip whose sequences are all empty.
  auto headerOnly = Parse(Header());
  ASSERT_NE(headerOnly, nullptr);
  EXPECT_EQ(headerOnly->GetSequenceCount(), 16);
}

// Boxes and pivots come in either order; the boxes decide the frame count.
TEST(ClipParser, PivotsMayComeBeforeTheBoxes) {
  Sequence s = Frames(3, 14, 9);
  // The pattern would give 2 here, so reading 7 proves the pivot came from this chunk.
  s.frames[2].pivotX = 7;
  std::string bytes = Header();
  AppendChunk(bytes, "SEQU", "");
  AppendChunk(bytes, "pivt", clipfile::PivotsPayload(s));
  // The pivots alone give the parser a frame count, so a sound on frame 2 of three is accepted
  // before the boxes. With neither pivots nor boxes ahead of it a sound chunk is refused, as the
  // table below shows.
  AppendChunk(bytes, "snd ", Entries(1, 2, 6));
  AppendChunk(bytes, "bbox", clipfile::BoxesPayload(s));
  AppendChunk(bytes, "data", clipfile::StreamPayload(s));
  auto clip = Parse(bytes);
  ASSERT_NE(clip, nullptr);
  const ClipSequence* q = clip->GetSequence(0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetFrameCount(), 3);
  EXPECT_EQ(q->GetRect(2).width, 14);
  EXPECT_EQ(q->GetPivot(2).x, 7);
  EXPECT_EQ(q->GetSoundAt(2), 6);
  EXPECT_NE(q->GetCodeStream(), nullptr);

  // Fewer pivots than boxes: the boxes' count holds and the rest stay (0, 0).
  std::string shortPivots = Header();
  AppendChunk(shortPivots, "SEQU", "");
  // Two pivots set a count of 2 at first, which the three boxes then replace.
  AppendChunk(shortPivots, "pivt", clipfile::PivotsPayload(Frames(2)));
  AppendChunk(shortPivots, "bbox", clipfile::BoxesPayload(s));
  AppendChunk(shortPivots, "data", clipfile::StreamPayload(s));
  clip = Parse(shortPivots);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetSequence(0)->GetFrameCount(), 3);
  // The pattern's own pivot for frame 2 has x = 2, so 0 means that no entry was read for it.
  EXPECT_EQ(clip->GetSequence(0)->GetPivot(2).x, 0);
}

TEST(ClipParser, UnknownChunksAreSkippedWhereverTheyStand) {
  // Unknown chunks stand before the header, between header and sequence, inside the sequence and
  // after its frames. One of them is empty.
  std::string bytes;
  AppendChunk(bytes, "act ", "anything");
  bytes += Header();
  // With a payload of 5 bytes the next chunk starts at no round offset, so the skip has to follow
  // the chunk's own size.
  AppendChunk(bytes, "xyz1", std::string(5, 'q'));
  AppendChunk(bytes, "SEQU", "payload is ignored");
  AppendChunk(bytes, "bbox", clipfile::BoxesPayload(Frames(2)));
  AppendChunk(bytes, "act ", "");
  AppendChunk(bytes, "pivt", clipfile::PivotsPayload(Frames(2)));
  AppendChunk(bytes, "data", clipfile::StreamPayload(Frames(2)));
  AppendChunk(bytes, "act ", "zz");
  auto clip = Parse(bytes);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetSequence(0)->GetFrameCount(), 2);
  EXPECT_NE(clip->GetSequence(0)->GetCodeStream(), nullptr);
  // Neither the payload on SEQU nor the unknown chunks may open a further sequence.
  EXPECT_EQ(clip->GetSequence(1)->GetFrameCount(), 0);
}

TEST(ClipParser, HeaderTextsAreCutTo31CharactersAndALongerHeaderIsRead) {
  // The texts are fields of 32 bytes, the name at 0 and the variant at 32. Byte 96 takes the
  // direction count and byte 97 the frame rate.
  std::string payload(104, '\0');
  // The name fills its field to the last byte and the variant follows at once, so a read that
  // relied on a terminator would run on into "var".
  std::fill(payload.begin(), payload.begin() + 32, 'n');  // no terminator
  payload.replace(32, 3, "var");
  payload[96] = 16;
  payload[97] = 12;
  payload += "extra bytes after the header";
  std::string bytes;
  AppendChunk(bytes, "ZEL ", payload);
  bytes += SequenceChunks(Frames(1));
  auto clip = Parse(bytes);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(std::string(clip->GetName()), std::string(31, 'n'));
  EXPECT_STREQ(clip->GetVariant(), "var");
  EXPECT_STREQ(clip->GetSuffix(), "");
  EXPECT_EQ(clip->GetFps(), 12);
}

TEST(ClipParser, AShortPivotChunkWarnsAndKeepsTheFrameCount) {
  // The capture has to exist before the parse, or the warning would be missed.
  sheet_test::LogCapture log;
  Sequence twelve = Frames(12);
  Sequence ten = Frames(10);
  // Pivots 50..59 can't be mistaken for the pattern's 0..9, so frame 9 must read 59.
  for (int i = 0; i < 10; ++i) ten.frames[i].pivotX = 50 + i;
  std::string bytes = Header();
  AppendChunk(bytes, "SEQU", "");
  AppendChunk(bytes, "bbox", clipfile::BoxesPayload(twelve));
  AppendChunk(bytes, "pivt", clipfile::PivotsPayload(ten));
  AppendChunk(bytes, "data", clipfile::StreamPayload(twelve));
  auto clip = Parse(bytes);
  ASSERT_NE(clip, nullptr);
  // Too few pivots after the boxes bring one warning but no refusal; frames 10 and 11 keep (0, 0).
  EXPECT_EQ(log.Count(XmlText("[Zel::Parser] Boundary chunk size mismatch")), 1);
  const ClipSequence* s = clip->GetSequence(0);
  EXPECT_EQ(s->GetFrameCount(), 12);
  EXPECT_EQ(s->GetPivot(9).x, 59);
  EXPECT_EQ(s->GetPivot(10).x, 0);
  EXPECT_EQ(s->GetPivot(11).x, 0);
}

TEST(ClipParser, ThreeSoundsShareTheSlotsAndARepeatedIdReusesItsSlot) {
  Sequence s = Frames(5);
  // Five entries with only three different ids. Slots go by id, so 5 on frame 3 shares the slot of
  // frame 0; a fourth id would be refused.
  s.sounds = {{0, 5}, {1, 6}, {2, 7}, {3, 5}, {4, 7}};
  std::string bytes = Header();
  AppendChunk(bytes, "SEQU", "");
  AppendChunk(bytes, "bbox", clipfile::BoxesPayload(s));
  AppendChunk(bytes, "snd ", clipfile::SoundsPayload(s.sounds));
  AppendChunk(bytes, "data", clipfile::StreamPayload(s));
  auto clip = Parse(bytes);
  ASSERT_NE(clip, nullptr);
  const int expected[] = {5, 6, 7, 5, 7};
  for (int f = 0; f < 5; ++f) EXPECT_EQ(clip->GetSequence(0)->GetSoundAt(f), expected[f]) << f;
}

TEST(ClipParser, CodeStreamsOutliveTheFileImage) {
  // The header promises 16 sequences and the file holds two, which is enough for a valid clip.
  const clipfile::Clip c = PatternClip("a", "b", "", 16, 2, 3);
  // The image lives on the heap so that it can be freed before the frames are decoded. A stream
  // that still pointed into it would then read freed memory.
  auto bytes = std::make_unique<std::string>(clipfile::WriteClip(c));
  auto clip = Parse(*bytes);
  bytes.reset();  // the cache frees the file right after the parse
  ASSERT_NE(clip, nullptr);
  std::vector<uint32_t> buf(128 * 128);
  ASSERT_EQ(Zel::DecodeFrame(clip->GetSequence(1)->GetCodeStream(), buf.data(), 512, 2), 0);
  // Sequence 1, frame 2 has the seed 1 * 100 + 2 = 102.
  EXPECT_TRUE(HoldsPattern(buf.data(), 512, 12, 20, 102));
}

// ---- broken clips --------------------------------------------------------------

struct Broken {
  // Also the source of the test's name, so it must stay unique after its spaces and signs have
  // turned into underscores.
  const char* what;
  // A function, so that the bytes are built when the test runs and not while the table is being
  // initialised.
  std::function<std::string()> bytes;
  const char* log;  // the line the refusal writes; "" for a refusal without one
  bool refusedAtEight = true;  // the parse of the first eight sequences fails too
};

// Opens sequence 0 and leaves its chunks to the callback, which gets the frames to build them
// from. With the usual three frames the valid indexes are 0..2.
std::string WithSequence(const std::function<void(std::string&, const Sequence&)>& chunks, int frames = 3) {
  std::string bytes = Header();
  AppendChunk(bytes, "SEQU", "");
  chunks(bytes, Frames(frames));
  return bytes;
}

// Places the chunks under test between matching boxes and frames, so the refusal must come from
// what `more` adds.
std::string BoxesThen(const std::function<void(std::string&, const Sequence&)>& more) {
  return WithSequence([&](std::string& b, const Sequence& s) {
    AppendChunk(b, "bbox", clipfile::BoxesPayload(s));
    more(b, s);
    AppendChunk(b, "data", clipfile::StreamPayload(s));
  });
}

// The log texts stand here unescaped; the test escapes them before it searches. Where a row gives
// an empty text, only the refusal itself is checked.
const Broken kBroken[] = {
    {"stream header shorter than 104 bytes",
     [] {
       // Keeps 50 of the header's bytes. The chunk's size agrees with them, so it is the header
       // that is too short and not the file.
       std::string b;
       AppendChunk(b, "ZEL ", clipfile::HeaderPayload("a", "b", "", 16, 8).substr(0, 50));
       return b + SequenceChunks(Frames(1));
     },
     "Zel::Parser: Corrupted stream header -> Invalid size"},
    {"frame rate 0", [] { return Header(16, 0) + SequenceChunks(Frames(1)); },
     "Zel::Parser: Corrupted stream header -> Invalid frame rate"},
    {"negative frame rate", [] { return Header(16, -4) + SequenceChunks(Frames(1)); },
     "Zel::Parser: Corrupted stream header -> Invalid frame rate"},
    {"direction count 7", [] { return Header(7) + SequenceChunks(Frames(1)); }, "[Zel::Parser] Invalid sequence chunk."},
    {"no stream header", [] { return SequenceChunks(Frames(1)); }, "[Zel::Parser] Invalid sequence chunk."},
    {"thirteenth sequence of an eight-direction clip",
     [] {
       // Twelve frameless sequences use up 0..11, all that eight directions allow.
       std::string b = Header(8);
       for (int d = 0; d < 12; ++d) {
         AppendChunk(b, "SEQU", "");
         AppendChunk(b, "act ", "");
       }
       // A SEQU chunk by hand: the tag and a size of zero. It would be sequence 12, but a parse
       // limited to eight ends before it and succeeds, hence the false below.
       return b + "SEQU" + std::string(4, '\0');
     },
     "[Zel::Parser] Invalid sequence chunk.", false},
    {"second header after a sequence",
     [] { return Header() + SequenceChunks(Frames(1)) + Header(); },
     "Zel::Parser: Misplaced chunk -> Stream header unexpected"},
    {"boxes before any sequence",
     [] {
       std::string b = Header();
       AppendChunk(b, "bbox", clipfile::BoxesPayload(Frames(2)));
       return b + SequenceChunks(Frames(2));
     },
     "Zel::Parser: Misplaced chunk -> Boundary information"},
    {"pivots and no boxes before the frames",
     [] {
       // The pivots give a frame count, so the code stream is not reported as misplaced here. It
       // fails one step later, when it is compared with boxes that never came.
       return WithSequence([](std::string& b, const Sequence& s) {
         AppendChunk(b, "pivt", clipfile::PivotsPayload(s));
         AppendChunk(b, "data", clipfile::StreamPayload(s));
       });
     },
     "[Zel::Parser] Code stream does not match the boundary information."},
    {"second box chunk of more frames",
     [] {
       // The sequence already has its three boxes; a second set may not replace them.
       return BoxesThen([](std::string& b, const Sequence&) { AppendChunk(b, "bbox", clipfile::BoxesPayload(Frames(40))); });
     },
     "Zel::Parser: Misplaced chunk -> Boundary information"},
    {"boxes of more than 512 frames",
     [] {
       // A box takes two bytes, so 1026 bytes are 513 boxes, one more than allowed.
       return WithSequence([](std::string& b, const Sequence&) { AppendChunk(b, "bbox", std::string(1026, '\x05')); });
     },
     "Zel::Parser: Corrupted boundary chunk -> Invalid size"},
    {"boxes of no frame",
     [] { return WithSequence([](std::string& b, const Sequence&) { AppendChunk(b, "bbox", "\x05"); }); },
     "Zel::Parser: Corrupted boundary chunk -> Invalid size"},
    {"pivots of more than 512 frames",
     [] { return BoxesThen([](std::string& b, const Sequence&) { AppendChunk(b, "pivt", std::string(1026, '\x01')); }); },
     "Zel::Parser: Corrupted boundary chunk -> Invalid size"},
    {"sounds before the boxes",
     [] {
       // Here no pivots come first, so the parser has no frame count to check the sound's frame
       // against.
       return WithSequence([](std::string& b, const Sequence& s) {
         AppendChunk(b, "snd ", Entries(1, 0, 6));
         AppendChunk(b, "bbox", clipfile::BoxesPayload(s));
         AppendChunk(b, "data", clipfile::StreamPayload(s));
       });
     },
     "Zel::Parser: Misplaced chunk -> Sound meta information"},
    {"sounds outside a sequence",
     [] {
       std::string b = Header();
       AppendChunk(b, "snd ", Entries(1, 0, 6));
       return b;
     },
     "Zel::Parser: Misplaced chunk -> Sound meta information"},
    {"seventeen sounds",
     [] { return BoxesThen([](std::string& b, const Sequence&) { AppendChunk(b, "snd ", Entries(17, 0, 6)); }); },
     "Zel::Parser: Corrupted sound chunk -> Invalid size"},
    {"sound on the frame after the last",
     [] { return BoxesThen([](std::string& b, const Sequence&) { AppendChunk(b, "snd ", Entries(1, 3, 6)); }); },
     "Zel::Parser: Corrupted sound chunk -> Invalid index"},
    {"sound on frame -1",
     [] { return BoxesThen([](std::string& b, const Sequence&) { AppendChunk(b, "snd ", Entries(1, -1, 6)); }); },
     "Zel::Parser: Corrupted sound chunk -> Invalid index"},
    {"fourth different sound",
     [] {
       return BoxesThen([](std::string& b, const Sequence&) {
         // Ids 1, 2 and 3 take the three slots and 4 finds none. Its frame 0 is valid, so the id
         // is the only fault, though the log speaks of an index.
         AppendChunk(b, "snd ", clipfile::SoundsPayload({{0, 1}, {1, 2}, {2, 3}, {0, 4}}));
       });
     },
     "Zel::Parser: Corrupted sound chunk -> Invalid index"},
    {"offsets before the boxes",
     [] {
       // The same order as with the sounds, but a bad offset chunk is refused without a log line.
       return WithSequence([](std::string& b, const Sequence& s) {
         AppendChunk(b, "pofs", clipfile::OffsetsPayload({{0, 1, 1}}));
         AppendChunk(b, "bbox", clipfile::BoxesPayload(s));
         AppendChunk(b, "data", clipfile::StreamPayload(s));
       });
     },
     ""},
    {"offset on the frame after the last",
     [] { return BoxesThen([](std::string& b, const Sequence&) { AppendChunk(b, "pofs", clipfile::OffsetsPayload({{3, 1, 1}})); }); },
     ""},
    {"seventeen offsets",
     [] {
       return BoxesThen([](std::string& b, const Sequence&) {
         // The seventeen offsets are equal and on a valid frame, so only their number is wrong.
         AppendChunk(b, "pofs", clipfile::OffsetsPayload(std::vector<clipfile::Offset>(17, {0, 1, 1})));
       });
     },
     ""},
    {"four different offsets",
     [] {
       return BoxesThen([](std::string& b, const Sequence&) {
         // Offsets share three slots as the sounds do: a fourth different pair is refused even on
         // a frame already used.
         AppendChunk(b, "pofs", clipfile::OffsetsPayload({{0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {0, 4, 4}}));
       });
     },
     ""},
    {"frames before the boxes",
     [] { return WithSequence([](std::string& b, const Sequence& s) { AppendChunk(b, "data", clipfile::StreamPayload(s)); }); },
     "[Zel::Parser] Misplaced chunk. Code stream unexpected."},
    {"frames before any sequence",
     [] {
       std::string b = Header();
       AppendChunk(b, "data", clipfile::StreamPayload(Frames(1)));
       return b;
     },
     "[Zel::Parser] Misplaced chunk. Code stream unexpected."},
    {"second frame chunk in one sequence",
     [] {
       // The first frame chunk completes the sequence. Without a new SEQU there is no place for
       // another stream, even one that matches the boxes.
       std::string b = Header() + SequenceChunks(Frames(2));
       AppendChunk(b, "data", clipfile::StreamPayload(Frames(2)));
       return b;
     },
     "[Zel::Parser] Misplaced chunk. Code stream unexpected."},
    {"more frames than boxes",
     [] {
       return WithSequence([](std::string& b, const Sequence& s) {
         AppendChunk(b, "bbox", clipfile::BoxesPayload(s));
         // Four frames in the stream against three boxes.
         AppendChunk(b, "data", clipfile::StreamPayload(Frames(4)));
       });
     },
     "[Zel::Parser] Code stream does not match the boundary information."},
    {"frames larger than their boxes",
     [] {
       return WithSequence([](std::string& b, const Sequence& s) {
         AppendChunk(b, "bbox", clipfile::BoxesPayload(s));
         // The count of three agrees this time, so the parser has to compare the sizes too: 200 x
         // 120 against boxes of 12 x 20.
         AppendChunk(b, "data", clipfile::StreamPayload(Frames(3, 200, 120)));
       });
     },
     "[Zel::Parser] Code stream does not match the boundary information."},
    {"frames that are no code stream",
     [] {
       return WithSequence([](std::string& b, const Sequence& s) {
         AppendChunk(b, "bbox", clipfile::BoxesPayload(s));
         // The chunk itself is well formed and in its place; only its contents fail.
         AppendChunk(b, "data", std::string(64, 'x'));
       });
     },
     ""},
    {"unknown chunk running past the end",
     [] {
       std::string b = Header() + SequenceChunks(Frames(1));
       AppendChunk(b, "zzzz", "1234");
       // The size still says 4 with three bytes left. Even a chunk that would be skipped must lie
       // wholly inside the file.
       b.resize(b.size() - 1);
       return b;
     },
     "Zel::Parser: Corrupted chunk -> Invalid size"},
    {"frame chunk cut short",
     [] {
       std::string b = Header() + SequenceChunks(Frames(2));
       // The frame chunk comes last, so the cut falls in its payload and the chunk's size points
       // past the end.
       b.resize(b.size() - 10);
       return b;
     },
     "Zel::Parser: Corrupted chunk -> Invalid size"},
};

// GoogleTest finds this by the argument's type and names the row in a failure; otherwise it would
// print the struct as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class BrokenClip : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenClip, IsRefusedWithItsLogLine) {
  // Lives through both parses, so the log has to be counted before the second one, which may write
  // the same line again.
  sheet_test::LogCapture log;
  const std::string bytes = GetParam().bytes();
  EXPECT_EQ(Parse(bytes, 16), nullptr);
  if (*GetParam().log) {
    EXPECT_EQ(log.Count(XmlText(GetParam().log)), 1) << log.Text();
  }
  // The cache's second try, on the first eight directions, fails as well,
  // unless the fault lies past them.
  if (GetParam().refusedAtEight) EXPECT_EQ(Parse(bytes, 8), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenClip, ::testing::ValuesIn(kBroken), [](const auto& info) {
  // GoogleTest allows only letters, digits and underscores in these names: "sound on frame -1"
  // becomes "sound_on_frame__1". The cast below is needed because isalnum is undefined for
  // negative values.
  std::string n = info.param.what;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
