// The file and format layer on its own: this program links app/files with the
// platform's clock and text module only, so a reference from the layer to the
// game data or the application shell fails its link. The log opens in the
// layer's own user folder and stamps its entries by the clock it is given.
#include <gtest/gtest.h>

#include <string>

#include "app/files/log.h"
#include "app/files/user_folder.h"
#include "app/files/xml_stream.h"
#include "files/test_util.h"
#include "platform/clock.h"

using namespace files_test;

namespace {

double gSeconds = 0.0;
double TestSeconds() { return gSeconds; }

class FilesLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { UserFolder() = mDir.U16(); }
  void TearDown() override {
    while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
    gLogStream = -1;
    SetLogClock(nullptr);
    UserFolder().clear();
  }
  TempDir mDir;
};

TEST_F(FilesLayerTest, TheLogOpensInTheUserFolderTheLayerHolds) {
  GetLog().Open();
  ASSERT_GE(gLogStream, 0);
  EXPECT_EQ(XmlStreamPath(gLogStream), mDir.U16() + u"/log.xml");
  GetLog().Write(u"here");
  EXPECT_NE(ReadUtf16(mDir / "log.xml").find("<>here</>"), std::string::npos);
}

TEST_F(FilesLayerTest, WithoutAUserFolderNoStreamOpens) {
  UserFolder().clear();
  EXPECT_EQ(XmlOpenStream(u"log.xml", u""), -1);
  GetLog().Open();
  EXPECT_EQ(gLogStream, -1);
}

TEST_F(FilesLayerTest, StampsCountTheGivenClockFromTheLogsOpening) {
  gSeconds = 100.0;
  SetLogClock(&TestSeconds);
  GetLog().Open();
  gSeconds = 165.25;
  GetLog().Warning(u"later");
  const std::string text = ReadUtf16(mDir / "log.xml");
  EXPECT_NE(text.find("<warning>[01:05:25] later</warning>"), std::string::npos) << text;
}

TEST_F(FilesLayerTest, WithoutAGivenClockStampsCountThePlatformClock) {
  plat::cFakeClock clock(5000.0);
  plat::cScopedClock useClock(&clock);
  SetLogClock(nullptr);
  GetLog().Open();
  clock.Advance(2500.0);
  GetLog().Error(u"two and a half seconds");
  const std::string text = ReadUtf16(mDir / "log.xml");
  EXPECT_NE(text.find("<error>[00:02:50] two and a half seconds</error>"), std::string::npos) << text;
}

}  // namespace
