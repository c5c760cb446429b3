/*
 * Reads a level from a chunk file, checks it, and writes it back as bytes or text. ReadLevelFile
 * takes one chunk header at a time, lets the handler for its tag size the destination, and then
 * reads the payload straight into the level's own storage. The chunks may come in any order,
 * because CheckLevel tests the links between the arrays after the last one. An error ends in an
 * emptied level, while warnings let the read go on.
 */
#include "scene/level_file.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>

#include "app/files/chunk_file.h"
#include "app/files/file.h"

namespace Scene {
namespace {

// Where a chunk's records go: the handler sizes the array and names the bytes
// to read; the rest of the payload (less than one record) is skipped.
struct ChunkTarget {
  // Points into the LevelData being filled, so that array must keep its size until ReadData has
  // run.
  void* mData = nullptr;
  uint32_t mBytes = 0;
};
using ChunkHandler = bool (*)(uint32_t size, LevelData& level, LevelReport& report, ChunkTarget& target);

template <class T>
void SizeRecords(std::vector<T>& records, uint32_t size, ChunkTarget& target) {
  // Rounds down to whole records: 10 bytes of 4-byte cells give n = 2, so 8 bytes are read and 2
  // are left over. The assign also replaces what an earlier chunk of the same tag had filled.
  const uint32_t n = size / sizeof(T);
  records.assign(n, T{});
  target.mData = records.data();
  target.mBytes = n * uint32_t(sizeof(T));
}

// A header of another size is a warning: its first 24 bytes (or all of a
// shorter one, the rest left 0) are the header, the rest is skipped.
bool LoadHeader(uint32_t size, LevelData& level, LevelReport& report, ChunkTarget& target) {
  if (size != sizeof(MapHeader)) report.mWarnings.push_back("cMapLoader::LoadHeader -> Invalid chunk size");
  // A repeated HEAD starts from a cleared header, so a short one never mixes with the values
  // before it.
  level.mHeader = MapHeader{};
  target.mData = &level.mHeader;
  target.mBytes = std::min<uint32_t>(size, sizeof(MapHeader));
  return true;
}

bool LoadTileInfo(uint32_t size, LevelData& level, LevelReport& report, ChunkTarget& target) {
  if (size < sizeof(TileInfo)) report.mWarnings.push_back("cMapLoader::LoadTileInfo -> No tile info found");
  SizeRecords(level.mInfos, size, target);
  return true;
}

bool LoadTiles(uint32_t size, LevelData& level, LevelReport& report, ChunkTarget& target) {
  if (size < sizeof(MapTile)) report.mWarnings.push_back("cMapLoader::LoadTiles -> No tiles found");
  SizeRecords(level.mTiles, size, target);
  return true;
}

// A matrix without one whole cell gets through here with a warning, but CheckLevel then refuses
// it, since the smallest grid needs one cell.
bool LoadBase(uint32_t size, LevelData& level, LevelReport& report, ChunkTarget& target) {
  if (size < sizeof(uint32_t)) report.mWarnings.push_back("cMapLoader::LoadTiles -> No scene matrix found");
  SizeRecords(level.mCells, size, target);
  return true;
}

const std::map<uint32_t, ChunkHandler>& ChunkHandlers() {
  static const std::map<uint32_t, ChunkHandler> handlers = {
      {kTagHead, LoadHeader}, {kTagInfo, LoadTileInfo}, {kTagTile, LoadTiles}, {kTagBase, LoadBase}};
  return handlers;
}

// Takes the lowest byte first, as in the file: 0x44414548 gives 48 45 41 44, which reads HEAD.
std::string TagText(uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[i] = char(tag >> (8 * i));
  return text;
}

std::string Format(const char* format, auto... args) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Tag and size go out lowest byte first. An empty array leaves no chunk, so a level without cells
// gives bytes that ReadLevelFile refuses for want of BASE.
void AppendChunk(std::vector<uint8_t>& out, uint32_t tag, const void* data, size_t size) {
  if (size == 0) return;  // a chunk of size 0 would end the reading
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag >> (8 * i)));
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(size) >> (8 * i)));
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

std::string CheckLevel(const LevelData& level) {
  const MapHeader& h = level.mHeader;
  // Comes first because the later steps rely on it: the sides are positive for the division by
  // mWidth, and cells is at most 65536.
  if (h.mWidth < 1 || h.mWidth > kMaxLevelSide || h.mHeight < 1 || h.mHeight > kMaxLevelSide)
    return Format("level size %d x %d is outside 1..%d", h.mWidth, h.mHeight, kMaxLevelSide);
  const size_t cells = size_t(h.mWidth) * size_t(h.mHeight);
  if (level.mCells.size() < cells)
    return Format("scene matrix holds %zu cells, the grid needs %zu", level.mCells.size(), cells);
  const size_t infos = level.mInfos.size();
  const size_t tiles = level.mTiles.size();
  for (size_t i = 0; i < tiles; ++i) {
    const MapTile& t = level.mTiles[i];
    if ((t.mFloor != kNoIndex && t.mFloor >= infos) || (t.mObject != kNoIndex && t.mObject >= infos))
      return Format("tile %zu names a tile piece past the %zu pieces", i, infos);
  }
  // Every tile belongs to at most one stack; a tile reached twice is a shared
  // record or a cycle.
  std::vector<bool> reached(tiles, false);
  for (size_t k = 0; k < cells; ++k) {
    // The range test in the body runs before the loop step reads mTiles[t]. With a cell at tile 3,
    // and next links 3 to 5 and 5 to 3, the walk marks 3 and 5 and stops at the second 3.
    for (uint32_t t = level.mCells[k]; t != kNoIndex; t = level.mTiles[t].mNext) {
      if (t >= tiles)
        return Format("cell (%d, %d) reaches tile %u past the %zu tiles", int(k % h.mWidth), int(k / h.mWidth), t,
                      tiles);
      if (reached[t])
        return Format("cell (%d, %d) reaches tile %u a second time", int(k % h.mWidth), int(k / h.mWidth), t);
      reached[t] = true;
    }
  }
  return {};
}

bool ReadLevelFile(iFile& file, LevelData& level, LevelReport& report) {
  level = LevelData{};
  report = LevelReport{};
  cChunkFile chunks;
  if (!chunks.Open(&file)) {
    report.mError = "cMapLoader::Init -> DB not found!";
    return false;
  }
  bool haveHeader = false, haveBase = false;
  const auto& handlers = ChunkHandlers();
  // Size 0 ends the loop both at the end of the file and at a chunk that runs past it; CutChunk
  // tells the two apart afterwards.
  for (ChunkHeader h = chunks.NextChunk(); h.mSize != 0; h = chunks.NextChunk()) {
    ChunkTarget target;
    const auto handler = handlers.find(h.mTag);
    if (handler != handlers.end()) {
      if (!handler->second(h.mSize, level, report, target)) break;
      haveHeader |= h.mTag == kTagHead;
      haveBase |= h.mTag == kTagBase;
    }
    if (target.mBytes > 0 && !chunks.ReadData(ChunkRecord{h.mTag, target.mBytes, target.mData})) {
      report.mError = "chunk " + TagText(h.mTag) + " could not be read";
      break;
    }
    if (target.mBytes < h.mSize) {
      if (handler != handlers.end() && target.mBytes > 0 && h.mTag != kTagHead)
        report.mWarnings.push_back("chunk " + TagText(h.mTag) + " ends in part of a record, which is skipped");
      chunks.ReadData(ChunkRecord{h.mTag, h.mSize - target.mBytes, nullptr});
    }
  }
  if (const ChunkHeader cut = chunks.CutChunk(); report.mError.empty() && cut.mSize != 0)
    report.mError = Format("chunk %s claims %u bytes, the file has %u left", TagText(cut.mTag).c_str(), cut.mSize,
                           chunks.CutChunkBytesLeft());
  if (report.mError.empty() && !haveHeader) report.mError = "the level has no HEAD chunk";
  if (report.mError.empty() && !haveBase) report.mError = "the level has no BASE chunk";
  if (report.mError.empty()) report.mError = CheckLevel(level);
  if (!report.mError.empty()) {
    level = LevelData{};
    return false;
  }
  // CheckLevel lets through a matrix longer than the grid, so this can only shorten it, for
  // example from 120 cells to 100 for 10 x 10.
  level.mCells.resize(size_t(level.mHeader.mWidth) * size_t(level.mHeader.mHeight));
  return true;
}

bool ReadLevelBytes(const uint8_t* data, size_t size, LevelData& level, LevelReport& report) {
  // Must come before the cast to 32 bits, which would turn 4 GiB plus 8 bytes into a size of 8.
  if (size > 0xFFFFFFFFu) {
    level = LevelData{};
    report = LevelReport{};
    report.mError = "level file larger than 4 GiB";
    return false;
  }
  cMemoryFile file(data, uint32_t(size));
  return ReadLevelFile(file, level, report);
}

std::vector<uint8_t> WriteLevelBytes(const LevelData& level) {
  std::vector<uint8_t> out;
  AppendChunk(out, kTagHead, &level.mHeader, sizeof(MapHeader));
  AppendChunk(out, kTagInfo, level.mInfos.data(), level.mInfos.size() * sizeof(TileInfo));
  AppendChunk(out, kTagTile, level.mTiles.data(), level.mTiles.size() * sizeof(MapTile));
  AppendChunk(out, kTagBase, level.mCells.data(), level.mCells.size() * sizeof(uint32_t));
  return out;
}

std::string DumpLevel(const LevelData& level) {
  const MapHeader& h = level.mHeader;
  std::string out = Format("head %d %d bounds %d %d %d %d\n", h.mWidth, h.mHeight, h.mLeft, h.mTop, h.mRight,
                           h.mBottom);
  auto index = [](uint32_t i) { return i == kNoIndex ? std::string("-") : std::to_string(i); };
  for (size_t i = 0; i < level.mInfos.size(); ++i) {
    const TileInfo& p = level.mInfos[i];
    out += Format("info %zu image %s src %d %d %d %d draw %d %d\n", i, index(p.mImageId).c_str(), p.mLeft, p.mTop,
                  p.mRight, p.mBottom, p.mOffsetX, p.mOffsetY);
  }
  for (size_t i = 0; i < level.mTiles.size(); ++i) {
    const MapTile& t = level.mTiles[i];
    out += Format("tile %zu floor %s object %s walk %u flags 0x%02x elevation %u colour 0x%08x terrain %d", i,
                  index(t.mFloor).c_str(), index(t.mObject).c_str(), t.mWalk, t.mFlags, t.mElevation, t.mTileColor,
                  t.mTerrain);
    if (t.mAnimation != 0xFF) out += Format(" animation %u part %u", t.mAnimation, t.mFrameSlot);
    out += " next " + index(t.mNext) + "\n";
  }
  // Works on unchecked levels too: negative sides count as 0, and with no cells the division by
  // mWidth is never reached.
  const size_t cells = std::min(level.mCells.size(), size_t(std::max(h.mWidth, 0)) * size_t(std::max(h.mHeight, 0)));
  for (size_t k = 0; k < cells; ++k) {
    if (level.mCells[k] == kNoIndex) continue;
    out += Format("cell %d %d", int(k % h.mWidth), int(k / h.mWidth));
    // At most as many steps as there are tiles, so a bad file cannot loop.
    uint32_t t = level.mCells[k];
    // The extra step lets a cycle show itself: two tiles linked 0 to 1 to 0 print as 0 1 0. An
    // index past the array is printed once and ends the line.
    for (size_t n = 0; t != kNoIndex && n <= level.mTiles.size(); ++n) {
      out += " " + std::to_string(t);
      t = t < level.mTiles.size() ? level.mTiles[t].mNext : kNoIndex;
    }
    out += "\n";
  }
  return out;
}

// Blanks pad the number, so scene 7 gives "level  7.db"; 1000 widens the name instead of being
// cut.
std::string LevelFileName(int scene) { return Format("level%3d.db", scene); }

}  // namespace Scene
