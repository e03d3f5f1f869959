// The start-up routine: what it puts in the shared state, in which order, what it leaves
// visible, and its first two remote calls.
#include "account/cvn_eula.h"
#include "app/driver/test_driver.h"
#include "app/global.h"
#include "net/client/fake/fake_remoting.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "shell/timeout_manager.h"
#include "tests/driver/offline_settings.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

using cvn::Global;

namespace {

// The calls of the start-up stay unanswered: what start-up leaves on screen is seen as it
// left it, before any reply (or failure) arrives.
std::unique_ptr<cvn::TestDriver> boot(QSize surface = cvn::TestDriver::kPhonePortrait,
                                      cvn::platform::MemorySecureStore *store = nullptr) {
  // The fake gateway records the calls and leaves them open until a test replies. A store passed
  // in is used by the driver through a pointer, so it must outlive the driver; the tests declare
  // it first.
  return cvn::testing::boot_offline(surface, store, cvn::testing::Gateway::fake);
}

TEST(StartupTest, FillsTheSharedStateInItsFixedOrder) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  // The order is part of what is checked, so a new entry in the shared state has to be added here
  // at its place.
  const QStringList expected = {"stage",
                                "states",
                                "exam_menu",
                                "ads",
                                "alerts",
                                "about_new",
                                "authentication",
                                "amfphp",
                                "capture_form",
                                "certification",
                                "clearance",
                                "combo_details",
                                "dashboard",
                                "eula",
                                "find_cme",
                                "floating_links",
                                "get_form",
                                "loading",
                                "medical_history",
                                "pass_qa_new",
                                "personal",
                                "register",
                                "send_to_cme",
                                "send_to_mc",
                                "signature",
                                "things_you_should_know_new",
                                "push_notifications",
                                "mobile_menu",
                                "cvn_android_screen_manager",
                                "device_id"};
  QStringList keys;
  // Splitting at "},{" leaves the opening brace on the first entry only, hence the remove(). The
  // key is what stands before the first colon: "{stage:..." gives "stage".
  for (const QString &entry : Global::getInstance().toString().split("},{"))
    keys << entry.section(':', 0, 0).remove('{');
  EXPECT_EQ(keys, expected);
  // Checks the count apart from the text, in case the split above joined or cut entries.
  EXPECT_EQ(Global::getInstance().length(), expected.size());
  EXPECT_TRUE(Global::getInstance().object<alerts>("alerts"));
  EXPECT_TRUE(Global::getInstance().object<cvn_eula>("eula"));
  // Compared as QObject pointers, the type in which the view is stored.
  EXPECT_EQ(Global::getInstance().get("stage").value<QObject *>(),
            static_cast<QObject *>(&driver->view()));
}

TEST(StartupTest, KeepsTheStateTableInOrderWithTheDistrictOfColumbia) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  const QVariantList states = Global::getInstance().get("states").toList();
  // Fifty states and the District of Columbia, which sits by name at index 8, between Delaware and
  // Florida. Code that uses positions in this table depends on that order.
  ASSERT_EQ(states.size(), 51);
  EXPECT_EQ(states[0].toMap()["state_code"], "AL");
  EXPECT_EQ(states[8].toMap()["state_name"], "District of Columbia");
  EXPECT_EQ(states[9].toMap()["state_code"], "FL");
  EXPECT_EQ(states[50].toMap()["state_name"], "Wyoming");
}

TEST(StartupTest, LeavesOnlyTheLoginViewAndTheHeaderOfTheOrientationVisible) {
  struct Case {
    QSize surface;
    QStringList visible;
  };
  // The same two sides swapped: the first surface is portrait and gets the mobile login, the
  // second is landscape and gets the wide one with logo and links.
  const Case cases[] = {
      {{412, 915}, {"login_bg_mc", "login_mobile_mc", "header_portrait_mc"}},
      {{915, 412}, {"login_bg_mc", "login_mc", "logo_mc", "floating_links_mc"}},
  };
  for (const Case &c : cases) {
    auto driver = boot(c.surface);
    ASSERT_TRUE(driver);
    QStringList shown;
    // Looks only at the direct children of the root item, where the views are; parts inside a view
    // are not listed.
    for (QQuickItem *child : driver->context().root_item().childItems())
      if (child->isVisible()) shown << child->objectName();
    // Compared as sets, since the stacking order of the views doesn't matter here.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()),
              QSet<QString>(c.visible.begin(), c.visible.end()))
        << shown.join(", ").toStdString();
    EXPECT_FALSE(TimeoutManager::kioskTimeoutEnabled()) << "switched off at once";
  }
}

TEST(StartupTest, AsksForTheAgreementThenTheQuestionsWithTheSettledIdentifier) {
  // Declared outside the block because it has to outlast the first driver: it plays the device's
  // storage across two starts of the app.
  cvn::platform::MemorySecureStore store;
  std::vector<cvn::net::SentCall> first;
  {
    auto driver = boot(cvn::TestDriver::kPhonePortrait, &store);
    ASSERT_TRUE(driver);
    // Copied out before the block ends, as the driver and its record of calls go away there.
    first = driver->calls();
  }
  // Exactly two calls, so nothing else is asked of the service before these are answered.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].operation, "get_eula");
  EXPECT_EQ(first[1].operation, "get_security_questions");
  EXPECT_EQ(first[0].device_id.size(), 30);
  // The identifier sent is the one stored, and the second start below must send it again instead
  // of making a new one.
  EXPECT_EQ(store.entries.value("cvn_device_id"), first[0].device_id.toUtf8());
  auto again = boot(cvn::TestDriver::kPhonePortrait, &store);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->calls().at(0).device_id, first[0].device_id);
}

TEST(StartupTest, HandsTheStoredAgreementVersionToTheAgreementCheck) {
  // Text that is no number and an empty entry both count as version 0, as if no agreement had been
  // accepted.
  const std::pair<QByteArray, double> cases[] = {{"2", 2}, {"letters", 0}, {"", 0}};
  for (const auto &[stored, version] : cases) {
    cvn::platform::MemorySecureStore store;
    // Has to be in place before boot(), because the version is read during start-up.
    store.entries["cvn_eula_version"] = stored;
    auto driver = boot(cvn::TestDriver::kPhonePortrait, &store);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->controller<cvn_eula>()->accepted_version(), version) << stored.toStdString();
  }
}

// A device that can't keep what it stores: the app runs on with the identifier it made,
// and says so once, in the notice line.
TEST(StartupTest, ADeviceThatCannotKeepItsDataIsToldAndTheAppRunsOn) {
  // The run with a working store is the counterpart: it shows that the notice comes from the
  // failed writes and is not there on every start.
  for (const bool can_keep : {true, false}) {
    cvn::platform::MemorySecureStore store;
    store.fail_writes = !can_keep;
    auto driver = boot(cvn::TestDriver::kPhonePortrait, &store);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->visible("notice_mobile_mc"), !can_keep);
    if (!can_keep) {
      EXPECT_TRUE(driver->text("notice_mobile_mc/notice_txt").startsWith("Corvane can't save"));
      // The identifier has its full 30 characters although it could not be stored.
      EXPECT_EQ(driver->calls().at(0).device_id.size(), 30) << "the identifier made is used";
    }
  }
}

// The connection's notice goes first while it lasts; the notice it covered comes back when
// the service answers, and the close control takes away only the one on screen.
TEST(StartupTest, TheConnectionsNoticeCoversAnotherUntilTheServiceAnswers) {
  cvn::platform::MemorySecureStore store;
  // Brings up the storage notice at start-up, the one that the connection's notice will cover.
  store.fail_writes = true;
  auto driver = boot(cvn::TestDriver::kPhonePortrait, &store);
  ASSERT_TRUE(driver);
  auto &fake = *driver->fake_remoting();
  const QString text = QStringLiteral("notice_mobile_mc/notice_txt");
  // Call 0 is the request for the agreement. Its failure is enough to raise the connection's
  // notice while call 1 is still open.
  fake.reply_to(0, cvn::net::FakeRemoting::Answer::failure());
  driver->settle();
  EXPECT_TRUE(driver->text(text).startsWith("Corvane can't reach the service"));
  // An empty list of questions is still an answer, and that the service answered is what takes the
  // connection's notice away.
  fake.reply_to(1, cvn::net::FakeRemoting::Answer::result(amf::Value(amf::Array{})));
  driver->settle();
  EXPECT_TRUE(driver->text(text).startsWith("Corvane can't save")) << "back when answered";
  // By now the storage notice is the only one left, so closing it empties the notice line.
  ASSERT_TRUE(driver->tap("notice_mobile_mc/notice_close_mc")) << driver->error().toStdString();
  EXPECT_FALSE(driver->visible("notice_mobile_mc"));
}

} // namespace
