// The licence agreement screen against the fake gateway: offered only when the service's
// version is newer than the accepted one, and the version kept when the driver agrees.
#include "account/cvn_eula.h"
#include "app/driver/test_driver.h"
#include "net/client/fake/fake_remoting.h"
#include "shell/screen_context.h"
#include "tests/driver/offline_settings.h"

#include <gtest/gtest.h>
#include <optional>

namespace cvn {
namespace {

using net::FakeRemoting;

amf::Value agreement(amf::Value version, const char *text) {
  amf::Object o;
  o.set("version", std::move(version));
  o.set("eula", amf::Value(text));
  return amf::Value(std::move(o));
}

class EulaScreenTest : public ::testing::Test {
protected:
  // Boots with `stored` as the accepted version (none when null) and `reply` as the
  // service's answer to get_eula.
  void boot(const char *stored, std::optional<FakeRemoting::Answer> reply) {
    if (stored) store.entries["cvn_eula_version"] = stored;
    if (reply) fake.answer("get_eula", std::move(*reply));
    DriverOptions options;
    options.settings = testing::offline_settings();
    options.store = &store;
    options.remoting = &fake;
    QString error;
    driver = TestDriver::boot(options, &error);
    ASSERT_TRUE(driver) << error.toStdString();
  }
  bool offered() const { return driver->visible("eula_mobile_mc"); }

  platform::MemorySecureStore store;
  FakeRemoting fake;
  std::unique_ptr<TestDriver> driver;
};

TEST_F(EulaScreenTest, TheAgreementIsOfferedOnlyWhenNewer) {
  struct Case {
    const char *stored;
    amf::Value version;
    bool offered;
  };
  const Case cases[] = {
      {nullptr, amf::integer(1), true},      {"1", amf::integer(2), true},
      {"2", amf::integer(2), false},         {"3", amf::integer(2), false},
      {"1", amf::Value("2.5"), true},        {"1", amf::Value("draft"), false},
      {"0", amf::Value(amf::Null{}), false},
  };
  for (const Case &c : cases) {
    store.entries.clear();
    boot(c.stored, FakeRemoting::Answer::result(agreement(c.version, "Terms of use")));
    driver->settle();
    EXPECT_EQ(offered(), c.offered) << (c.stored ? c.stored : "(none)");
    if (c.offered) {
      EXPECT_EQ(driver->text("eula_mobile_mc/eula_txt"), "Terms of use");
    }
    driver.reset();
  }
}

TEST_F(EulaScreenTest, AgreeingKeepsTheOfferedVersion) {
  boot("1", FakeRemoting::Answer::result(agreement(amf::Value(2.5), "Terms")));
  driver->settle();
  ASSERT_TRUE(offered());
  ASSERT_TRUE(driver->tap("eula_mobile_mc/close_btn")) << driver->error().toStdString();
  EXPECT_FALSE(offered());
  EXPECT_EQ(store.entries.value("cvn_eula_version"), QByteArray("2.5"));
}

// While the agreement is on its way its place says so, and an agreement offered without
// words says what belongs there: the frame is never a blank box.
TEST_F(EulaScreenTest, TheAgreementsPlaceSaysWhatBelongsThereUntilItsWordsArrive) {
  const struct {
    const char *words;
    DataState state;
  } cases[] = {
      {"Terms of use", DataState::Ready}, {"", DataState::Empty}, {" \n", DataState::Empty}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.words);
    store.entries.clear();
    boot("1", std::nullopt);
    driver->settle();
    for (const char *layout : {"eula_mc", "eula_mobile_mc"})
      EXPECT_EQ(driver->control(layout).data_state(), DataState::Loading) << layout;
    std::size_t call = fake.sent().size(); // this boot's call, the latest
    while (call > 0 && fake.sent()[call - 1].operation != "get_eula")
      --call;
    ASSERT_GT(call--, 0u);
    fake.reply_to(call, FakeRemoting::Answer::result(agreement(amf::integer(2), c.words)));
    driver->settle();
    ASSERT_TRUE(offered());
    for (const char *layout : {"eula_mc", "eula_mobile_mc"})
      EXPECT_EQ(driver->control(layout).data_state(), c.state) << layout;
    EXPECT_EQ(driver->visible("eula_mobile_mc/eula_state_mc"), c.state != DataState::Ready);
    driver.reset();
  }
}

TEST_F(EulaScreenTest, TheFirstCallIsTheAgreementSignedWithTheSettledDevice) {
  boot(nullptr, FakeRemoting::Answer::result(agreement(amf::integer(1), "Terms")));
  ASSERT_GE(fake.sent().size(), 2u);
  const FakeRemoting::Sent &first = fake.sent()[0];
  EXPECT_EQ(first.operation, "get_eula");
  EXPECT_EQ(fake.sent()[1].operation, "get_security_questions");
  EXPECT_TRUE(first.own_arguments().empty());
  EXPECT_EQ(QByteArray::fromStdString(first.device_id()), store.entries.value("cvn_device_id"));
  EXPECT_EQ(first.app_type(), "cvn-android");
  EXPECT_EQ(first.hash().size(), 64u);
}

} // namespace
} // namespace cvn
