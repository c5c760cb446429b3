// The process-wide clip cache. A person asks for a clip by name, variant and
// suffix; the file <base>/<name><variant><suffix>.mrx (lower case) is read and
// parsed once and kept until ReleaseAll, which the game calls when it leaves a
// scene. The cache also keeps the codec open while any cache exists.
//
// Up to 140 names, each with any number of (variant, suffix) clips, matched
// without regard to case. A request that finds no usable file is remembered
// (no disk read again) until ReleaseAll and takes no row. Names, variants and
// suffixes may come from tables and scripts: only letters, digits, '_' and
// '-', at most 31 characters each, are accepted.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "character/clips/clip.h"
#include "character/clips/clip_handle.h"

class cClipCache {
 public:
  static constexpr int kRows = 140;
  static constexpr int kVariantSlots = 5;  // slots numbered row x 5 + k; later ones from 700 on
  static constexpr int kMaxText = cClip::kTextSize - 1;
  static constexpr size_t kMaxBaseFolder = 260;

  cClipCache();
  ~cClipCache();
  cClipCache(const cClipCache&) = delete;
  cClipCache& operator=(const cClipCache&) = delete;

  // The folder of the clip files ('\' or '/' separated; at most 260 characters kept).
  void SetBaseFolder(const char* path);
  const std::string& GetBaseFolder() const { return mBaseFolder; }

  // Fills the handle with the clip and returns its slot number; -1 (handle
  // unchanged) when the clip cannot be had: a refused text, no file, a file
  // that does not parse, or all 140 rows taken by other names.
  int Acquire(ClipHandle& handle, const char* name, const char* variant, const char* suffix);

  // Reads and parses one clip file (all 16 directions, else the first 8); null
  // when a text is refused (logged), the file is missing, or it does not parse
  // (logged with the file's path). The caller owns the clip.
  cClip* LoadClip(const char* name, const char* variant, const char* suffix);

  // Deletes every clip and forgets every name and miss; every handle filled
  // before holds no clip afterwards.
  void ReleaseAll();

  // Changes with every ReleaseAll of any cache; handles and players compare it.
  static uint32_t GetGeneration();

 private:
  struct Entry {
    std::string variant;  // lower case, as requested
    std::string suffix;
    std::unique_ptr<cClip> clip;
  };
  struct Row {
    std::string name;  // lower case; empty = free
    std::vector<Entry> entries;
  };

  static int SlotNumber(int row, int k);

  std::string mBaseFolder;
  std::array<Row, kRows> mRows;
  std::set<std::string> mMisses;
};

// The one cache of the game, built on first use.
cClipCache& GetClipCache();
