// Video into an engine texture on the off-screen OpenGL context, through the
// renderer's OpenVideo and the iVideo interface.
#include <gtest/gtest.h>

#include <fstream>

#include "engine_fixture.h"
#include "video.h"
#include "video_fixture.h"

using namespace videotest;
using enginetest::EngineTest;

namespace {

constexpr double kLoss = 6.0;  // see player_test.cpp

// Gives access to Player(), through which FrameAt sees which frame has arrived. The result is null
// if the object is not a cVideo.
quillonu::cVideo* AsVideo(iVideo* v) { return dynamic_cast<quillonu::cVideo*>(v); }

// The texture's texels, B, G, R, A bytes, rows `pitch` apart.
std::vector<uint8_t> Texels(iTexture* texture, int* pitch) {
  const auto* bits = static_cast<const uint8_t*>(texture->Lock(nullptr, D3DLOCK_READONLY));
  // On a failed lock the pitch stays unset, so callers check that the result is not empty before
  // they use it.
  if (!bits) return {};
  *pitch = texture->GetPitch();
  // Copies whole rows including any padding, so a texel has to be addressed through the pitch and
  // not the width. The copy is made before Unlock, after which the locked pointer may no longer be
  // read.
  std::vector<uint8_t> out(bits, bits + size_t(*pitch) * texture->GetHeight());
  texture->Unlock();
  return out;
}

// Waits for the frame at `seconds` to arrive and copies it into the texture.
iTexture* FrameAt(iVideo* video, double seconds) {
  quillonu::cVideo* v = AsVideo(video);
  // Both conditions are needed: a frame still waiting from an earlier position also counts as new,
  // and only its time tells it from the wanted one. EXPECT is used because ASSERT cannot leave a
  // function that returns a value; after a timeout the texture comes back all the same and the
  // pixel checks fail.
  EXPECT_TRUE(WaitFor([&] {
    return v->Player().HasNewFrame() && std::abs(v->Player().ShownFramePts() - seconds) < 1e-3;
  }));
  return video->GetFrameTexture();
}

// Widens each char on its own, which is correct for ASCII paths only.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

class VideoTexture : public EngineTest {};

TEST_F(VideoTexture, BeforePlayTheTextureKeepsItsFirstContents) {
  iVideo* video = renderer->OpenVideo(U16(CountingVideo()).c_str());
  ASSERT_NE(video, nullptr);
  iTexture* texture = video->GetFrameTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 64u);
  EXPECT_EQ(texture->GetHeight(), 48u);
  EXPECT_EQ(texture->GetFormat(), D3DFMT_A8R8G8B8);
  // The interface counts in milliseconds: 30 frames of 100 ms make 3000.
  EXPECT_EQ(video->GetDuration(), 3000);
  EXPECT_EQ(video->GetPosition(), 0);
  EXPECT_FALSE(video->IsPlaying());
  int pitch = 0;
  std::vector<uint8_t> texels = Texels(texture, &pitch);
  ASSERT_FALSE(texels.empty());
  // All four channels are zero, alpha too, so the texture is fully transparent until the first
  // frame is copied in.
  EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](uint8_t b) { return b == 0; }));
  // Asking again hands back the same texture object, so a caller may keep the pointer while the
  // video lives.
  EXPECT_EQ(video->GetFrameTexture(), texture);
  delete video;
}

class VideoTextureFrame : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(VideoTextureFrame, HoldsTheFrameItWasMadeFrom) {
  const int n = GetParam();
  iVideo* video = renderer->OpenVideo(U16(CountingVideo()).c_str());
  ASSERT_NE(video, nullptr);
  // Pausing a video that never played cues its first frame. That is why n = 0 needs no seek below.
  EXPECT_TRUE(video->Pause());
  // Frame n starts at n * 100 ms: frame 7 is sought at 700 and awaited at 0.7 s.
  if (n > 0) EXPECT_TRUE(video->SetPosition(unsigned(n * 100)));
  iTexture* texture = FrameAt(video, n * 0.1);
  int pitch = 0;
  std::vector<uint8_t> texels = Texels(texture, &pitch);
  ASSERT_FALSE(texels.empty());
  // First the picture has to be closer to frame n than to any other counting frame, then close
  // enough in itself. A badly damaged picture could pass the first check alone.
  EXPECT_EQ(NearestFrame(texels.data(), pitch, CountingFrames()), n);
  EXPECT_LT(MeanDifference(texels.data(), pitch, CountingFrames()[size_t(n)]), kLoss);
  // Alpha is the fourth byte of each B, G, R, A texel, hence the start at 3 and the step of 4. The
  // video has no alpha, so each texel has to turn from the initial 0 to opaque 255.
  for (size_t i = 3; i < texels.size(); i += 4) ASSERT_EQ(texels[i], 255) << "alpha of texel " << i / 4;
  EXPECT_EQ(video->GetPosition(), n * 100);
  EXPECT_FALSE(video->IsPlaying());
  delete video;
}

INSTANTIATE_TEST_SUITE_P(Frames, VideoTextureFrame, ::testing::Values(0, 7, 12, 15, 29));

TEST_F(VideoTexture, PlaysToTheEndAndTheLastFrameDraws) {
  iVideo* video = renderer->OpenVideo(U16(CountingVideo()).c_str());
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(video->Play());
  EXPECT_TRUE(video->IsPlaying());
  iTexture* texture = nullptr;
  // As a game loop does: the newest frame every pass until the video ends.
  ASSERT_TRUE(WaitFor([&] {
    // Copies whatever frame is newest; frames that came and went between two passes are simply
    // skipped.
    texture = video->GetFrameTexture();
    return !video->IsPlaying();
  }));
  // The end position is the full duration, not the 2900 ms at which the last frame starts.
  EXPECT_EQ(video->GetPosition(), 3000);
  EXPECT_EQ(video->GetPosition(), video->GetDuration());
  // The last frame may arrive between the final copy in the loop and the end of playing, so it is
  // fetched once more.
  texture = video->GetFrameTexture();
  int pitch = 0;
  std::vector<uint8_t> texels = Texels(texture, &pitch);
  ASSERT_FALSE(texels.empty());
  EXPECT_EQ(NearestFrame(texels.data(), pitch, CountingFrames()), 29);

  // The frame texture draws like any texture: the white square of frame 29
  // stands at x = 33..52, y = 12..31 and the blue bar at 40..59, 36..43.
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::Replace);
    renderer->SetTexture(texture);
    renderer->DrawTexture(nullptr, nullptr);
  });
  // Both points lie inside their shapes and away from the edges, where lossy coding mixes
  // neighbouring colours. The tolerances allow for the remaining loss; 0xFF0000FF is opaque blue
  // in A, R, G, B order.
  EXPECT_TRUE(enginetest::Near(Pixel(42, 20), 0xFFFFFFFFu, 12)) << enginetest::Hex(Pixel(42, 20));
  EXPECT_TRUE(enginetest::Near(Pixel(50, 40), 0xFF0000FFu, 16)) << enginetest::Hex(Pixel(50, 40));
  delete video;
}

TEST_F(VideoTexture, PauseHoldsThePositionAndSeekingShowsTheNewFrame) {
  iVideo* video = renderer->OpenVideo(U16(CountingVideo()).c_str());
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(video->Play());
  ASSERT_TRUE(WaitFor([&] {
    video->GetFrameTexture();
    return video->GetPosition() >= 400;
  }));
  ASSERT_TRUE(video->Pause());
  EXPECT_FALSE(video->IsPlaying());
  const int held = video->GetPosition();
  // 200 ms are two frame times, long enough for a clock that still runs to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(video->GetPosition(), held);

  ASSERT_TRUE(video->SetPosition(2200));
  // The new position is reported at once, before the frame for it has been decoded; FrameAt then
  // waits for the picture.
  EXPECT_EQ(video->GetPosition(), 2200);
  iTexture* texture = FrameAt(video, 2.2);
  int pitch = 0;
  std::vector<uint8_t> texels = Texels(texture, &pitch);
  ASSERT_FALSE(texels.empty());
  EXPECT_EQ(NearestFrame(texels.data(), pitch, CountingFrames()), 22);
  delete video;
}

struct AlphaCase {
  const char* name;
  const char* file;
  videokit::VideoSettings settings;
  bool keepsAlpha;     // the decoded alpha is the source's
  bool exact;          // lossless
  bool straightColor;  // colours stored without laying them over black
};

class VideoTextureAlpha : public EngineTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(VideoTextureAlpha, IsKeptOnlyWhereTheVideoHasIt) {
  const AlphaCase& c = GetParam();
  // The file name stands for the settings, so each case needs its own name or it could get a file
  // made for another.
  const std::string path = WriteOnce(c.file, AlphaFrames(), c.settings);
  iVideo* video = renderer->OpenVideo(U16(path).c_str());
  ASSERT_NE(video, nullptr);
  // Cues the first frame without starting the clock, so the picture at 0.0 stays in place.
  video->Pause();
  iTexture* texture = FrameAt(video, 0.0);
  int pitch = 0;
  std::vector<uint8_t> texels = Texels(texture, &pitch);
  ASSERT_FALSE(texels.empty());
  const videokit::Frame& source = AlphaFrames()[0];
  // Opaque, half-transparent and fully transparent parts, away from edges.
  for (int x : {6, 20, 28}) {
    uint8_t want[4];
    // Fills want with the B, G, R, A bytes expected from the source texel, with the colour either
    // as stored or laid over black.
    ExpectedBgra(source, x, 8, c.straightColor, want);
    // A format without alpha has to read as opaque, whatever alpha the source had.
    if (!c.keepsAlpha) want[3] = 255;
    // Row 8, column x. With a pitch of 256, x = 20 lies at 8 * 256 + 20 * 4 = 2128.
    const uint8_t* got = &texels[size_t(8) * pitch + size_t(x) * 4];
    const int tolerance = c.exact ? 0 : 8;
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_NEAR(got[ch], want[ch], tolerance) << "x " << x << " channel " << ch;
    // Alpha has no tolerance even in the lossy case: it is either the constant 255 or a lossless
    // copy.
    EXPECT_EQ(got[3], want[3]) << "alpha at x " << x;
  }
  delete video;
}

// The third case separates the flags: its colours are exact and straight although the alpha is
// lost, so colour may not be laid over black just because alpha is missing.
INSTANTIATE_TEST_SUITE_P(
    Formats, VideoTextureAlpha,
    ::testing::Values(AlphaCase{"mpeg4OverBlack", "alpha.mkv", {25, "mpeg4", "yuv420p", 2, 12}, false, false, false},
                      AlphaCase{"losslessWithAlpha", "alpha.avi", {25, "ffv1", "bgra", 2, 12}, true, true, true},
                      AlphaCase{"rawWithoutAlpha", "alpha.nut", {25, "rawvideo", "bgr0", 2, 12}, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadVideo {
  const char* name;
  std::function<std::string()> make;
  const char* text;
};

class VideoTextureBadFile : public EngineTest, public ::testing::WithParamInterface<BadVideo> {};

TEST_P(VideoTextureBadFile, GivesNullAndALineSayingWhy) {
  const std::string path = GetParam().make();
  const int threads = ThreadCount();
  ::testing::internal::CaptureStderr();
  iVideo* video = renderer->OpenVideo(U16(path).c_str());
  const std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(video, nullptr);
  // Deleting null does nothing; this frees the video only if the check above failed.
  delete video;
  // The line has to name the file as well as the reason, which the next check looks for
  // separately.
  EXPECT_NE(line.find("Quillon DLL: OpenVideo -> " + path + ": "), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().text), std::string::npos) << line;
  EXPECT_EQ(ThreadCount(), threads);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VideoTextureBadFile,
    ::testing::Values(BadVideo{"missing", [] { return (Folder() / "missing.mkv").string(); }, "No such file"},
                      BadVideo{"notAVideo",
                               [] {
                                 // The name ends in .mkv, so the refusal has to come from the
                                 // contents and not from the extension.
                                 const std::string p = (Folder() / "readme.mkv").string();
                                 std::ofstream(p) << "just some words, no video\n";
                                 return p;
                               },
                               "not a video file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoTexture, NoPathGivesNull) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(renderer->OpenVideo(nullptr), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("OpenVideo"), std::string::npos);
}

TEST_F(VideoTexture, DeletingAPlayingVideoEndsItsThread) {
  const int threads = ThreadCount();
  // The rounds delete the video after 0, 40, 80 and 120 ms. With 100 ms a frame this covers
  // closing right after Play, during the first frame and after the second is due.
  for (int round = 0; round < 4; ++round) {
    iVideo* video = renderer->OpenVideo(U16(CountingVideo()).c_str());
    ASSERT_NE(video, nullptr);
    video->Play();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(round * 40);
    while (std::chrono::steady_clock::now() < until) video->GetFrameTexture();
    delete video;
  }
  // One comparison after four rounds is enough, since a thread left by any round would still be
  // counted.
  EXPECT_EQ(ThreadCount(), threads);
}
