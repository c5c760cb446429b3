// The in-game state: the scene being played. Entering it loads the scene
// (level, pictures, animation tables), runs the level script's "on_init" and
// puts the view on the scene; every frame it scrolls the view at the screen
// edges, runs the level music and the world step, draws the scene, turns a
// wish to leave the scene into a scene change and reads the keys and the
// mouse last. A scene that cannot be loaded sends the game back to the start
// menu with a log line.
#pragma once

#include <memory>
#include <string>

#include "app/shell/process.h"
#include "scene/game_logic.h"
#include "scene/map.h"
#include "scene/map_loader.h"
#include "scene/map_scroller.h"
#include "scene/typewriter_text.h"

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
  ~cStateGame();

  bool Init(void* arg) override;
  bool Update(void* arg) override;
  void Exit(void* arg) override;

  // Makes the 31 menus of the menu set and hands them the view (at start-up).
  void CreateMenus();

  // ---- entering a scene (scene_entry.cpp) -------------------------------------
  // New game, loaded game or next scene; false (and back to the start menu)
  // when the scene cannot be loaded.
  bool EnterScene();
  // The journey between two scenes: its kind (1..12, -1 none) and the game
  // hours it takes.
  static int TravelKind(int lastScene, int requestedScene);
  static int TravelHours(int kind);
  int GetLastTravelKind() const { return mLastTravelKind; }

  // ---- leaving a scene (scene_transitions.cpp) ----------------------------------
  // Turns an exit taken, a script jump or a forced scene into a pending
  // transition; then one story-flag event.
  void CheckTransitions();
  // A pending transition becomes a scene change, or the game ends.
  void CheckSceneExit();
  void LeaveScene();
  void LeaveGame();
  // The view per pair of scenes: remembered when a scene is left for the
  // requested one, restored when coming back from it.
  void RememberView();
  bool RestoreView();
  // The hero's country flag after a trip from `currentScene` to `targetScene`.
  void UpdateHeroCountry(int currentScene, int targetScene);
  // Leaves the scene through an exit record of the level: the requested scene
  // becomes its target.
  void LeaveByExit(const LevelExit& exit);

  // ---- per-frame world steps (world_steps.cpp) -----------------------------------
  void EdgeScroll();
  void UpdateIdlePersons();
  void UpdateMatriculation();
  void UpdateWorld();
  void DispatchStoryFlagEvent();

  // ---- level music (level_music.cpp) ----------------------------------------------
  void UpdateMusic();

  // ---- input (input_chain.cpp, text_entry.cpp) -------------------------------------
  void HandleInput(cApplication& app);
  void HandleMouse();
  bool HandleTextEntry(cApplication& app);
  // Whether the active keyboard layout is German; tests may set it.
  static bool sGermanLayoutForTests;
  static bool IsGermanLayout();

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
  // A click on the scene (walk, door, hotspot, use, exit): the hero walks there.
  void WalkHeroOnClick();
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
  cTypewriterText* GetTypewriter() const { return mTypewriter.get(); }
  bool IsSceneLoaded() const { return mSceneLoaded; }
  bool IsEnded() const { return mEndFlag; }

 private:
  // Hover and click on one person; false ends the frame's person update.
  bool HoverPerson(Character& c, Character*& hovered);
  // The key commands; each true when its key was down (and is consumed).
  bool RunDigitCommand(cApplication& app);
  bool RunFunctionKeys(cApplication& app);
  bool RunEscape(cApplication& app);
  bool RunLetterKeys(cApplication& app);
  // Every person reads its plan tables again and goes idle (L with "debug").
  void ReloadAllPlans();
  void OnKeyQuickSave();
  void OnKeyQuickLoad();
  // What leaving a scene and leaving the game both tear down: the level's
  // animations, clips, level flags, data and script, and the view.
  void UnloadLevel();
  // The scene click of the input chain's last step.
  void HandleSceneClick();
  // Music step helpers.
  bool MusicFadeStep();
  void ChooseLevelMusic();

  std::unique_ptr<cTypewriterText> mTypewriter;
  cMapScroller mView;
  cGameLogic mLogic;
  cMap mLevel;
  cMapLoader mLoader{&mLevel, &mView};
  bool mEndFlag = false;
  bool mSceneLoaded = false;
  int mLastTravelKind = -1;
  // A click the input step read at the end of the last frame, and where the
  // pointer stood then: this frame's menus and persons take it there.
  bool mClickPending = false;
  int mClickX = 0, mClickY = 0;
  nUtil::cTimer mMusicTimer;
};

}  // namespace Scene
