// Test videos made with the world's video writer from picture recipes: the
// frames each video was made from stay at hand to compare decoded frames with.
#pragma once

#include <dirent.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/videomaker/video_writer.h"

namespace videotest {

// A temporary folder holding the test videos of one test program.
const std::filesystem::path& Folder();

// Source frames, straight RGBA.
using Frames = std::vector<videokit::Frame>;

// The frames of a picture recipe given as text.
Frames RenderFrames(const std::string& recipe);

// 30 frames of 64 x 48 at 10 frames a second (3 s): frame F has its own
// background colour and a white square at x = 4 + F.
const Frames& CountingFrames();
// The counting frames as MPEG-4 part 2 in Matroska (key frames every 12).
const std::string& CountingVideo();
// 8 frames of 32 x 16 with transparent and half-transparent parts.
const Frames& AlphaFrames();
// A video of `frames` written once per name into the folder.
std::string WriteOnce(const std::string& name, const Frames& frames, const videokit::VideoSettings& settings,
                      const videokit::SoundTrack* sound = nullptr);

// The source pixel (B, G, R, A order of the decoded frame) as the decoder
// should give it: laid over black unless alpha is kept.
void ExpectedBgra(const videokit::Frame& frame, int x, int y, bool keepAlpha, uint8_t out[4]);

// Mean absolute difference of the colour channels of a decoded BGRA frame
// (rows `pitch` bytes apart) and a source frame laid over black.
double MeanDifference(const uint8_t* bgra, int pitch, const videokit::Frame& source);

// The index of the source frame nearest to the decoded one.
int NearestFrame(const uint8_t* bgra, int pitch, const Frames& frames);

// Threads of this process.
int ThreadCount();

// Polls `done` every millisecond until it holds or 60 s pass.
bool WaitFor(const std::function<bool()>& done);

}  // namespace videotest
