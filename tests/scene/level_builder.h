// Small levels for the scene tests, and chunk files built chunk by chunk so a
// test can put any payload (also a broken one) into any chunk.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scene/level_file.h"

namespace scene_test {

// A level of width x height cells whose every cell has one floor tile of
// piece 0 (image 0); `extra` more tiles are stacked on cell (0, 0).
inline Scene::LevelData SmallLevel(int width, int height, int extra = 0) {
  Scene::LevelData level;
  level.mHeader = {width, height, 0, 0, width, height};
  level.mInfos.push_back({0, 0, 79, 39, 0, 49, 0});
  level.mInfos.push_back({0, 0, 79, 99, 0, -11, 1});
  for (int k = 0; k < width * height; ++k) {
    Scene::MapTile t;
    t.mFloor = 0;
    t.mWalk = 1;
    level.mTiles.push_back(t);
    level.mCells.push_back(uint32_t(k));
  }
  uint32_t below = 0;
  for (int e = 0; e < extra; ++e) {
    Scene::MapTile t;
    t.mObject = 1;
    t.mElevation = uint8_t(e + 1);
    level.mTiles[below].mNext = uint32_t(level.mTiles.size());
    below = uint32_t(level.mTiles.size());
    level.mTiles.push_back(t);
  }
  return level;
}

inline std::string Bytes(const void* data, size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

template <class T>
std::string Bytes(const std::vector<T>& records) {
  return Bytes(records.data(), records.size() * sizeof(T));
}

// One chunk: tag, size (the payload's unless given) and payload.
inline std::string Chunk(const char* tag, const std::string& payload, int64_t size = -1) {
  const uint32_t n = size < 0 ? uint32_t(payload.size()) : uint32_t(size);
  std::string out(tag, 4);
  for (int i = 0; i < 4; ++i) out.push_back(char(n >> (8 * i)));
  return out + payload;
}

// The four chunks of a level, each payload replaceable.
struct LevelChunks {
  std::string head, info, tile, base;
  explicit LevelChunks(const Scene::LevelData& level)
      : head(Bytes(&level.mHeader, sizeof level.mHeader)),
        info(Bytes(level.mInfos)),
        tile(Bytes(level.mTiles)),
        base(Bytes(level.mCells)) {}
  std::string File() const {
    return Chunk("HEAD", head) + Chunk("INFO", info) + Chunk("TILE", tile) + Chunk("BASE", base);
  }
};

}  // namespace scene_test
