// The scene loader over a program folder of its own: level files from the
// archive or loose, the grid, night pictures, the image-group list and the
// images, the animation tables, and every way a scene can fail to load.
#include "scene/map_loader.h"

#include <gtest/gtest.h>

#include "app/files/file_manager.h"
#include "gamedata/game_data.h"
#include "platform/random.h"
#include "scene/level_builder.h"
#include "scene/level_file.h"
#include "scene/map.h"
#include "scene/map_scroller.h"
#include "scene/scene_fixture.h"
#include "tools/pkgtool/pkg_writer.h"

using namespace scene_test;

namespace {

class MapLoaderTest : public SceneFolderTest {
 public:
  void SetUp() override {
    GetGameData().mLights.clear();
    GetGameData().mLoadSavedGame = 0;
    GetGameData().SetCurrentScene(101);  // the light table is read for the current scene
  }
  void TearDown() override { GetGameData().mLights.clear(); }

  // Scene 101: a 4 x 3 level whose cell (2, 1) is empty and whose cell (0, 0)
  // holds a stack of three; two image groups "s101a" (2) and "s101b" (3).
  Scene::LevelData Level101() {
    Scene::LevelData level = SmallLevel(4, 3, 2);
    level.mCells[1 * 4 + 2] = Scene::kNoIndex;
    level.mHeader = {4, 3, -5, 7, 40, 30};
    return level;
  }
  void WriteScene101() {
    WriteLevel(101, Level101());
    WriteLoadList(101, "grp 01    s101a\r\ngrp 02    s101b dds\r\n*\r\n");
    for (const char* name : {"s101a000", "s101a001", "s101b000", "s101b001", "s101b002"}) WriteImage(name);
  }

  Scene::cMap mMap;
  Scene::cMapScroller mView;
  Scene::cMapLoader mLoader{&mMap, &mView};
};

TEST_F(MapLoaderTest, LoadsTheGridStacksViewAndImages) {
  WriteScene101();
  std::filesystem::remove(Path("data/graphics/s101b001.dds"));
  ASSERT_TRUE(mLoader.LoadMap(101));
  EXPECT_EQ(mLog.Count("scene  [101] ----------------------------- "), 1);
  EXPECT_EQ(mMap.mLevelNumber, 101);
  EXPECT_EQ(mMap.GetWidth(), 4);
  // Empty cell, cells outside the grid.
  EXPECT_EQ(mMap.GetCell(2, 1), nullptr);
  EXPECT_EQ(mMap.GetCell(4, 0), nullptr);
  EXPECT_EQ(mMap.GetCell(-1, 0), nullptr);
  ASSERT_NE(mMap.GetCell(3, 2), nullptr);
  // The stack of (0, 0): bottom, elevation 1, elevation 2, then none.
  Scene::MapTile* t = mMap.GetCell(0, 0);
  ASSERT_NE(t, nullptr);
  int elevations = 0;
  for (int e = 0; t; ++e, t = mMap.GetNextTile(*t)) {
    EXPECT_EQ(t->mElevation, e);
    ++elevations;
  }
  EXPECT_EQ(elevations, 3);
  EXPECT_EQ(mMap.mBaseCells.GetCount(), 0u);  // only while loading
  // The view starts in the middle with the header's bounds.
  EXPECT_EQ(mView.GetViewX(), 2);
  EXPECT_EQ(mView.GetViewY(), 1);
  EXPECT_EQ(mView.GetLeft(), -5);
  EXPECT_EQ(mView.GetBottom(), 30);
  // Images by id over the groups; the missing one keeps its id, with a log line.
  EXPECT_EQ(mLoader.GetImageTotal(), 5);
  ASSERT_EQ(mMap.mOwnedObjects.size(), 5u);
  EXPECT_EQ(TextureContent(mMap.GetImage(0)), "s101a000");
  EXPECT_EQ(TextureContent(mMap.GetImage(2)), "s101b000");
  EXPECT_EQ(mMap.GetImage(3), nullptr);
  EXPECT_EQ(TextureContent(mMap.GetImage(4)), "s101b002");
  EXPECT_EQ(mMap.GetImage(5), nullptr);
  EXPECT_EQ(mLog.Count("Not Found image for map: data/graphics/s101b001.dds"), 1);
  // Textures load without a colour key, and the colour is white again after.
  EXPECT_EQ(TextureKey(mMap.GetImage(0)), 0u);
  EXPECT_EQ(mEngine.mRenderer.mColor, 0xFFFFFFFFu);
  EXPECT_EQ(GetFileManager().GetOpenFileCount(), 0u);
}

TEST_F(MapLoaderTest, NightPicturesComeFromTheLightTableOfTheScene) {
  Scene::LevelData level = Level101();
  level.mInfos[0].mImageId = 120;  // every floor
  level.mInfos[1].mImageId = 3;    // the objects of the stack
  WriteLevel(101, level);
  WriteLoadList(101, "grp 00    s101a\r\n");
  WriteImage("s101a000");
  auto& lights = GetGameData().mLights;
  lights.push_back({"b", 101, 100, 150, 900, ""});
  lights.push_back({"b", 102, 100, 150, 500, ""});  // another scene
  lights.push_back({"o", 101, 0, 5, 40, ""});
  ASSERT_TRUE(mLoader.LoadMap(101));
  EXPECT_EQ(mMap.GetCell(1, 0)->mNightFloorImage, 920);
  const Scene::MapTile* object = mMap.GetNextTile(*mMap.GetCell(0, 0));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->mNightObjectImage, 43);
  EXPECT_EQ(object->mNightFloorImage, 0);

  // A value 0 or a value past the 16-bit id range gives no night picture.
  lights = {{"b", 101, 100, 150, 0, ""}, {"o", 101, 0, 5, 40000, ""}};
  ASSERT_TRUE(mLoader.LoadMap(101));
  EXPECT_EQ(mMap.GetCell(1, 0)->mNightFloorImage, 0);
  EXPECT_EQ(mMap.GetNextTile(*mMap.GetCell(0, 0))->mNightObjectImage, 0);
}

TEST_F(MapLoaderTest, TheArchivesComeBeforeTheLooseFiles) {
  WriteScene101();
  Scene::LevelData packed = SmallLevel(6, 5);
  const std::vector<uint8_t> bytes = Scene::WriteLevelBytes(packed);
  WritePackage("data/scene.pkg", {{u"101/level101.db", std::string(bytes.begin(), bytes.end())}});
  WritePackage("data/graphics/101.pkg", {{u"101/s101a000.dds", "packed a0"}});
  ASSERT_TRUE(mLoader.LoadMap(101));
  EXPECT_EQ(mMap.GetWidth(), 6);
  EXPECT_EQ(TextureContent(mMap.GetImage(0)), "packed a0");
  EXPECT_EQ(TextureContent(mMap.GetImage(1)), "s101a001");  // not in the archive: loose
}

TEST_F(MapLoaderTest, AFailedLoadSaysWhyAndLeavesNoGrid) {
  struct Case {
    const char* name;
    std::function<void(MapLoaderTest&)> spoil;
    const char* log;
    bool levelCleared;
  };
  const Case cases[] = {
      {"no level file",
       [](MapLoaderTest& t) { std::filesystem::remove(t.Path("data/scene/101/level101.db")); },
       "cMapLoader::LoadMap -&gt; Invalid parameter", false},
      {"level file of 8 bytes",
       [](MapLoaderTest& t) { t.WriteFile("data/scene/101/level101.db", std::string("HEAD\0\0\0\0", 8)); },
       "cMapLoader::Init -&gt; DB not found!", true},
      {"BASE chunk cut by the end of the file",
       [](MapLoaderTest& t) {
         LevelChunks c(t.Level101());
         const std::string file = c.File();
         t.WriteFile("data/scene/101/level101.db", file.substr(0, file.size() - 3));
       },
       "chunk BASE claims", true},
      {"cycle in a stack",
       [](MapLoaderTest& t) {
         Scene::LevelData l = t.Level101();
         l.mTiles.back().mNext = 0;
         t.WriteLevel(101, l);
       },
       "reaches tile 0 a second time", true},
      {"no load list", [](MapLoaderTest& t) { std::filesystem::remove(t.Path("data/scene/101/load_list_101")); },
       "Not found file load_list for scene 101", true},
      {"load list without a group", [](MapLoaderTest& t) { t.WriteLoadList(101, "*\r\n"); }, "", true},
      {"no image at all",
       [](MapLoaderTest& t) { std::filesystem::remove_all(t.Path("data/graphics")); },
       "Not Found image for map: data/graphics/s101b002.dds", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A scene already loaded, then scene 101 made and spoilt.
    WriteLevel(102, SmallLevel(3, 3));
    WriteLoadList(102, "grp 00    s102a\r\n");
    WriteImage("s102a000");
    ASSERT_TRUE(mLoader.LoadMap(102));
    WriteScene101();
    c.spoil(*this);
    const int before = *c.log ? mLog.Count(c.log) : 0;
    EXPECT_FALSE(mLoader.LoadMap(101));
    if (*c.log) EXPECT_EQ(mLog.Count(c.log), before + 1) << mLog.Text();
    if (c.levelCleared) {
      EXPECT_EQ(mMap.GetWidth(), 0);
      EXPECT_EQ(mMap.GetHeight(), 0);
      EXPECT_TRUE(mMap.mTileGrid.empty());
      EXPECT_EQ(mMap.mTiles.GetCount(), 0u);
      EXPECT_EQ(mMap.GetCell(0, 0), nullptr);
    } else {
      EXPECT_EQ(mMap.mLevelNumber, 102);  // a missing file leaves the level as it was
      EXPECT_NE(mMap.GetCell(2, 2), nullptr);
    }
    EXPECT_EQ(GetFileManager().GetOpenFileCount(), 0u);
  }
}

TEST_F(MapLoaderTest, ImagesAreKeptWhenASavedGameOfTheLastSceneLoads) {
  WriteScene101();
  ASSERT_TRUE(mLoader.LoadMap(101));
  iTexture* first = mMap.GetImage(0);
  GetGameData().mLoadSavedGame = 1;
  GetGameData().mLastScene = 101;
  ASSERT_TRUE(mLoader.LoadMap(101));
  EXPECT_EQ(mMap.GetImage(0), first);
  GetGameData().mLoadSavedGame = 0;
  EXPECT_EQ(mEngine.mRenderer.mLoaded.size(), 5u);
  ASSERT_TRUE(mLoader.LoadMap(101));  // a scene change reloads them
  EXPECT_EQ(mEngine.mRenderer.mLoaded.size(), 10u);
}

// ---- animation tables ------------------------------------------------------------

class AnimationTablesTest : public MapLoaderTest {
 protected:
  void SetUp() override {
    MapLoaderTest::SetUp();
    Scene::LevelData level = SmallLevel(6, 6, 2);  // stack of (0, 0) at elevations 0, 1, 2
    WriteLevel(101, level);
    WriteLoadList(101, "grp 00    s101a\r\n");
    WriteImage("s101a000");
    ASSERT_TRUE(mLoader.LoadMap(101));
  }
};

TEST_F(AnimationTablesTest, MacrosAreReadPartByPartAndFrameByFrame) {
  // Two macros; rows after them are never read.
  WriteFile("data/scene/101/macros.csv",
            "2\r\n"
            "m;2;2\r\n"
            "1;0;0;9;9;1;2;0;0;0\r\n"
            "2;10;0;19;9;1;2;0;0;0\r\n"
            "3;0;10;9;19;3;4;1;0;1\r\n"
            "4;10;10;19;19;3;4;1;0;2\r\n"
            "m;1;1\r\n"
            "7;1;1;1;1;0;0;5;5;0\r\n"
            "m;1;1\r\n"
            "9;9;9;9;9;9;9;9;9;9\r\n");
  mLoader.LoadMacros(101);
  const Scene::LevelMacro& m1 = mMap.mMacros[1];
  EXPECT_EQ(m1.mPartCount, 2);
  EXPECT_EQ(m1.mFrameCount, 2);
  EXPECT_EQ(m1.Piece(1, 0)->mImage, 2);  // part 0, frame 1
  EXPECT_EQ(m1.Piece(0, 1)->mImage, 3);  // part 1, frame 0
  EXPECT_EQ(m1.Piece(1, 1)->mLeft, 10);
  EXPECT_EQ(m1.Piece(2, 0), nullptr);
  EXPECT_EQ(m1.mParts[1].mCellX, 1);
  EXPECT_EQ(m1.mParts[1].mElevation, 2);  // the part's last frame row stays
  EXPECT_EQ(mMap.mMacros[2].Piece(0, 0)->mImage, 7);
  EXPECT_EQ(mMap.mMacros[3].mPartCount, 0);
}

TEST_F(AnimationTablesTest, MacroTablesPastTheLimitsAreCutAndStayAligned) {
  // Macro 1 has 51 parts of 1 frame, macro 2 one part of 41 frames; ten
  // macros in all. Everything past 50 parts, 40 frames and 9 macros is read
  // over, so macro 2 still finds its own rows.
  std::string csv = "10\r\nm;51;1\r\n";
  for (int p = 0; p < 51; ++p) csv += std::to_string(100 + p) + ";0;0;1;1;0;0;0;0;0\r\n";
  csv += "m;1;41\r\n";
  for (int f = 0; f < 41; ++f) csv += std::to_string(200 + f) + ";0;0;1;1;0;0;0;0;0\r\n";
  for (int m = 3; m <= 10; ++m) csv += "m;1;1\r\n" + std::to_string(m) + ";0;0;1;1;0;0;0;0;0\r\n";
  WriteFile("data/scene/101/macros.csv", csv);
  mLoader.LoadMacros(101);
  EXPECT_EQ(mMap.mMacros[1].mPartCount, 50);
  EXPECT_EQ(mMap.mMacros[1].Piece(0, 49)->mImage, 149);
  EXPECT_EQ(mMap.mMacros[2].mFrameCount, 40);
  EXPECT_EQ(mMap.mMacros[2].Piece(39, 0)->mImage, 239);
  EXPECT_EQ(mMap.mMacros[9].Piece(0, 0)->mImage, 9);
  EXPECT_GE(mLog.Count("macros.csv of scene 101"), 3);
}

TEST_F(AnimationTablesTest, AMacroWithoutFramesOrPartsReadsNoRowsWhateverItsOtherCount) {
  // Found by fuzzing: a damaged table with a huge part count and no frames
  // walked two billion parts without reading a row. Each case is read at once,
  // and the next macro still finds its own rows.
  for (const char* macro : {"m;2000000000;0", "m;0;2000000000", "m;2000000000;-5", "m;-2000000000;2000000000"}) {
    SCOPED_TRACE(macro);
    WriteFile("data/scene/101/macros.csv", std::string("2\r\n") + macro + "\r\nm;1;1\r\n7;0;0;1;1;0;0;0;0;0\r\n");
    mLoader.LoadMacros(101);
    EXPECT_EQ(mMap.mMacros[1].Piece(0, 0), nullptr);
    ASSERT_NE(mMap.mMacros[2].Piece(0, 0), nullptr);
    EXPECT_EQ(mMap.mMacros[2].Piece(0, 0)->mImage, 7);
  }
}

TEST_F(AnimationTablesTest, ObjectsTakeTheirTimingFromTheInstanceTableAndMarkTheirTiles) {
  WriteFile("data/scene/101/macros.csv", "1\r\nm;2;1\r\n1;0;0;9;9;0;0;0;0;1\r\n2;0;0;9;9;0;0;1;1;0\r\n");
  mLoader.LoadMacros(101);
  WriteFile("data/scene/101/animated_macros.csv",
            "heading\r\nheading\r\n"
            "0;0;0;0;0;1;door_left\r\n"
            ";0;0;0;0;0;1;comment\r\n"
            "0;4;4;0;0;1;door_right\r\n"
            "0;3;3;0;0;12;fountain\r\n"
            "0;5;5;0;0;0;tree\r\n"
            "0;0;0;0;0;1;one\r\n"
            "*\r\n"
            "0;0;0;0;0;1;after_the_end\r\n");
  WriteFile("data/csv_files/animated_instances.csv",
            "name;mode;frames;fps\r\nheading\r\n"
            "door;1;6;4;3;2;-1;-1;1;5;-1;-1;-1;-1\r\n"
            "fountain;1;0;0;-1;-1;-1;-1;-1;-1;-1;-1;-1;-1\r\n"
            "tree;2;3;10;-1;-1;-1;-1;-1;-1;-1;-1;-1;-1\r\n"
            "one;1;1;5;-1;-1;-1;-1;-1;-1;-1;-1;-1;-1\r\n");
  ASSERT_TRUE(mLoader.LoadAnimatedMacros(101));
  ASSERT_EQ(mMap.mAnimationCount, 5);
  EXPECT_EQ(mMap.mAnimations[1].mName, u"door_right");
  plat::cScopedRandomSeed seed(7);
  ASSERT_TRUE(mLoader.LoadAnimatedInstances(101));
  for (int r : {0, 1}) {
    const Scene::LevelAnimation& door = mMap.mAnimations[r];
    EXPECT_EQ(door.mMode, 1);
    EXPECT_EQ(door.mFrameCount, 6);
    EXPECT_EQ(door.mMaxFrame, 6);
    EXPECT_DOUBLE_EQ(door.mFrameTime, 0.25);
    EXPECT_EQ(door.mSoundIds[0], 3);
    EXPECT_EQ(door.mSoundFrames[0], 2);
    EXPECT_EQ(door.mHolds[0][0], 1);
    EXPECT_EQ(door.mHolds[0][1], 5);
    EXPECT_GE(door.mFrame, 0);
    EXPECT_LT(door.mFrame, 6);
    EXPECT_TRUE(door.mTimer.IsRunning());
  }
  // Frame count 0 and seconds per frame 0: still, on frame 0; macro 12 and
  // macro 0 mark nothing.
  EXPECT_EQ(mMap.mAnimations[2].mFrame, 0);
  EXPECT_EQ(mMap.mAnimations[2].mFrameTime, 0.0);
  EXPECT_EQ(mMap.mAnimations[4].mFrame, 0);  // one frame: always frame 0
  // door_left: part 0 at (0, 0) elevation 1, part 1 at (1, 1) elevation 0.
  const Scene::MapTile* raised = mMap.GetNextTile(*mMap.GetCell(0, 0));
  EXPECT_EQ(raised->mAnimation, 4);  // "one" (record 4) names the same cell last
  EXPECT_EQ(raised->mFrameSlot, 0);
  EXPECT_EQ(mMap.GetCell(1, 1)->mAnimation, 4);
  EXPECT_EQ(mMap.GetCell(1, 1)->mFrameSlot, 1);
  // door_right: part 0 at (4, 4) elevation 1 has no such tile.
  EXPECT_EQ(mLog.Count("Corrupted Level 101 animation info: Tile ( 4,  4,  1) defect!!"), 1) << mLog.Text();
  EXPECT_EQ(mMap.GetCell(5, 5)->mAnimation, 1);
  EXPECT_EQ(mMap.GetCell(0, 0)->mAnimation, 0xFF);
}

TEST_F(AnimationTablesTest, AtMostTwoHundredAndFiftyFiveObjects) {
  std::string csv = "h\r\nh\r\n";
  for (int i = 0; i < 300; ++i) csv += "0;1;1;0;0;1;obj" + std::to_string(i) + "\r\n";
  WriteFile("data/scene/101/animated_macros.csv", csv);
  ASSERT_TRUE(mLoader.LoadAnimatedMacros(101));
  EXPECT_EQ(mMap.mAnimationCount, 255);
  // A tile's record byte 0xFF still means none.
  EXPECT_EQ(mMap.GetCell(2, 2)->mAnimation, 0xFF);
}

TEST_F(AnimationTablesTest, MissingTablesAreLogged) {
  mLoader.LoadMacros(101);
  EXPECT_FALSE(mLoader.LoadAnimatedMacros(101));
  EXPECT_FALSE(mLoader.LoadAnimatedInstances(101));
  EXPECT_EQ(mLog.Count("cMapLoader::Load macros -&gt; File not found"), 1) << mLog.Text();
  EXPECT_EQ(mLog.Count("cMapLoader::Load Instance -&gt; File not found"), 1);
  EXPECT_EQ(mLog.Count("File animated_instances.csv not found"), 1);
  EXPECT_EQ(mMap.mAnimationCount, 0);
}

}  // namespace
