// Persons with plan tables on a small level: a scratch folder for plan files
// and person scripts, a level of 24 x 24 open cells shown as scene 101, the
// game clock set by the test, and helpers to make persons and plan rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "platform/clock.h"
#include "scene/map.h"
#include "script/script_fixture.h"

namespace plan_test {

// One plan row in the file form: priority, days (seven 0/1), window,
// duration, count-down, action, science, location, condition, once, key.
struct Row {
  int priority = 1;
  std::string days = "1;1;1;1;1;1;1";
  int sh = 0, sm = 0, eh = 0, em = 0;
  int duration = 0, countdown = 0;
  std::string action = "work";
  int science = 0;
  std::string location = "this";
  std::string condition = "-";
  std::string once = "-";
  std::string key = "-";
};

// The text of a plan file: two heading rows, then the rows.
std::string PlanFile(const std::vector<Row>& rows);

class PlanTest : public script_test::HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A registered person of scene 101 standing at (x, y), with the model name.
  Character& Person(int uid, const std::string& model, float x, float y, int scene = 101);
  Character& Hero(float x, float y);
  // Sets the plan table directly (rows as the loader would give them).
  static void SetPlans(Character& c, const std::vector<PlanRecord>& plans);
  // A plan record as loaded: today's, with the window and the action.
  static PlanRecord Plan(int sh, int sm, int eh, int em, const std::string& action, int priority = 1,
                         const std::string& condition = "-", const std::string& location = "this");
  // Clock at the time of day (weekday 1, 1 March).
  static void SetTime(int hour, int minute, int weekday = 1);
  // Writes the loose plan file data/new_plans/<entry>.
  void WritePlans(const std::string& entry, const std::vector<Row>& rows);
  void WriteScript(const std::string& model, const std::string& source);
  std::string ScriptGlobal(const Character& c, const char* name);

  plat::cFakeClock mClock{1000.0};
  plat::cScopedClock mClockScope{&mClock};
  Scene::cMap mMap;
};

}  // namespace plan_test
