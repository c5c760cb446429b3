// Writes short videos for the sample world and the tests with FFmpeg's
// encoders: frames of straight RGBA pixels at a fixed frame rate, and
// optionally a mono sound track, into a Matroska (.mkv) or AVI (.avi) file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace videokit {

class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom, straight alpha
};

struct VideoSettings {
  int fps = 25;
  // "mpeg4" (MPEG-4 part 2, lossy, the picture laid over black), "ffv1"
  // (lossless) or "rawvideo" (stored as it is).
  std::string codec = "mpeg4";
  // Pixels of the stored frames: "yuv420p" (mpeg4, ffv1; over black), "bgra"
  // (ffv1, rawvideo: alpha kept) or "bgr0" (rawvideo: the fourth byte holds the
  // alpha but means nothing).
  std::string pixels = "yuv420p";
  int quality = 2;   // mpeg4 quantiser, 1 (best) to 31
  int keyEvery = 12; // frames between key frames
};

struct SoundTrack {
  int rate = 22050;
  std::vector<float> samples;  // mono, -1..1
};

// Writes the frames (all of one even size) and the sound; the container comes
// from the file's extension. The same input always gives the same bytes.
// Throws VideoError.
void WriteVideo(const std::string& path, const std::vector<Frame>& frames, const VideoSettings& settings,
                const SoundTrack* sound = nullptr);

}  // namespace videokit
