// Clips for the tests: frames with a recognisable pattern, whole clips written
// by the clip file writer, and a clip cache over a temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/clipmaker/clip_file.h"

namespace clip_test {

// A frame of w x h pixels whose every pixel tells its position and `seed`.
clipfile::Frame PatternFrame(int w, int h, int seed, int pivotX = 0, int pivotY = 0);

// The pixel (x, y) of PatternFrame(w, h, seed), as the player's buffer holds it.
uint32_t PatternPixel(int x, int y, int seed);

// A sequence of frames of the given sizes; the seeds are base, base + 1, ...
clipfile::Sequence PatternSequence(const std::vector<std::pair<int, int>>& sizes, int seedBase);

// A clip of `sequences` sequences of `frames` frames of w x h each; sequence
// d, frame f has seed d * 100 + f.
clipfile::Clip PatternClip(const std::string& name, const std::string& variant, const std::string& suffix,
                           int directions, int sequences, int frames, int w = 12, int h = 20, int fps = 8);

// True when the w x h rectangle of a buffer at `pitch` bytes a row holds the
// frame's pattern.
bool HoldsPattern(const uint32_t* pixels, int pitch, int w, int h, int seed);

// A log message as log.xml holds it (&, <, > and " escaped).
std::string XmlText(const std::string& message);

}  // namespace clip_test
