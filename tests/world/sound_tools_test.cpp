// The sound maker: notes and recipes, the samples it makes, and WAV and Ogg
// Vorbis files read back by independent readers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/soundmaker/synth.h"
#include "world/decode.h"

using namespace soundmaker;

// Follows a sound from recipe text to file. ParseSounds turns the text into shapes holding voices,
// Render mixes a shape's voices into float samples, and EncodeWav or EncodeOgg packs samples into
// bytes that the worldtest decoders read back. The expected values are worked out by hand from
// pitch, tempo and sample rate, so a wrong unit at one stage shows there.
TEST(Sounds, NotesHaveTheirPitch) {
  struct Case {
    const char* note;
    double hz;
  } cases[] = {{"A4", 440.0}, {"A5", 880.0}, {"C4", 261.626}, {"C#5", 554.365}, {"Eb3", 155.563}, {"G2", 97.999}};
  for (const Case& c : cases) {
    double hz = 0;
    ASSERT_TRUE(NoteFrequency(c.note, hz)) << c.note;
    EXPECT_NEAR(hz, c.hz, 0.01) << c.note;
  }
  // An unknown letter, a missing octave, a stray character, the octave put first and an empty name
  // are each refused.
  for (const char* bad : {"H4", "A", "A#", "Ax4", "4A", ""}) {
    double hz = 0;
    EXPECT_FALSE(NoteFrequency(bad, hz)) << bad;
  }
}

TEST(Sounds, RecipesBecomeVoices) {
  // A tone counts at and dur in seconds, notes count in beats. At 120 bpm a beat lasts 0.5 s, and
  // legato 0.5 sounds half of each note: C4 lasts 0.25 s, the two-beat chord 0.5 s.
  auto shapes = ParseSounds(
      "// two sounds\n"
      "sound a.wav rate=8000\n"
      "tone at=0.5 dur=0.25 freq=440 to=220 wave=square vol=0.3\n"
      "sound b.ogg\n"
      "notes bpm=120 at=1 legato=0.5 : C4:1 R:1 E4+G4:2\n",
      "t.snd");
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].rate, 8000);
  ASSERT_EQ(shapes[0].voices.size(), 1u);
  EXPECT_EQ(shapes[0].voices[0].wave, Wave::Square);
  EXPECT_DOUBLE_EQ(shapes[0].voices[0].to, 220);
  EXPECT_EQ(shapes[1].rate, 44100);
  ASSERT_EQ(shapes[1].voices.size(), 3u);  // the rest makes no voice, the chord two
  EXPECT_DOUBLE_EQ(shapes[1].voices[0].at, 0.5);   // beat 1 at 120 bpm
  EXPECT_DOUBLE_EQ(shapes[1].voices[0].duration, 0.25);
  EXPECT_DOUBLE_EQ(shapes[1].voices[1].at, 1.5);   // after the rest
  EXPECT_DOUBLE_EQ(shapes[1].voices[2].at, 1.5);
  EXPECT_DOUBLE_EQ(shapes[1].voices[2].duration, 0.5);
}

// Blank lines count towards the line number, and a sound without voices is reported at its own
// heading line.
TEST(Sounds, RecipeMistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"tone at=0 dur=1\n", "t.snd:1:"},
      {"sound a.mp3\n", "t.snd:1:"},
      {"sound a.wav\ntone at=0 dur=0 freq=1\n", "t.snd:2:"},
      {"sound a.wav\ntone at=0 dur=1 wave=organ\n", "t.snd:2:"},
      {"sound a.wav\n\nnotes bpm=100 : X9:1\n", "t.snd:3:"},
      {"sound a.wav\nnotes : C4:1\n", "t.snd:2:"},
      {"sound a.wav\ntone at=0 dur=1 colour=red\n", "t.snd:2:"},
      {"sound a.wav\n", "t.snd:1:"},
  };
  for (const Case& c : cases) {
    try {
      ParseSounds(c.text, "t.snd");
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SoundError& e) {
      // Searching backwards from position 0 can match only at the start, so the message must begin
      // with file and line.
      EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
    }
  }
}

TEST(Sounds, RenderPlacesTonesInTime) {
  // Without attack and release the tone has no ramps: silence up to sample 4000 (0.5 s x 8000),
  // then full volume.
  auto shapes = ParseSounds("sound a.wav rate=8000\ntone at=0.5 dur=0.25 freq=400 attack=0 release=0 vol=0.5\n", "t");
  std::vector<float> s = Render(shapes[0]);
  EXPECT_EQ(s.size(), size_t(std::ceil(0.75 * 8000)) + 1);
  double before = 0, during = 0;
  for (int i = 0; i < 4000; ++i) before = std::max(before, double(std::fabs(s[size_t(i)])));
  for (int i = 4000; i < 6000; ++i) during = std::max(during, double(std::fabs(s[size_t(i)])));
  EXPECT_EQ(before, 0.0);
  EXPECT_NEAR(during, 0.5, 0.01);
  // 400 Hz: 100 periods in the quarter second, so about 200 sign changes.
  int crossings = 0;
  // Starts at 4001 so that both samples of each pair lie inside the tone.
  for (int i = 4001; i < 6000; ++i) crossings += (s[size_t(i)] >= 0) != (s[size_t(i - 1)] >= 0);
  EXPECT_NEAR(crossings, 200, 3);

  // Loud mixes are brought down below full scale.
  auto loud = ParseSounds("sound b.wav\ntone at=0 dur=0.1 freq=100 vol=1\ntone at=0 dur=0.1 freq=100 vol=1\n", "t");
  double peak = 0;
  for (float v : Render(loud[0])) peak = std::max(peak, double(std::fabs(v)));
  EXPECT_LE(peak, 0.951);
  EXPECT_GT(peak, 0.9);
}

TEST(Sounds, WavFilesHoldTheSamples) {
  std::vector<float> in = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};
  worldtest::Wav w;
  ASSERT_TRUE(worldtest::DecodeWav(EncodeWav(in, 22050), w));
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.rate, 22050);
  EXPECT_EQ(w.bits, 16);
  // The scale is 32767 on both sides: 0.5 gives 16383.5, rounded away from zero to 16384, and 2.0
  // is clamped to 32767.
  std::vector<int16_t> want = {0, 16384, -16384, 32767, -32767, 32767};
  EXPECT_EQ(w.samples, want);
}

TEST(Sounds, OggFilesDecodeToTheTune) {
  const int rate = 44100;
  std::vector<float> in(static_cast<size_t>(rate));  // one second of 441 Hz
  // At 44100 samples a second, 441 Hz has a period of exactly 100 samples.
  for (size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 441.0 * double(i) / rate));
  std::vector<uint8_t> bytes = EncodeOgg(in, rate, 0.4);
  worldtest::Ogg ogg;
  ASSERT_TRUE(worldtest::DecodeOgg(bytes, ogg));
  EXPECT_EQ(ogg.channels, 1);
  EXPECT_EQ(ogg.rate, rate);
  EXPECT_EQ(ogg.samples.size(), in.size());
  double err = 0;
  // Vorbis is lossy, so the samples need only be close, and 1000 at each end are left out. A shift
  // of two samples would already give an error of about 0.06 and fail.
  for (size_t i = 1000; i < in.size() - 1000; ++i) err = std::max(err, double(std::fabs(ogg.samples[i] - in[i])));
  EXPECT_LT(err, 0.05);
  // This also covers the Ogg stream's serial number, which must not change from run to run.
  EXPECT_EQ(bytes, EncodeOgg(in, rate, 0.4));  // the same bytes every time
}
