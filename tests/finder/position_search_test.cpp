// Finding the device's position over fake permission and location services: the order of
// the steps, what each status leads to, and the ways it fails.
#include "finder/position_search.h"
#include "platform/fake/fake_location.h"
#include "platform/fake/fake_location_permission.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace cvn::finder {
namespace {

using platform::PermissionStatus;

class PositionSearchTest : public ::testing::Test {
protected:
  // Builds the search on first use and again after `search_.reset()`, so a test that loops over
  // cases gets a fresh one each time over the same fakes.
  PositionSearch &search() {
    if (!search_)
      search_ = std::make_unique<PositionSearch>(
          &permission, &location, [this](const platform::Position &at) { found.push_back(at); },
          [this] { ++failures; });
    return *search_;
  }
  // Several passes, because handling one event may post another that a single pass would leave
  // waiting.
  void settle() {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }
  platform::FakeLocationPermission permission;
  platform::FakeLocation location;
  std::vector<platform::Position> found;
  int failures = 0;
  // Declared last so that it is destroyed first, while the fakes it points to still exist.
  std::unique_ptr<PositionSearch> search_;
};

TEST_F(PositionSearchTest, AnAuthorisedSearchNamesThePermissionThenTakesOneFix) {
  search().start();
  // The logs are compared whole, so an extra, missing or reordered call fails. The permission must
  // be named before its status is read, and the subscription must be in place before monitoring
  // starts, or an early answer would have no listener.
  const std::vector<QString> asked = {"initialise", "supported", "set_permissions", "status"};
  EXPECT_EQ(permission.log, asked);
  EXPECT_EQ(permission.permissions, QStringList{"android.permission.ACCESS_FINE_LOCATION"});
  const std::vector<QString> started = {"supported", "initialise", "subscribe", "start_monitoring"};
  EXPECT_EQ(location.log, started);
  ASSERT_EQ(location.requests.size(), 1u);
  EXPECT_EQ(location.requests[0].accuracy, platform::LocationRequest::Accuracy::Best);
  EXPECT_EQ(location.requests[0].priority, 1);
  EXPECT_EQ(location.requests[0].update_interval_ms, 5000);
  EXPECT_TRUE(search().searching());
  location.raise_position({41.5, -88.1});
  // The first fix ends the search, so this second one must be dropped: `found` stays at one entry.
  location.raise_position({42, -89});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_DOUBLE_EQ(found[0].latitude, 41.5);
  EXPECT_EQ(location.log.back(), "stop_monitoring");
  EXPECT_FALSE(search().searching());
  EXPECT_EQ(failures, 0);
}

TEST_F(PositionSearchTest, UndecidedAsksAndWaitsForTheAnswerAndEveryOtherStatusFails) {
  const struct {
    PermissionStatus status;
    bool asks, fails;
  } cases[] = {
      {PermissionStatus::NotDetermined, true, false},
      {PermissionStatus::ShouldExplain, true, false},
      {PermissionStatus::Denied, false, true},
      {PermissionStatus::Restricted, false, true},
      {PermissionStatus::Unknown, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.status));
    // The old search goes first, so that it is no longer attached when the permission fake is
    // replaced below.
    search_.reset();
    permission = {};
    failures = 0;
    permission.status_ = c.status;
    search().start();
    EXPECT_EQ(permission.requests(), c.asks ? 1 : 0);
    EXPECT_EQ(failures, c.fails ? 1 : 0);
    // No case may touch the location before permission is given, whether it asks or fails.
    EXPECT_TRUE(location.requests.empty());
    if (c.asks) {
      // The answer arrives as a status change, and the search must go on from there without a
      // second `start`.
      permission.raise_status_changed(PermissionStatus::Authorised);
      EXPECT_EQ(location.requests.size(), 1u);
      // The location fake is shared by the cases, so its requests are emptied by hand for the next
      // count.
      location.requests.clear();
    }
  }
}

TEST_F(PositionSearchTest, MissingServicesAndErrorsFailOnceAndLeaveNothingRunning) {
  const struct {
    const char *what;
    std::function<void(platform::FakeLocationPermission &, platform::FakeLocation &)> arrange;
  } cases[] = {
      {"permission unsupported", [](auto &p, auto &) { p.supported_ = false; }},
      {"location unsupported", [](auto &, auto &l) { l.supported_ = false; }},
      {"permission throws", [](auto &p, auto &) { p.throw_on_status = true; }},
      {"location throws", [](auto &, auto &l) { l.throw_on_start = true; }},
      {"location error", [](auto &, auto &l) { l.fail_with = QStringLiteral("no fix"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    search_.reset();
    permission = {};
    // Only the switches that a case may have thrown are put back; the location fake itself carries
    // on from case to case.
    location.supported_ = true;
    location.throw_on_start = false;
    location.fail_with.reset();
    failures = 0;
    c.arrange(permission, location);
    search().start();
    // Lets a failure that comes through the event loop arrive, and a wrongly repeated one too,
    // before the count is read.
    settle();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(location.monitoring);
    EXPECT_FALSE(search().searching());
    // A search still listening after its failure would start over here; with the location
    // unsupported, for example, it would fail again and the count would be 2.
    permission.raise_status_changed(PermissionStatus::Authorised);
    EXPECT_EQ(failures, 1) << "a later change starts nothing";
  }
  // No services at all: told at once, rather than waiting.
  PositionSearch none(
      nullptr, nullptr, [](const auto &) {}, [this] { ++failures; });
  // The last case left the count at 1, which would be added to this one.
  failures = 0;
  none.start();
  EXPECT_EQ(failures, 1);
}

TEST_F(PositionSearchTest, AnAuthorisationChangeWhileLocatingReadsThePermissionAgain) {
  search().start();
  // The new status is set before the event is raised, because the search must ask the permission
  // service for it again. Finding it denied, it has to stop the monitoring already under way as
  // well as report the failure.
  permission.status_ = PermissionStatus::Denied;
  location.raise_authorisation_changed();
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(location.monitoring);
}

} // namespace
} // namespace cvn::finder
