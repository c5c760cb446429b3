// The in-game state: the scene being played. Entering it loads the scene
// (level, pictures, animation tables), runs the level script's "on_init" and
// puts the view on the scene; every frame it scrolls the view at the screen
// edges and draws the scene. A scene that cannot be loaded sends the game back
// to the start menu with a log line.
#pragma once

#include <string>

#include "app/shell/process.h"
#include "scene/game_logic.h"
#include "scene/map.h"
#include "scene/map_loader.h"
#include "scene/map_scroller.h"

class Character;
class cApplication;

namespace Scene {

// The level's place grid from the bench and bed places of the current scene:
// their rectangles and points become 1, every other cell 0. Cells outside
// the level are left alone.
void BuildPlaceGrid(cMap& level);

class cStateGame : public iProcess {
 public:
  cStateGame();
  ~cStateGame() = default;

  bool Init(void* arg) override;
  bool Update(void* arg) override;
  void Exit(void* arg) override;

  // Loads the requested scene; false (and back to the start menu) when it fails.
  bool EnterScene();
  // Scrolls the view while the mouse stands at an edge of the screen.
  void EdgeScroll();
  // One whole frame: the scene, the overlays and the cursor, presented; a
  // picture asked for three frames earlier is taken right after.
  void DrawFrame();
  // The Print key command: a screenshot of the frame three frames on. True
  // when the key was pressed (and consumed).
  bool OnKeyPrint(cApplication* app);
  // The menus are drawn in this frame: unless a picture is pending, or for a
  // screenshot while left Shift is not held.
  static bool MenusShown();
  // Writes the pending picture: the player's screenshot (the whole back
  // buffer into "<user folder>/screenshots/<minute of day>_<scene>_<n>.jpg",
  // n the first number from mScreenshotDelay whose file does not exist yet)
  // or a saved game's thumbnail (407 x 257, "<save folder>/image_<save
  // name>.png"). True when a file was written.
  bool TakeScreenshot();
  // The screenshot file of number n at the current game minute and scene.
  static std::u16string ScreenshotPath(int number);

  // ---- persons (person_update.cpp) ----------------------------------------------
  // The mouse's clicks of this frame into the game data's click bytes.
  void HandleMouse();
  // A click on the scene (walk, door, hotspot, use, exit): the hero walks there.
  void HandleSceneClick();
  // Once a frame: every person's events, walking, hover and click.
  void UpdatePersons();
  // The person under the mouse stops (unless busy with an important plan)
  // and faces the hero.
  void HoldHoveredPerson(int uid);
  // Queues the hero's walk to a person 5 cells away or more; false when nearer.
  bool WalkHeroToPerson(int uid);

  cMap& GetLevel() { return mLevel; }
  cMapScroller& GetView() { return mView; }
  cGameLogic& GetLogic() { return mLogic; }
  bool IsSceneLoaded() const { return mSceneLoaded; }

 private:
  // Hover and click on one person; false ends the frame's person update.
  bool HoverPerson(Character& c, Character*& hovered);

  cMapScroller mView;
  cGameLogic mLogic;
  cMap mLevel;
  cMapLoader mLoader{&mLevel, &mView};
  bool mEndFlag = false;
  bool mSceneLoaded = false;
};

}  // namespace Scene
