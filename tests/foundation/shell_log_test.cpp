// The errors the state stack, the process queue and the shell write to the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell/application.h"
#include "app/files/log.h"
#include "app/shell/process.h"
#include "app/files/xml_stream.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"

namespace {

// Runs calls of the state stack, the process queue and the application against a real log file and
// compares the errors found there. Each table row holds an action and the message it must log, or
// null for silence. The fixture points the user folder at a fresh temporary folder, opens the log
// there and restores the folder afterwards; the parameterized test counts errors before and after
// the action. The process class here lets a row choose whether Init succeeds.
class cFixedProcess final : public iProcess {
 public:
  cFixedProcess(std::u16string name, bool initResult) : iProcess(std::move(name)), mInitResult(initResult) {}
  bool Init(void*) override { return mInitResult; }
  bool Update(void*) override { return true; }
  bool mInitResult;
};

// Opens the log in a folder of the test's own and reads it back.
class ShellLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A log left open by earlier code would keep its stream and file, so streams are closed before
    // the folder changes.
    CloseStreams();
    // mkdtemp replaces the six X in place, which is why it gets the string's own writable buffer.
    std::string dir = (std::filesystem::temp_directory_path() / "velmora_shell_log_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    mDir = dir;
    mOldFolder = GetGameData().mUserFolder;
    // The folder has to be set before Open, since LogText reads log.xml from mDir.
    GetGameData().mUserFolder = txt::Utf8ToUtf16(mDir.string());
    GetLog().Open();
    ASSERT_GE(gLogStream, 0);
  }
  void TearDown() override {
    // Streams are closed while their folder still exists; the removal follows last.
    CloseStreams();
    GetGameData().mUserFolder = mOldFolder;
    // With an error code remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(mDir, ec);
  }
  static void CloseStreams() {
    while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
    // A negative number means that no log is open; SetUp checks for zero or more after Open.
    gLogStream = -1;
  }
  std::string LogText() const {
    std::ifstream in(mDir / "log.xml", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return txt::Utf16ToUtf8(txt::DecodeUtf16LE(bytes.data(), bytes.size()));
  }
  size_t ErrorCount() const {
    const std::string text = LogText();
    size_t count = 0;
    // The search resumes one character past the last match, so no error is counted twice and the
    // loop ends at npos.
    for (size_t at = text.find("<error>"); at != std::string::npos; at = text.find("<error>", at + 1)) ++count;
    return count;
  }

  std::filesystem::path mDir;
  std::u16string mOldFolder;
};

struct LogCase {
  const char* name;
  std::function<void()> action;
  const char* expected;  // null: nothing is logged
};

class ShellLogCaseTest : public ShellLogTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ShellLogCaseTest, LogsTheError) {
  // Errors already in the log, for example from opening it, must not count, so the test compares
  // with this number.
  const size_t before = ErrorCount();
  GetParam().action();
  const std::string text = LogText();
  if (GetParam().expected) {
    EXPECT_EQ(ErrorCount(), before + 1) << text;
    // The bracket before and the closing tag after pin the whole message; a longer or shorter text
    // does not match.
    EXPECT_NE(text.find(std::string("] ") + GetParam().expected + "</error>"), std::string::npos) << text;
  } else {
    EXPECT_EQ(ErrorCount(), before) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ShellLogCaseTest,
    ::testing::Values(
        LogCase{"NullState", [] { cStateManager().Push(nullptr, nullptr); }, "Invalid state."},
        LogCase{"RefusedState",
                [] {
                  cFixedProcess menu(u"cStateMenu", false);
                  cStateManager().Push(&menu, nullptr);
                },
                "Failed to initialize state \"cStateMenu\"."},
        LogCase{"NullProcess", [] { cProcessManager().Register(nullptr, nullptr, 0.1); }, "Invalid process."},
        LogCase{"RefusedProcess",
                [] {
                  cFixedProcess input(u"cInputProcess", false);
                  cProcessManager().Register(&input, nullptr, 0.005);
                },
                "Failed to initialize process \"cInputProcess\"."},
        LogCase{"PopFrontOfEmptyQueue", [] { cProcessManager().PopFront(nullptr); },
                "Invalid call. Process queue is empty."},
        LogCase{"RemoveByNameOnEmptyQueue", [] { cProcessManager().RemoveByName(u"x", nullptr); },
                "Invalid call. Process queue is empty."},
        LogCase{"ClearingAQueueIsSilent",
                [] {
                  // The process is declared before the queue, so it is destroyed after the queue
                  // that was given its address.
                  cFixedProcess a(u"a", true);
                  cProcessManager queue;
                  queue.Register(&a, nullptr, 0.0);
                  queue.Clear(nullptr);
                  // The second call meets an empty queue and must stay silent, unlike PopFront and
                  // RemoveByName, which log an error there.
                  queue.Clear(nullptr);
                },
                nullptr},
        LogCase{"EmptyStackIsSilent",
                [] {
                  cStateManager states;
                  states.Pop(nullptr);
                  states.Update(nullptr);
                  states.Clear(nullptr);
                },
                nullptr},
        LogCase{"ClientSizeWithoutWindow", [] { cApplication().SetClientSize(1024, 768); },
                "Invalid call. No valid window handle."},
        LogCase{"CenterWithoutWindowIsSilent", [] { cApplication().CenterWindow(); }, nullptr}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

}  // namespace
