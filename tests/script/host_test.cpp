// The Lua host: repository, running scripts, calls by name, error reports,
// contexts and their selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/file_manager.h"
#include "platform/text/text.h"
#include "script/script.h"
#include "script_fixture.h"

using namespace script_test;

namespace {

// Stands between the label and the error text in a report. It is 18 characters long, and the tests
// below use its size to work out where the error text begins.
const std::u16string kSep = u"   ###error###    ";

// The four suites add nothing to the fixture; they only group the tests by name. Each test gets a
// fixture object of its own and counts on a running host whose first free slot is 0.
class ScriptRepository : public HostTest {};
class ScriptRun : public HostTest {};
class ScriptCall : public HostTest {};
class ScriptContexts : public HostTest {};

}  // namespace

// ---- repository ------------------------------------------------------------

TEST_F(ScriptRepository, SlotsComeInOrderAndFreedSlotIsReused) {
  EXPECT_EQ(Load("a.lua", "a = 1"), 0);
  EXPECT_EQ(Load("b.lua", "b = 1"), 1);
  EXPECT_EQ(Load("c.lua", "c = 1"), 2);
  // The freed slot 1 is handed out before slot 3, which was never used; after that the numbering
  // goes on where it stopped.
  Scripting::UnloadScript(1);
  EXPECT_EQ(Load("d.lua", "d = 1"), 1);
  EXPECT_EQ(Load("e.lua", "e = 1"), 3);
}

TEST_F(ScriptRepository, MissingFileGivesMinusOneSilently) {
  // The tests rely on a LogWatch seeing only what is logged after it was made, so where it stands
  // decides which entries are counted.
  LogWatch log;
  EXPECT_EQ(Scripting::LoadScript(u"data/script/scene/no_such_file.lua", true), -1);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(Load("a.lua", "a = 1"), 0);  // no slot was taken
}

TEST_F(ScriptRepository, FullRepositoryRefusesTheNextScript) {
  const std::u16string path = mFolder.Write("s.lua", "x = 1");
  // Taken before the first load, so that the later comparison covers the successful loads and also
  // the refused one, which must hand back its file as well.
  const size_t openFiles = GetFileManager().GetOpenFileCount();
  // Loading by path does not share slots: the same file loaded again takes a new slot each time,
  // unlike GetScriptById, which gives the same slot for the same id.
  for (int i = 0; i < Script::kMaxScripts; ++i) ASSERT_EQ(Scripting::LoadScript(path, true), i);
  LogWatch log;
  EXPECT_EQ(Scripting::LoadScript(path, true), -1);
  EXPECT_EQ(GetFileManager().GetOpenFileCount(), openFiles);  // every file went back
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "error");
  EXPECT_EQ(entries[0].Message(), u"[Scripting::LoadScript] Unable to load " + path + u" - script repository is full");
  // Freeing one slot makes room again.
  Scripting::UnloadScript(17);
  EXPECT_EQ(Scripting::LoadScript(path, true), 17);
}

TEST_F(ScriptRepository, UnloadIgnoresBadAndFreeSlots) {
  ASSERT_EQ(Load("a.lua", "a = 1"), 0);
  ASSERT_EQ(Load("b.lua", "b = 1"), 1);
  // -1, 175 and 1000 are out of range, and 5 is in range but holds no script.
  for (int bad : {-1, 175, 1000, 5}) Scripting::UnloadScript(bad);
  Scripting::UnloadScript(0);
  Scripting::UnloadScript(0);  // second unload of the same slot does nothing
  // Slot 1 is still in use, so the loads must get 0, 2 and 3. Had the second unload of 0 entered
  // it as free once more, the second load would get 0 again instead of 2.
  EXPECT_EQ(Load("c.lua", "c = 1"), 0);
  EXPECT_EQ(Load("d.lua", "d = 1"), 2);
  EXPECT_EQ(Load("e.lua", "e = 1"), 3);
}

TEST_F(ScriptRepository, ShutDownCountsZombiesAndFreesEverySlot) {
  ASSERT_EQ(Load("a.lua", "a = 1"), 0);
  ASSERT_EQ(Load("b.lua", "b = 1"), 1);
  LogWatch log;
  // Both scripts are still loaded here, and they are counted together in one warning instead of
  // being reported one by one.
  Script::ShutDown();
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "warning");
  EXPECT_EQ(entries[0].Message(), u"[Script::ShutDown] 2 Zombies detected. Scripts may still be in use.");

  ASSERT_TRUE(Script::Initialize());
  const std::u16string path = mFolder.Write("s.lua", "x = 1");
  // Filling the whole repository in order from 0 shows that the two slots left loaded came back
  // and that the numbering starts afresh.
  for (int i = 0; i < Script::kMaxScripts; ++i) ASSERT_EQ(Scripting::LoadScript(path, true), i);
}

TEST_F(ScriptRepository, ShutDownWithNothingLoadedLogsNothing) {
  LogWatch log;
  // The first call finds no script in use and so has nothing to warn about; the second finds the
  // host already down and must be harmless. Both state getters give null from then on.
  Script::ShutDown();
  Script::ShutDown();
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(Scripting::GetCurrentState(), nullptr);
  EXPECT_EQ(Script::GetMainState(), nullptr);
}

TEST_F(ScriptRepository, PersonScriptsAreFoundByIdOnce) {
  mFolder.Write("data/script/person/anna.lua", "who = 'anna'");
  // The id is turned into the path data/script/person/<id>.lua. The first request loads the file
  // into a slot, and later ones look the slot up.
  const int anna = Scripting::GetScriptById(u"anna");
  ASSERT_EQ(anna, 0);
  EXPECT_EQ(Scripting::GetScriptById(u"anna"), anna);  // shared by every person with this id

  // Ids differing in case are two entries; the file manager finds the same file.
  const int upper = Scripting::GetScriptById(u"ANNA");
  EXPECT_EQ(upper, 1);

  LogWatch log;
  EXPECT_EQ(Scripting::GetScriptById(u"nobody"), -1);
  EXPECT_EQ(Scripting::GetScriptById(u"nobody"), -1);
  const auto entries = log.Entries();
  // Two requests but one warning: an id that failed is remembered, so a person without a script
  // does not fill the log.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "warning");
  EXPECT_EQ(entries[0].Message(), u"[Scripting::GetScriptById] Character script for \"nobody\" not found.");

  // A new start of the host forgets failed ids.
  Script::ShutDown();
  ASSERT_TRUE(Script::Initialize());
  // A second watch is needed because the shut-down above warns about the two person scripts still
  // loaded; only the entry of the new lookup should count here.
  LogWatch again;
  EXPECT_EQ(Scripting::GetScriptById(u"nobody"), -1);
  EXPECT_EQ(again.Entries().size(), 1u);
}

TEST_F(ScriptRepository, IdsThatAreNotPlainNamesNeverReachTheFileSystem) {
  // Files an id with separators or dots could reach.
  mFolder.Write("data/script/evil.lua", "evil = true");
  mFolder.Write("data/script/person/sub/evil.lua", "evil = true");
  mFolder.Write("data/script/person/a.b.lua", "evil = true");
  // For several of these ids a matching file was written above, for example ../evil leads from the
  // person folder to data/script/evil.lua. A result of -1 there comes from the form of the id and
  // not from a missing file. The others try an empty id, a space, an absolute path, a line break
  // and a letter outside ASCII.
  const std::u16string ids[] = {u"../evil", u"..\\evil", u"sub/evil", u"sub\\evil", u"a.b",
                                u"",        u"x y",      u"/tmp/evil", u"007_HERO\n", u"\u00e4"};
  for (const std::u16string& id : ids) {
    // Each UTF-16 unit is narrowed to one char, which is good enough for a trace label.
    SCOPED_TRACE(std::string(id.begin(), id.end()));
    LogWatch log;
    EXPECT_EQ(Scripting::GetScriptById(id), -1);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, "warning");
  }
  // Nothing was loaded.
  EXPECT_EQ(Load("a.lua", "a = 1"), 0);

  // Letters, digits, '_' and '-' are accepted.
  mFolder.Write("data/script/person/007_hero-2.lua", "ok = true");
  // The id is in capitals and the file name is not, yet the file is found. The slot is 1 because
  // a.lua holds 0.
  EXPECT_EQ(Scripting::GetScriptById(u"007_HERO-2"), 1);
}

TEST_F(ScriptRepository, AnIdIsForgottenWhenItsSlotIsFreed) {
  mFolder.Write("data/script/person/anna.lua", "who = 'anna'");
  const int anna = Scripting::GetScriptById(u"anna");
  ASSERT_EQ(anna, 0);
  Scripting::UnloadScript(anna);
  // It must do nothing, as the slot is already free; entering it twice would let two later scripts
  // share it.
  Scripting::UnloadScript(anna);  // a second person with the same slot
  // Another script takes the freed slot.
  ASSERT_EQ(Load("bert.lua", "who = 'bert'"), anna);
  // The id loads anna's script again instead of pointing at bert's.
  const int again = Scripting::GetScriptById(u"anna");
  ASSERT_EQ(again, 1);
  ASSERT_TRUE(Scripting::RunScript("test", again));
  // The slot number alone would not prove which text was loaded, so the script is run and its
  // global is read back.
  EXPECT_EQ(Global(Scripting::GetCurrentState(), "who"), "anna");
}

TEST_F(ScriptRepository, TextSlotsAndFileSlots) {
  const int slot = Load("a.lua", "x = 'file'");
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(Scripting::GetScriptText(slot), nullptr);  // file-loaded
  // Giving a text to a slot loaded from a file turns it into a text slot: GetScriptText then
  // returns the text instead of null, and RunScript runs the text and no longer the file.
  ASSERT_TRUE(Scripting::SetScriptText(slot, "x = 'text'"));
  ASSERT_NE(Scripting::GetScriptText(slot), nullptr);
  EXPECT_STREQ(Scripting::GetScriptText(slot), "x = 'text'");
  ASSERT_TRUE(Scripting::RunScript("text", slot));
  EXPECT_EQ(Global(Scripting::GetCurrentState(), "x"), "text");
  // A longer text grows the buffer; a shorter one reuses it.
  const std::string longer = "x = '" + std::string(500, 'y') + "'";
  ASSERT_TRUE(Scripting::SetScriptText(slot, longer.c_str()));
  EXPECT_EQ(Scripting::GetScriptText(slot), longer);
  ASSERT_TRUE(Scripting::SetScriptText(slot, "x = 1"));
  // The text before was 506 characters long (5 + 500 + 1). The short one must end at its own
  // terminator, or the old tail of y's would show behind it.
  EXPECT_STREQ(Scripting::GetScriptText(slot), "x = 1");
}

TEST_F(ScriptRepository, ArchiveFormFallsBackToTheLooseFolderAndKeepsTextSlots) {
  mFolder.Write("data/scripts/level.lua", "from_archive = 'yes'");
  // No archive is written here, only the folder named like it without the extension. The last
  // argument chooses the kind of slot: false keeps the script as a text that can be read back,
  // true gives a slot without text, as a load from a file does.
  const int text = Scripting::LoadScriptFromArchive(u"data/scripts.pkg", u"level.lua", false);
  ASSERT_EQ(text, 0);
  ASSERT_NE(Scripting::GetScriptText(text), nullptr);
  EXPECT_STREQ(Scripting::GetScriptText(text), "from_archive = 'yes'");
  const int raw = Scripting::LoadScriptFromArchive(u"data/scripts.pkg", u"level.lua", true);
  ASSERT_EQ(raw, 1);
  EXPECT_EQ(Scripting::GetScriptText(raw), nullptr);
  ASSERT_TRUE(Scripting::RunScript("archive", raw));
  EXPECT_EQ(Global(Scripting::GetCurrentState(), "from_archive"), "yes");
  EXPECT_EQ(Scripting::LoadScriptFromArchive(u"data/scripts.pkg", u"missing.lua", true), -1);
}

// ---- running scripts -----------------------------------------------------

TEST_F(ScriptRun, ResultsAndReports) {
  struct Case {
    const char* what;
    std::string source;
    bool result;
    int entries;          // log entries written
    std::u16string text;  // the report, when one is expected
    bool exact;           // text is the whole report, else a part after label and separator
  };
  const std::u16string label = u"Running level script";
  // The 0 passed to error() keeps Lua from putting file and line before a string, so those reports
  // can be compared whole. A table is reported by the types of its entries, one line each: {1, 2}
  // gives two lines "number - number". The per-cent case makes sure that the error text is never
  // used as a format string.
  const Case cases[] = {
      {"plain script", "done = true", true, 0, u"", true},
      {"empty script", "", true, 0, u"", true},
      // The file's name and line, not the chunk's generic name.
      {"syntax error", "x = = 1", false, 1, u"case.lua:1:", false},
      {"run-time error", "local t = nil\nt.x = 1", false, 1, u"case.lua:2:", false},
      {"error with a string", "error('door is stuck', 0)", false, 1, label + kSep + u"door is stuck\r\n", true},
      {"error with a number", "error(42, 0)", false, 1, label + kSep + u"42\r\n", true},
      {"per-cent signs stay", "error('100%s %d %%', 0)", false, 1, label + kSep + u"100%s %d %%\r\n", true},
      {"error with a table", "error({1, 2})", false, 1,
       label + kSep + u"table\r\nnumber - number\r\nnumber - number\r\n", true},
      {"error with a boolean", "error(false)", false, 1, label + kSep + u"false\r\n", true},
      {"error with nil", "error(nil)", false, 1, label + kSep + u"(nil error value)\r\n", true},
      {"error with a function", "error(print)", false, 1, label + kSep + u"(function error value)\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int slot = Load("case.lua", c.source);
    ASSERT_GE(slot, 0);
    lua_State* state = Scripting::GetCurrentState();
    // Taken before the run, since a failing script must leave the stack as it was too; an error
    // value left behind by each failure would pile up in a state that lives on.
    const int top = lua_gettop(state);
    LogWatch log;
    EXPECT_EQ(Scripting::RunScript("Running level script", slot), c.result);
    EXPECT_EQ(lua_gettop(state), top);  // nothing left on the stack
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), static_cast<size_t>(c.entries));
    if (c.entries) {
      EXPECT_EQ(entries[0].kind, "error");
      const std::u16string message = entries[0].Message();
      if (c.exact) {
        EXPECT_EQ(message, c.text);
      } else {
        // Lua words the rest of these messages itself, so only the fixed beginning is compared
        // exactly, and the file and line are searched for behind it.
        EXPECT_EQ(message.substr(0, label.size() + kSep.size()), label + kSep);
        EXPECT_NE(message.find(c.text), std::u16string::npos) << txt::Utf16ToUtf8(message);
      }
    }
    // Frees the slot so that the next case starts with the same repository.
    Scripting::UnloadScript(slot);
  }
}

TEST_F(ScriptRun, ALongReportIsCutTo257Characters) {
  // "L" and the separator take 19 characters of the report.
  struct Case {
    const char* what;
    std::string source;
    // Counted in UTF-16 units, so a character outside the basic plane, such as the one in the last
    // two cases, counts as two.
    size_t length;         // characters of the logged report
    std::u16string ending; // its last characters
  };
  // With the 19 characters in front, 600 x's are cut after 238 of them: 19 + 238 = 257. With 236
  // x's the pair fills places 256 and 257 and just fits. With 237 it would need 257 and 258, so it
  // is dropped whole and 256 characters remain; half a pair would not be valid UTF-16.
  const Case cases[] = {
      {"plain text", "error(string.rep('x', 600), 0)", 257, u"xxx"},
      {"pair inside the limit", "error(string.rep('x', 236) .. '\\xF0\\x9F\\x98\\x80' .. string.rep('y', 50), 0)", 257,
       u"x\U0001F600"},
      {"pair across the limit", "error(string.rep('x', 237) .. '\\xF0\\x9F\\x98\\x80' .. string.rep('y', 50), 0)", 256,
       u"xxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int slot = Load("long.lua", c.source);
    LogWatch log;
    EXPECT_FALSE(Scripting::RunScript("L", slot));
    Scripting::UnloadScript(slot);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::u16string text = entries[0].Message();
    EXPECT_EQ(text.size(), c.length);
    EXPECT_EQ(text.substr(0, 1 + kSep.size()), u"L" + kSep);
    // Must hold before the subtraction below: the sizes are unsigned, so a text that is too short
    // would give a huge start position and substr would throw.
    ASSERT_GE(text.size(), c.ending.size());
    EXPECT_EQ(text.substr(text.size() - c.ending.size()), c.ending);
  }
}

TEST_F(ScriptRun, ScriptRunsInTheSelectedContextOnly) {
  const int slot = Load("a.lua", "here = 'yes'");
  const int context = Scripting::AllocateContext();
  // Slots belong to the host and not to a context: the script was loaded before the selection, and
  // the selection only decides in whose globals it runs.
  ASSERT_TRUE(Scripting::SelectContext(context));
  ASSERT_TRUE(Scripting::RunScript("Running level script", slot));
  ASSERT_TRUE(Scripting::RestoreMainContext());
  EXPECT_EQ(Global(StateOf(context), "here"), "yes");
  EXPECT_EQ(Global(Script::GetMainState(), "here"), "nil");
}

TEST_F(ScriptRun, NothingRunsWithoutAHostOrAValidSlot) {
  const int slot = Load("a.lua", "x = 1");
  EXPECT_FALSE(Scripting::RunScript("bad slot", -1));
  EXPECT_FALSE(Scripting::RunScript("bad slot", 175));
  EXPECT_FALSE(Scripting::RunScript("free slot", 3));
  Script::ShutDown();
  // Made after the shut-down, which itself warns about the script still loaded. From here on,
  // calls to a host that is down must fail without a word.
  LogWatch log;
  EXPECT_FALSE(Scripting::RunScript("off", slot));
  EXPECT_FALSE(Scripting::CallFunction("off", "on_init"));
  EXPECT_TRUE(log.Entries().empty());
}

// ---- calls by name ---------------------------------------------------------

TEST_F(ScriptCall, DefinedMissingAndFailingHandlers) {
  const int slot = Load("level.lua",
                        "calls = 0\n"
                        "function on_init() calls = calls + 1 end\n"
                        "function on_many() return 1, 2, 3 end\n"
                        "function on_fail() error('no key', 0) end\n"
                        "function on_bad_arg() Nothing.x = 1 end\n"
                        "on_number = 5\n");
  // Loading only fills the slot; the handlers exist as globals only after the script has run once
  // in the current state.
  ASSERT_TRUE(Scripting::RunScript("Running level script", slot));
  struct Case {
    const char* name;
    bool result;
    std::u16string report;  // empty: no log entry; else the beginning of the one entry
  };
  // The label is the prefix and the name joined together. The three results of on_many must be
  // dropped, which the stack check below shows. A missing handler is a failure like any other and
  // is reported as a call of a nil value. For on_bad_arg only the label is fixed, as Lua words the
  // rest.
  const Case cases[] = {
      {"on_init", true, u""},
      {"on_many", true, u""},
      {"on_leave", false, u"Map: on_leave" + kSep + u"attempt to call a nil value"},
      {"on_number", false, u"Map: on_number" + kSep + u"attempt to call a number value"},
      {"on_fail", false, u"Map: on_fail" + kSep + u"no key\r\n"},
      {"on_bad_arg", false, u"Map: on_bad_arg" + kSep},
  };
  lua_State* state = Scripting::GetCurrentState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int top = lua_gettop(state);
    LogWatch log;
    EXPECT_EQ(Scripting::CallFunction("Map: ", c.name), c.result);
    EXPECT_EQ(lua_gettop(state), top);
    const auto entries = log.Entries();
    if (c.report.empty()) {
      EXPECT_TRUE(entries.empty());
    } else {
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].kind, "error");
      EXPECT_EQ(entries[0].Message().substr(0, c.report.size()), c.report);
    }
  }
  // on_init ran exactly once, and the failing calls after it did not disturb the state's globals.
  EXPECT_EQ(Global(state, "calls"), "1");
}

TEST_F(ScriptCall, AFailingEventIsLoggedOnceAndItsRepeatsCounted) {
  // A person whose script lacks its handler fails at every plan step.
  LogWatch log;
  // No script defines DoPlan, so each call fails in the same way. The first failure is logged and
  // the other 55 are only counted.
  for (int i = 0; i < 56; ++i) EXPECT_FALSE(Scripting::CallFunction("Character Anna: ", "DoPlan"));
  auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "error");
  EXPECT_EQ(entries[0].Message(), u"Character Anna: DoPlan" + kSep + u"attempt to call a nil value\r\n");
  // Leaving the scene tells how often it came again.
  Script::ShutDown();
  entries = log.Entries();
  // Exactly two entries: no script was loaded, so the shut-down has no warning of its own to add.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].kind, "error");
  EXPECT_EQ(entries[1].Message(), u"Character Anna: DoPlan" + kSep + u"the same error 55 more times");
}

TEST_F(ScriptCall, RepeatsAreCountedPerLabelAndEndWhenTheCallWorksAgain) {
  lua_State* state = Scripting::GetCurrentState();
  LogWatch log;
  // For each label the first failure is logged and two are counted. The handler's name is the same
  // for both, so the count has to be kept by the whole label.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Scripting::CallFunction("Map: ", "on_timer"));
    EXPECT_FALSE(Scripting::CallFunction("Character Boris: ", "on_timer"));
  }
  EXPECT_EQ(log.Entries().size(), 2u);  // one for each label
  Exec(state, "function on_timer() end");
  // The first call that works ends the series and writes out the count kept for this label; the
  // one for Boris stays open.
  EXPECT_TRUE(Scripting::CallFunction("Map: ", "on_timer"));
  auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].Message(), u"Map: on_timer" + kSep + u"the same error 2 more times");
  // A new failure after that is news again, and another error of the same
  // label is logged at once, with the count of the first.
  Exec(state, "function on_timer() error('broken', 0) end");
  EXPECT_FALSE(Scripting::CallFunction("Map: ", "on_timer"));
  EXPECT_FALSE(Scripting::CallFunction("Map: ", "on_timer"));
  Exec(state, "function on_timer() error('worse', 0) end");
  EXPECT_FALSE(Scripting::CallFunction("Map: ", "on_timer"));
  entries = log.Entries();
  // The three entries from before, then "broken", the count of its one repeat, and "worse". The
  // old count comes before the new error, so the log reads in the order of events.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[3].Message(), u"Map: on_timer" + kSep + u"broken\r\n");
  EXPECT_EQ(entries[4].Message(), u"Map: on_timer" + kSep + u"the same error 1 more times");
  EXPECT_EQ(entries[5].Message(), u"Map: on_timer" + kSep + u"worse\r\n");
  // Boris's count is still kept and comes out at shut-down; a label that
  // never repeated adds nothing.
  Script::ShutDown();
  entries = log.Entries();
  // Only one entry is added: "worse" failed once and has no repeats to tell of, while Boris's
  // three failures were one entry and two repeats.
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[6].Message(), u"Character Boris: on_timer" + kSep + u"the same error 2 more times");
}

TEST_F(ScriptCall, ASyntaxErrorInAPersonScriptNamesTheFileAndLine) {
  mFolder.Write("data/script/person/anna.lua", "function DoPlan()\nend\n\n\nlocal x = = 1\n");
  LogWatch log;
  const int slot = Scripting::GetScriptById(u"anna");
  // The load succeeds in spite of the syntax error; the script is compiled only when it is run, so
  // the error is reported under the label given to RunScript.
  ASSERT_GE(slot, 0);
  EXPECT_FALSE(Scripting::RunScript("Loading Character script file", slot));
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "error");
  // 29 is the length of the label and 31 that of the path with ":5: ". What follows is worded by
  // Lua and is left out of the comparison.
  EXPECT_EQ(entries[0].Message().substr(0, 29 + kSep.size() + 31),
            u"Loading Character script file" + kSep + u"data/script/person/anna.lua:5: ");
}

TEST_F(ScriptCall, AnErrorInsideAHandlerNamesTheFileAndLine) {
  mFolder.Write("data/script/scene/level_setup_101.lua", "function on_timer()\n  local t = nil\n  t.x = 1\nend\n");
  const int slot = Scripting::LoadScript(u"data/script/scene/level_setup_101.lua", true);
  // This run succeeds because it only defines on_timer. The error comes later, when the handler is
  // called, and the function must still know the path it was loaded from.
  ASSERT_TRUE(Scripting::RunScript("Running level script", slot));
  LogWatch log;
  EXPECT_FALSE(Scripting::CallFunction("Map: ", "on_timer"));
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].Message().find(u"data/script/scene/level_setup_101.lua:3: attempt to index"), std::u16string::npos)
      << txt::Utf16ToUtf8(entries[0].Message());
}

// ---- contexts --------------------------------------------------------------

TEST_F(ScriptContexts, AllocateAllFreeAllAndRefuseTheExtraOne) {
  std::vector<bool> seen(Script::kMaxContexts, false);
  // No order is assumed here: the handles must only be in range and all different. The range check
  // stands before the lookup in seen, as a handle outside it would index past the end.
  for (int i = 0; i < Script::kMaxContexts; ++i) {
    const int handle = Scripting::AllocateContext();
    ASSERT_GE(handle, 0);
    ASSERT_LT(handle, Script::kMaxContexts);
    EXPECT_FALSE(seen[handle]);
    seen[handle] = true;
  }
  LogWatch log;
  EXPECT_EQ(Scripting::AllocateContext(), -1);
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "error");
  // The logged text is two parts run together without a space, and it is compared whole as it
  // stands.
  EXPECT_EQ(entries[0].Message(),
            u"[Scripting::AllocateContext] Unable to allocate private context - out of handles.error after "
            u"FreeContextIndex");

  Scripting::FreeContext(40);
  // With all other handles in use, the one just freed is the only one that can be given.
  EXPECT_EQ(Scripting::AllocateContext(), 40);
  Scripting::FreeAllContexts();
  for (int i = 0; i < Script::kMaxContexts; ++i) ASSERT_GE(Scripting::AllocateContext(), 0);
  EXPECT_EQ(Scripting::AllocateContext(), -1);
}

TEST_F(ScriptContexts, EachContextHasItsOwnGlobals) {
  const int a = Scripting::AllocateContext();
  const int b = Scripting::AllocateContext();
  lua_State* sa = StateOf(a);
  lua_State* sb = StateOf(b);
  ASSERT_NE(sa, nullptr);
  ASSERT_NE(sb, nullptr);
  EXPECT_NE(sa, sb);
  EXPECT_NE(sa, Script::GetMainState());
  Exec(sa, "name = 'a'");
  EXPECT_EQ(Global(sa, "name"), "a");
  // Neither the other context nor the main state sees the name, so persons can use the same global
  // names without disturbing each other.
  EXPECT_EQ(Global(sb, "name"), "nil");
  EXPECT_EQ(Global(Script::GetMainState(), "name"), "nil");
}

TEST_F(ScriptContexts, SelectionRules) {
  const int a = Scripting::AllocateContext();
  lua_State* main = Script::GetMainState();
  // Each successful selection pairs with one going back; the result tells whether there was a
  // selection to undo. With none, the main state simply stays current.
  EXPECT_FALSE(Scripting::RestoreMainContext());  // nothing selected
  // 5 is in range but was not allocated. A refused selection must leave the current state alone
  // and leave nothing to undo.
  for (int bad : {-1, 175, 5}) EXPECT_FALSE(Scripting::SelectContext(bad)) << bad;
  EXPECT_EQ(Scripting::GetCurrentState(), main);

  ASSERT_TRUE(Scripting::SelectContext(a));
  EXPECT_NE(Scripting::GetCurrentState(), main);
  EXPECT_TRUE(Scripting::RestoreMainContext());
  EXPECT_EQ(Scripting::GetCurrentState(), main);
  EXPECT_FALSE(Scripting::RestoreMainContext());

  for (int bad : {-1, 175, 5}) Scripting::FreeContext(bad);  // ignored
  EXPECT_TRUE(Scripting::SelectContext(a));
  EXPECT_TRUE(Scripting::RestoreMainContext());
}

TEST_F(ScriptContexts, FreeingTheSelectedContextGoesBackFirst) {
  const int a = Scripting::AllocateContext();
  const int b = Scripting::AllocateContext();
  lua_State* main = Script::GetMainState();
  lua_State* sb = StateOf(b);

  ASSERT_TRUE(Scripting::SelectContext(a));
  Scripting::FreeContext(a);
  EXPECT_EQ(Scripting::GetCurrentState(), main);
  // Freeing the selected context has already undone its selection, so there is nothing left to go
  // back from.
  EXPECT_FALSE(Scripting::RestoreMainContext());

  // A context freed while it lies under a newer selection: going back from
  // the newer one lands in the main state, never in the closed context, and
  // the older selection's own going back still pairs with it.
  const int c = Scripting::AllocateContext();
  ASSERT_TRUE(Scripting::SelectContext(c));
  ASSERT_TRUE(Scripting::SelectContext(b));
  Scripting::FreeContext(c);
  EXPECT_EQ(Scripting::GetCurrentState(), sb);
  // Two selections are open, so going back works twice although the first already lands in the
  // main state, and only the third call fails. If freeing c had removed its entry too, the code
  // that had selected c would go back one step too far.
  EXPECT_TRUE(Scripting::RestoreMainContext());
  EXPECT_EQ(Scripting::GetCurrentState(), main);
  EXPECT_TRUE(Scripting::RestoreMainContext());
  EXPECT_EQ(Scripting::GetCurrentState(), main);
  EXPECT_FALSE(Scripting::RestoreMainContext());
}

TEST_F(ScriptContexts, NoSelectionWithoutAMainState) {
  Script::ShutDown();
  const int c = Scripting::AllocateContext();
  // A handle can still be had without a host, but no state can be made current for it.
  ASSERT_GE(c, 0);
  EXPECT_FALSE(Scripting::SelectContext(c));
  EXPECT_EQ(Scripting::GetCurrentState(), nullptr);
  Scripting::FreeContext(c);
}

TEST_F(ScriptContexts, ShutDownFreesContextsAndSelections) {
  int handles[10];
  // The assignment inside the assertion stores the handle and checks it in one step.
  for (int& h : handles) ASSERT_GE(h = Scripting::AllocateContext(), 0);
  ASSERT_TRUE(Scripting::SelectContext(handles[3]));
  // Two selections lie on top of each other here, so the shut-down has to drop all of them and not
  // just the newest.
  ASSERT_TRUE(Scripting::SelectContext(handles[4]));
  Script::ShutDown();
  EXPECT_EQ(Scripting::GetCurrentState(), nullptr);
  EXPECT_FALSE(Scripting::RestoreMainContext());
  ASSERT_TRUE(Script::Initialize());
  EXPECT_EQ(Scripting::GetCurrentState(), Script::GetMainState());
  int allocated = 0;
  while (Scripting::AllocateContext() >= 0) ++allocated;
  // The full number can be allocated again, so the ten handles from before the shut-down did come
  // back.
  EXPECT_EQ(allocated, Script::kMaxContexts);
}

// ---- nested events ---------------------------------------------------------

namespace {

// Test stand-in for a bound method that sends an event to another person:
// SendEvent(context, name) selects that person's context, calls the event and
// goes back. Returns whether the caller's state is current again afterwards.
int SendEvent(lua_State* state) {
  const int context = static_cast<int>(lua_tointeger(state, 1));
  const char* name = lua_tostring(state, 2);
  bool ok = Scripting::SelectContext(context);
  // The call stands to the left of && so that it is made even when ok is already false. The same
  // goes for the line below: after an event that failed, going back must still happen, or the
  // target's context would stay selected.
  ok = Scripting::CallFunction("Character: ", name ? name : "") && ok;
  ok = Scripting::RestoreMainContext() && ok;
  // Compares with the state that made the call, which shows that the selection is back where it
  // was when the script called.
  lua_pushboolean(state, ok && Scripting::GetCurrentState() == state);
  return 1;
}

}  // namespace

TEST_F(ScriptContexts, AnEventSentFromAScriptRunsInTheTargetsContext) {
  const int slotA = Load("a.lua",
                         "me = 'a'\n"
                         "function on_talk() ok1 = SendEvent(b, 'on_poke'); after = me end\n"
                         "function on_back() back_in = me end\n");
  const int slotB = Load("b.lua",
                         "me = 'b'\n"
                         "function on_poke() poked_in = me; ok2 = SendEvent(a, 'on_back') end\n");
  const int a = Scripting::AllocateContext();
  const int b = Scripting::AllocateContext();
  // Each context has its own globals, so the function and both handles must be set in each of
  // them, and before the script of that person runs.
  for (auto [context, slot] : {std::pair{a, slotA}, std::pair{b, slotB}}) {
    ASSERT_TRUE(Scripting::SelectContext(context));
    lua_State* state = Scripting::GetCurrentState();
    lua_register(state, "SendEvent", SendEvent);
    lua_pushinteger(state, a);
    lua_setglobal(state, "a");
    lua_pushinteger(state, b);
    lua_setglobal(state, "b");
    ASSERT_TRUE(Scripting::RunScript("Loading Character script file", slot));
    ASSERT_TRUE(Scripting::RestoreMainContext());
  }

  LogWatch log;
  ASSERT_TRUE(Scripting::SelectContext(a));
  // The selections nest three deep: a is current for on_talk, b is selected for on_poke, and a is
  // selected again for on_back while its on_talk is still waiting. Going back then passes through
  // b and a to the main state, one step for each selection.
  EXPECT_TRUE(Scripting::CallFunction("Character A: ", "on_talk"));
  EXPECT_TRUE(Scripting::RestoreMainContext());
  EXPECT_EQ(Scripting::GetCurrentState(), Script::GetMainState());
  EXPECT_TRUE(log.Entries().empty());

  lua_State* sa = StateOf(a);
  lua_State* sb = StateOf(b);
  EXPECT_EQ(Global(sb, "poked_in"), "b");  // the event ran in b's context
  EXPECT_EQ(Global(sa, "poked_in"), "nil");
  EXPECT_EQ(Global(sa, "back_in"), "a");   // and b's event back to a ran in a's
  EXPECT_EQ(Global(sb, "ok2"), "true");    // b was current again after a's event
  EXPECT_EQ(Global(sa, "ok1"), "true");    // a was current again after b's event
  // Set after SendEvent returned, so on_talk went on with its own globals once the nested events
  // were over.
  EXPECT_EQ(Global(sa, "after"), "a");
}
