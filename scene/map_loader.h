// Reads a scene into the level object: the level file (from data/scene.pkg,
// else data/scene/<N>/), the tile grid, the night pictures of the light table,
// the image-group list and the images, and the three animation tables.
#pragma once

#include <string>

#include "scene/load_list.h"

namespace Scene {

class cMap;
class cMapScroller;
struct MapTile;

class cMapLoader {
 public:
  cMapLoader(cMap* level, cMapScroller* view) : mLevel(level), mView(view) {}

  // The whole scene: level file, grid, image-group list and images. False
  // (with a log line) when anything the scene needs is missing or broken; the
  // level is then left empty (no grid, a zero header).
  bool LoadMap(int scene);
  // The level file alone: read, checked and turned into the grid. LoadMap
  // without the image-group list and the images.
  bool LoadLevelFile(int scene);

  bool LoadLoadList(int scene);
  bool LoadMapImages(int scene);
  void ReleaseMapImages();

  // The animation tables, read after LoadMap.
  void LoadMacros(int scene);
  bool LoadAnimatedMacros(int scene);
  bool LoadAnimatedInstances(int scene);

  // ---- the persons of the world (map_team.cpp) -------------------------------
  // While a new game starts: no hero yet, then LoadTeam. Always true.
  bool SetUpTeam(int startScene);
  // Creates the persons of game_setup.csv; false when the table is missing.
  // Of the two hero candidates only the chosen one (mHeroChoice: 24 person
  // 129, 9 person 130) is made, in the start scene, and becomes the hero.
  bool LoadTeam(int startScene);
  // Creates and registers one person of the prototype in the scene.
  void CreatePerson(int prototypeId, int uid, int scene);
  // After every scene load: the persons go into their scenes; a new game loads
  // their scripts, every person of the shown scene gets "on_init"; all stop.
  void InitPersons(int scene);

  const LoadList& GetLoadList() const { return mLoadList; }
  int GetImageTotal() const { return mLoadList.mTotal; }

 private:
  void BuildGrid();
  void SetNightImages(MapTile& tile);
  void Fail();

  cMap* mLevel;
  cMapScroller* mView;
  LoadList mLoadList;
};

// Deletes every person with its script context; no hero, partner or hovered
// person is left (a new game, the game's end).
void ReleasePersons();

// The archive entry "<N>/level%3d.db" of a scene and its loose path.
std::u16string LevelEntryName(int scene);
std::u16string LevelLoosePath(int scene);

}  // namespace Scene
