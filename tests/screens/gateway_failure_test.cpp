// What a fault or a failed call leaves on screen: the busy indicator goes, nothing else
// changes, and the owning screen's handler is not reached.
#include "account/cvn_register.h"
#include "app/driver/test_driver.h"
#include "net/client/fake/fake_remoting.h"
#include "shell/cvn_loading.h"
#include "shell/screen_context.h"
#include "tests/driver/offline_settings.h"

#include <gtest/gtest.h>

namespace cvn {
namespace {

using net::FakeRemoting;

// Builds a two-row reply: an array whose dense part holds one object per question, with ids 1 and
// 2. The first test reads both rows back by position, so their order matters.
amf::Value questions() {
  amf::Array list;
  for (const auto &[id, text] : {std::pair{1, "Your first car?"}, {2, "Your first school?"}}) {
    amf::Object row;
    row.set("question_id", amf::integer(id));
    row.set("question", amf::Value(text));
    list.dense.push_back(amf::Value(std::move(row)));
  }
  return amf::Value(std::move(list));
}

// The driver keeps working with the caller's fake through a pointer, so declare the fake before
// the driver and it is destroyed after it. A failed boot is only recorded here, since ASSERT_TRUE
// can't be used in a function that returns a value; each caller must check for null.
std::unique_ptr<TestDriver> boot(FakeRemoting &fake) {
  DriverOptions options;
  options.settings = testing::offline_settings();
  options.remoting = &fake;
  QString error;
  auto driver = TestDriver::boot(options, &error);
  EXPECT_TRUE(driver) << error.toStdString();
  return driver;
}

TEST(GatewayFailureTest, AResultReachesItsScreen) {
  FakeRemoting fake;
  // Set before the boot, so the answer is in place whenever start-up sends the call.
  fake.answer("get_security_questions", FakeRemoting::Answer::result(questions()));
  auto driver = boot(fake);
  ASSERT_TRUE(driver);
  driver->settle();
  const auto &list = driver->controller<cvn_register>()->security_questions();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].question_id, net::RemoteId(1));
  EXPECT_EQ(list[1].question, "Your first school?");
}

TEST(GatewayFailureTest, AFaultOrAFailureOnlyTakesTheBusyIndicatorAway) {
  // Each answer gets its own fake and driver, so the second pass starts with no trace of the
  // first.
  for (FakeRemoting::Answer answer :
       {FakeRemoting::Answer::fault("bad_signature"), FakeRemoting::Answer::failure()}) {
    FakeRemoting fake;
    auto driver = boot(fake);
    ASSERT_TRUE(driver);
    // Shown by hand and checked again after settling: with the call still unanswered, only the
    // reply below can take it away.
    driver->context().loading().show();
    driver->settle();
    ASSERT_TRUE(driver->visible("loading_mc"));
    // Counted from 0, so this is the second call sent. The check below stops the test if start-up
    // changes its order, before the wrong call is answered.
    const std::size_t questions_call = 1;
    ASSERT_EQ(fake.sent().at(questions_call).operation, "get_security_questions");
    fake.reply_to(questions_call, answer);
    driver->settle();
    EXPECT_FALSE(driver->visible("loading_mc"));
    EXPECT_TRUE(driver->controller<cvn_register>()->security_questions().isEmpty());
    EXPECT_TRUE(driver->visible("login_mobile_mc")) << "the screen stays as it was";
  }
}

} // namespace
} // namespace cvn

namespace cvn {
namespace {

// With the service stopped (the offline settings point at a closed port), the driver is
// told in one line under the header; the next answer from the service takes it away.
TEST(ConnectionNoticeTest, NoConnectionIsToldUntilTheServiceAnswersAgain) {
  auto driver = testing::boot_offline();
  ASSERT_TRUE(driver);
  ASSERT_TRUE(driver->wait_for_call(QStringLiteral("get_eula")));
  ASSERT_TRUE(driver->visible("notice_mobile_mc"));
  EXPECT_EQ(driver->text("notice_mobile_mc/notice_txt"),
            "Corvane can't reach the service. Check your connection and try again.");
  // Half a unit of tolerance absorbs rounding in the layout.
  EXPECT_NEAR(driver->control("notice_mobile_mc").y(),
              driver->control("header_portrait_mc").height(), 0.5)
      << "near the top, under the header";
  EXPECT_TRUE(driver->visible("login_mobile_mc")) << "the screen stays as it was";

  FakeRemoting fake;
  auto again = boot(fake);
  ASSERT_TRUE(again);
  // Calls 0 and 1 are both still waiting: the first runs out of time and raises the notice, the
  // second then clears it.
  fake.reply_to(0, FakeRemoting::Answer::failure(net::CallFailure::Kind::Deadline));
  again->settle();
  ASSERT_TRUE(again->visible("notice_mobile_mc")) << "a reply too slow to come counts too";
  // A fault is still an answer, so it ends the notice just as a result would.
  fake.reply_to(1, FakeRemoting::Answer::fault("bad_signature"));
  again->settle();
  EXPECT_FALSE(again->visible("notice_mobile_mc")) << "the service answered";
}

} // namespace
} // namespace cvn
