/*
 * Fills the level object for one scene from packed files, with loose files as fallback for most of
 * them. LoadMap reads the level file, builds the tile grid, parses the load list and loads the
 * pictures it names; if a step fails after the old level was cleared, the level is left empty.
 * LoadMacros and LoadAnimatedMacros have to run after the grid is built and before
 * LoadAnimatedInstances, which joins their records and marks the tiles. The steps share mLevel,
 * and the load list passes between them in mLoadList.
 */
#include "scene/map_loader.h"

#include <algorithm>
#include <cstring>

#include "app/files/csv_table.h"
#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "app/screens/loading_screen.h"
#include "app/shell/engine_globals.h"
#include "app/shell/vocabulary.h"
#include "gui/page_manager.h"
#include "gamedata/game_data.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"
#include "scene/level_file.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace Scene {
namespace {

std::u16string U16(const std::string& s) { return txt::Utf8ToUtf16(s); }

// This and the next three helpers ask for the screen at each call and do nothing without one, so
// loading also works when no loading screen exists.
void Caption(int guiText) {
  if (cLoadingScreen* screen = GetLoadingScreen()) screen->SetCaption(gGuiText[guiText]);
}
void Total(int total) {
  if (cLoadingScreen* screen = GetLoadingScreen()) screen->SetTotal(total);
}
void Progress(int value) {
  if (cLoadingScreen* screen = GetLoadingScreen()) screen->SetProgress(value);
}
void Advance(int count) {
  if (cLoadingScreen* screen = GetLoadingScreen()) screen->Advance(count);
}

template <class T>
void CopyInto(LevelArray<T>& array, const std::vector<T>& records) {
  // T must be plain data, because its bytes are copied without running constructors. An empty
  // vector stops after the clearing, since its data pointer may be null and memcpy must not be
  // given that.
  array.Clear();
  if (records.empty()) return;
  array.Resize(records.size());
  std::memcpy(static_cast<void*>(array.GetData()), records.data(), records.size() * sizeof(T));
  array.SetCount(records.size());
}

// The light table's night picture for a day picture of the current scene:
// value + id - first of the row of `kind` ("b" floor, "o" object) whose id
// range holds the id; 0 when there is none or it does not fit an image id.
int16_t NightImage(const char* kind, uint32_t image) {
  // A larger id would not fit the int32_t that the lookup takes.
  if (image > 0x7FFFFFFFu) return 0;
  int32_t first = 0;
  const int32_t value = GetGameData().FindLight(kind, int32_t(image), first);
  if (value <= 0) return 0;
  // The sum is made in 64 bits so that it cannot overflow. With a row of value 500 and first id
  // 100, picture 103 gives 500 + 103 - 100 = 503.
  const int64_t night = int64_t(value) + int64_t(image) - first;
  return night > 0 && night <= 0x7FFF ? int16_t(night) : 0;
}

// A table of the scene, from data/scene.pkg ("%3d/<name>") or loose.
bool LoadSceneTable(cCsvTable& table, int scene, const char16_t* name) {
  // The "%3d" pads with blanks, so scene 7 becomes "  7/macros.csv" in the package and on disk
  // alike. LevelEntryName writes the number without padding, so the two forms must not be mixed.
  const std::u16string entry = txt::FormatW(u"%3d/", scene) + name;
  if (table.LoadPacked(u"data/scene.pkg", entry)) return true;
  return table.Load(u"data/scene/" + entry);
}

}  // namespace

std::u16string LevelEntryName(int scene) { return txt::IntToW(scene) + u"/" + U16(LevelFileName(scene)); }
std::u16string LevelLoosePath(int scene) { return u"data/scene/" + LevelEntryName(scene); }

void cMapLoader::Fail() {
  // No later step may walk a grid or header of a level that failed to load.
  mLevel->ClearLevelData();
  mLevel->mHeader = MapHeader{};
}

bool cMapLoader::LoadMap(int scene) {
  if (!LoadLevelFile(scene)) return false;
  if (!LoadLoadList(scene)) {
    Fail();
    return false;
  }
  const cGameData& game = GetGameData();
  // The grid has been read again by now; only the pictures are kept, when a saved game returns to
  // the last scene and the level still holds them.
  if (game.mLoadSavedGame && game.GetLastScene() == scene && !mLevel->mOwnedObjects.empty()) return true;
  if (!LoadMapImages(scene)) {
    Fail();
    return false;
  }
  return true;
}

bool cMapLoader::LoadLevelFile(int scene) {
  GetLog().Write(u"scene  [%d] ----------------------------- ", scene);
  cFileManager& files = GetFileManager();
  iFile* file = files.OpenPackedFile(u"data/scene.pkg", LevelEntryName(scene));
  if (!file) file = files.OpenFile(LevelLoosePath(scene));
  // Nothing has been cleared up to here, so a file that cannot be opened leaves the former level
  // untouched.
  if (!file) {
    GetLog().Error(u"cMapLoader::LoadMap -> Invalid parameter");
    return false;
  }
  mLevel->ClearLevelData();
  mLevel->mLevelNumber = scene;
  Progress(100);
  Caption(16);
  Total(int(std::min<uint32_t>(file->GetSize(), 0x7FFFFFFF)));
  Progress(0);

  LevelData data;
  LevelReport report;
  // The file is read into local data, which reaches the level only after the whole read succeeded.
  // The warnings are logged before the result is looked at, so they show for a failed file too.
  const bool read = ReadLevelFile(*file, data, report);
  // Taken before CloseFile, after which the file must not be used. The clamp keeps a very large
  // size from turning negative as an int.
  const int size = int(std::min<uint32_t>(file->GetSize(), 0x7FFFFFFF));
  files.CloseFile(file);
  Progress(size);
  for (const std::string& w : report.mWarnings) GetLog().Warning(u"%s", U16(w).c_str());
  if (!read) {
    GetLog().Error(u"cMapLoader::LoadMap -> scene %d: %s", scene, U16(report.mError).c_str());
    Fail();
    return false;
  }
  // The header and the three arrays must be in place before BuildGrid, which reads its sizes and
  // tiles from them.
  mLevel->mHeader = data.mHeader;
  CopyInto(mLevel->mTileInfos, data.mInfos);
  CopyInto(mLevel->mTiles, data.mTiles);
  CopyInto(mLevel->mBaseCells, data.mCells);

  Caption(17);
  BuildGrid();
  return true;
}

void cMapLoader::SetNightImages(MapTile& tile) {
  // A result of 0 leaves the field as it was, which is why BuildGrid zeroes both night fields of
  // the bottom tile first.
  if (const TileInfo* object = mLevel->GetTileInfo(tile.mObject)) {
    if (int16_t night = NightImage("o", object->mImageId)) tile.mNightObjectImage = night;
  }
  if (const TileInfo* floor = mLevel->GetTileInfo(tile.mFloor)) {
    if (int16_t night = NightImage("b", floor->mImageId)) tile.mNightFloorImage = night;
  }
}

void cMapLoader::BuildGrid() {
  const MapHeader& h = mLevel->mHeader;
  if (mView) {
    mView->SetStart(h.mWidth / 2, h.mHeight / 2);
    mView->SetBounds(h.mLeft, h.mTop, h.mRight, h.mBottom);
  }
  mLevel->AllocateGrid();
  Total(h.mHeight);
  Progress(0);
  // The reader checked every index and that each tile is in one stack only.
  for (int y = 0; y < h.mHeight; ++y) {
    for (int x = 0; x < h.mWidth; ++x) {
      // The cells lie row by row: at width 50, column 3 of row 2 is cell 103. Each holds an index
      // into mTiles, and a cell without a tile is skipped.
      const uint32_t* cell = mLevel->mBaseCells.Get(size_t(y) * h.mWidth + x);
      MapTile* bottom = cell ? mLevel->mTiles.Get(*cell) : nullptr;
      if (!bottom) continue;
      bottom->mNightFloorImage = 0;
      bottom->mNightObjectImage = 0;
      bottom->mRuntime68 = 0;
      bottom->mRuntime69 = 0;
      bottom->mCurrentColor = bottom->mTileColor;
      // The grid points into mTiles, so that array must not be refilled or resized while the grid
      // is in use. mBaseCells serves only this loop and is cleared after it.
      mLevel->mTileGrid[y][x] = bottom;
      for (MapTile* t = bottom; t; t = mLevel->GetNextTile(*t)) SetNightImages(*t);
    }
    Advance(1);
  }
  mLevel->mBaseCells.Clear();
  Progress(h.mHeight);
}

bool cMapLoader::LoadLoadList(int scene) {
  mLoadList = LoadList{};
  const std::u16string n = txt::IntToW(scene);
  cFileManager& files = GetFileManager();
  iFile* file = files.OpenFile(u"data/scene/" + n + u"/load_list_" + n);
  if (!file) {
    GetLog().Error(u"Not found file load_list for scene %d", scene);
    return false;
  }
  const uint8_t* data = GetFileData(file);
  std::string text;
  // The text is copied before the file is closed. When GetFileData gives no pointer, the content
  // is read from the start instead.
  if (data) {
    text.assign(reinterpret_cast<const char*>(data), file->GetSize());
  } else {
    text.resize(file->GetSize());
    file->Seek(0, kSeekBegin);
    file->Read(text.data(), 1, uint32_t(text.size()), nullptr);
  }
  files.CloseFile(file);
  mLoadList = ParseLoadList(text);
  for (const std::string& why : mLoadList.mSkipped)
    GetLog().Warning(u"load_list_%d: %s", scene, U16(why).c_str());
  // A list without groups counts as a failure, and LoadMap then clears the level.
  return !mLoadList.mGroups.empty();
}

void cMapLoader::ReleaseMapImages() { mLevel->ReleaseObjects(); }

bool cMapLoader::LoadMapImages(int scene) {
  ReleaseMapImages();
  Caption(18);
  Total(mLoadList.mTotal);
  Progress(0);
  // The textures are stored by picture number, so mTotal must be greater than every mFirst + i. A
  // picture that cannot be loaded leaves its entry null and does not shift the others.
  mLevel->mOwnedObjects.assign(size_t(mLoadList.mTotal), nullptr);
  const std::u16string archive = txt::FormatW(u"data/graphics/%3d.pkg", scene);
  const std::u16string prefix = txt::FormatW(u"%3d/", scene);
  cFileManager& files = GetFileManager();
  int loaded = 0;
  for (const LoadListEntry& group : mLoadList.mGroups) {
    for (int i = 0; i < group.mCount; ++i) {
      const std::u16string name = U16(ImageFileName(group, i));
      iFile* file = files.OpenPackedFile(archive, prefix + name);
      // Loose pictures lie directly in data/graphics, without the scene folder that the archive
      // entries carry.
      if (!file) file = files.OpenFile(u"data/graphics/" + name);
      if (!file) {
        GetLog().Error(u"Not Found image for map: %s%s", u"data/graphics/", name.c_str());
      } else {
        iTexture* texture = nullptr;
        const uint8_t* bytes = GetFileData(file);
        if (bytes && gRenderer2D) {
          // No colour key: the pictures carry their own transparency.
          gRenderer2D->SetColor(ArgbColor(0));
          texture = PictureTexture(bytes, file->GetSize(), u"data/graphics/" + name);
          gRenderer2D->SetColor(ArgbColor(0xFFFFFFFFu));
        }
        files.CloseFile(file);
        if (texture) {
          mLevel->mOwnedObjects[size_t(group.mFirst + i)] = texture;
          ++loaded;
        } else {
          GetLog().Error(u"Not Found image for map: %s%s", u"data/graphics/", name.c_str());
        }
      }
      // Pictures that were not found count as well, so the bar still reaches its total.
      Advance(1);
    }
  }
  Total(100);
  Progress(100);
  GetGameData().mMusicFadeOut = 1;
  GetGameData().mMusicFadeIn = 0;
  // One loaded picture is enough; only a scene with none at all fails.
  return loaded > 0;
}

void cMapLoader::LoadMacros(int scene) {
  cCsvTable table;
  if (!LoadSceneTable(table, scene, u"macros.csv")) {
    GetLog().Error(u"cMapLoader::Load macros -> File not found");
    return;
  }
  const int count = table.GetInt(0);
  if (count > kMaxMacros) GetLog().Warning(u"macros.csv of scene %d: %d macros, only %d kept", scene, count, kMaxMacros);
  // Rows past a limit are still read, so the rows after them stay aligned.
  for (int m = 1; m <= count; ++m) {
    if (!table.NextRow()) break;
    const int parts = table.GetInt(1), frames = table.GetInt(2);
    // Macros are numbered from 1, so entry 0 is not filled. Past kMaxMacros the pointer is null
    // and the rows are read without being stored.
    LevelMacro* macro = m <= kMaxMacros ? &mLevel->mMacros[m] : nullptr;
    const int keptParts = std::clamp(parts, 0, kMaxMacroParts);
    const int keptFrames = std::clamp(frames, 0, kMaxMacroFrames);
    if (macro) {
      if (keptParts != parts || keptFrames != frames)
        GetLog().Warning(u"macros.csv of scene %d: macro %d has %d parts and %d frames, kept %d and %d", scene, m,
                         parts, frames, keptParts, keptFrames);
      macro->mPartCount = keptParts;
      macro->mFrameCount = keptFrames;
      macro->mPieces.assign(size_t(keptParts) * keptFrames, MacroPiece{});
      macro->mParts.assign(size_t(keptParts), MacroPart{});
    }
    // One row per part and frame: a macro without parts or frames has no rows
    // to read over (and a damaged count near INT_MAX must not be walked).
    if (parts <= 0 || frames <= 0) continue;
    for (int p = 0; p < parts; ++p) {
      for (int f = 0; f < frames; ++f) {
        if (!table.NextRow()) return;
        if (!macro || p >= keptParts || f >= keptFrames) continue;
        // The rows run through the frames of part 0, then those of part 1, while the storage goes
        // frame by frame. With 4 parts kept, part 1 of frame 2 is piece 2 * 4 + 1 = 9.
        MacroPiece& piece = macro->mPieces[size_t(f) * keptParts + p];
        int16_t* values[7] = {&piece.mImage, &piece.mLeft, &piece.mTop, &piece.mRight,
                              &piece.mBottom, &piece.mOffsetX, &piece.mOffsetY};
        for (int c = 0; c < 7; ++c) *values[c] = int16_t(table.GetInt(c));
        // Each row of a part repeats its three offsets, so the last kept frame decides.
        macro->mParts[p] = {int16_t(table.GetInt(7)), int16_t(table.GetInt(8)), int16_t(table.GetInt(9))};
      }
    }
  }
}

bool cMapLoader::LoadAnimatedMacros(int scene) {
  // Set to zero first, so a missing table leaves no objects of the scene before.
  mLevel->mAnimationCount = 0;
  cCsvTable table;
  if (!LoadSceneTable(table, scene, u"animated_macros.csv")) {
    GetLog().Error(u"cMapLoader::Load Instance -> File not found");
    return false;
  }
  // A tile keeps its record in a byte where 0xFF means none: at most 255.
  constexpr int kMaxRecords = 255;
  int k = 0;
  bool more = table.NextRow() && table.NextRow();  // past the two heading rows
  for (; more; more = table.NextRow()) {
    const std::string& first = table.GetCell(0);
    if (!first.empty() && first[0] == '*') break;
    if (table.IsCommentRow() || (!first.empty() && first[0] == ';')) continue;
    if (k >= kMaxRecords) {
      GetLog().Warning(u"animated_macros.csv of scene %d: more than %d objects, the rest left out", scene, kMaxRecords);
      break;
    }
    LevelAnimation& a = mLevel->mAnimations[k];
    // The columns fill only some of the fields, so the rest must not keep values of an earlier
    // scene.
    a = LevelAnimation{};
    a.mValue0 = table.GetInt(0);
    a.mX = table.GetInt(1);
    a.mY = table.GetInt(2);
    a.mElevation = table.GetInt(3);
    a.mValue4 = table.GetInt(4);
    a.mMacro = table.GetInt(5);
    a.mName = U16(table.GetCell(6).substr(0, 31));
    ++k;
  }
  mLevel->mAnimationCount = k;
  return true;
}

bool cMapLoader::LoadAnimatedInstances(int scene) {
  cCsvTable table;
  if (!table.LoadPacked(u"data/csv_files.pkg", u"animated_instances.csv")) {
    GetLog().Error(u"File animated_instances.csv not found");
    return false;
  }
  bool more = table.NextRow() && table.NextRow();  // past the two heading rows
  for (; more; more = table.NextRow()) {
    const std::string& first = table.GetCell(0);
    if (!first.empty() && first[0] == '*') break;
    if (first.empty() || table.IsCommentRow()) continue;
    const std::u16string prefix = U16(first.substr(0, 34));
    for (int r = 0; r < mLevel->mAnimationCount; ++r) {
      LevelAnimation& a = mLevel->mAnimations[r];
      // A row named "door" serves both "door_1" and "door_2", while a name shorter than the prefix
      // does not match. The search does not stop at a match, and a later row that also fits
      // replaces the settings of an earlier one.
      if (a.mName.compare(0, prefix.size(), prefix) != 0) continue;
      a.mMode = table.GetInt(1);
      // A frame count below 1 leaves the object still on frame 0.
      a.mFrameCount = std::max(table.GetInt(2), 0);
      const int perSecond = table.GetInt(3);
      // 20 frames per second give 0.05 seconds per frame; zero or less gives 0.0 in place of a
      // division by zero.
      a.mFrameTime = perSecond > 0 ? 1.0 / perSecond : 0.0;
      a.mMinFrame = 0;
      a.mMaxFrame = a.mFrameCount;
      a.mSoundIds[0] = table.GetInt(4);
      a.mSoundFrames[0] = table.GetInt(5);
      a.mSoundIds[1] = table.GetInt(6);
      a.mSoundFrames[1] = table.GetInt(7);
      for (int h = 0; h < 3; ++h) {
        // The three pairs come from columns 8 and 9, 10 and 11, and 12 and 13.
        a.mHolds[h][0] = table.GetInt(8 + 2 * h);
        a.mHolds[h][1] = table.GetInt(9 + 2 * h);
        a.mHoldCounters[h] = 0;
      }
      a.mStep = 0;
      // A random first frame keeps objects of the same kind from moving in step.
      a.mFrame = plat::RandBelow(a.mFrameCount);
      const bool knownMacro = a.mMacro >= 1 && a.mMacro <= kMaxMacros;
      if (!knownMacro) GetLog().Warning(u"Animated object %s names macro %d", a.mName.c_str(), a.mMacro);
      const LevelMacro* macro = knownMacro ? &mLevel->mMacros[a.mMacro] : nullptr;
      for (int p = 0; macro && p < macro->mPartCount; ++p) {
        const MacroPart& part = macro->mParts[p];
        // A part's offsets count from the object: at (10, 5) with elevation 2, offsets 1, -1 and 3
        // mean the tile at (11, 4) with elevation 5. The stack of that cell is then searched for
        // exactly this elevation.
        const int x = a.mX + part.mCellX, y = a.mY + part.mCellY, z = a.mElevation + part.mElevation;
        MapTile* tile = mLevel->GetCell(x, y);
        while (tile && tile->mElevation != z) tile = mLevel->GetNextTile(*tile);
        if (!tile) {
          GetLog().Error(u"Corrupted Level %2d animation info: Tile (%2d, %2d, %2d) defect!!", scene, x, y, z);
          continue;
        }
        // LoadAnimatedMacros keeps at most 255 records, so r is 254 at most and cannot be mistaken
        // for the 0xFF that means none.
        tile->mAnimation = uint8_t(r);
        tile->mFrameSlot = uint8_t(p);
      }
      a.mTimer.Start();
    }
  }
  return true;
}

}  // namespace Scene
