// The examiner search against the real service's directory: near the device's position and
// near a typed city, both lists show the nearest offices first with the distance each row
// gives; a row's call and directions open the office's number and address; a city the
// service does not know says so and keeps the list.
#include "finder/cvn_find_cme.h"
#include "finder/examiner_texts.h"
#include "service/storage/examiners.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/reply_fields.h"
#include "shell/screen_context.h"
#include "tests/e2e/service_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cvn::testing {
namespace {

using Outcome = RecordedCall::Outcome;

// Downtown Tulsa, OK.
constexpr platform::Position kTulsa{36.154, -95.9928};
const QString kMapsHost = QStringLiteral("maps.example.test");
constexpr std::size_t kPage = 25; // the service's first page

// Miles along the great circle on a sphere of the Earth's mean radius.
double miles_between(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRadiusMiles = 3958.8, kRad = std::numbers::pi / 180;
  const double a = std::pow(std::sin((lat2 - lat1) * kRad / 2), 2) +
                   std::cos(lat1 * kRad) * std::cos(lat2 * kRad) *
                       std::pow(std::sin((lon2 - lon1) * kRad / 2), 2);
  return 2 * kRadiusMiles * std::asin(std::sqrt(a));
}

class ExaminerSearchTest : public ServiceTest {
protected:
  static void SetUpTestSuite() { start_service(true); }

  std::unique_ptr<TestDriver> boot_at(platform::Position where) {
    DriverOptions options = service_options();
    options.settings.maps_host = kMapsHost;
    options.location = DriverOptions::Location::fixed;
    options.position = where;
    return boot_past_agreement(options);
  }

  static cvn_find_cme &finder(TestDriver &driver) { return *driver.controller<cvn_find_cme>(); }

  // The whole directory, as the service stores it, nearest to (lat, lon) first: what the
  // first page must list, worked out here without the service's search.
  static std::vector<std::pair<double, service::Examiner>> directory_by_distance(double lat,
                                                                                 double lon) {
    std::vector<service::Examiner> all;
    service->open_data()->read([&](service::UnitOfWork &uow) {
      all = uow.examiners().in_box({-90, 90, -180, 180}, 100'000);
    });
    std::vector<std::pair<double, service::Examiner>> out;
    for (service::Examiner &e : all)
      out.emplace_back(miles_between(lat, lon, e.lat, e.lon), std::move(e));
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
  }

  // Both lists show the offices nearest the search position, nearest first, each row with
  // its address and the distance text the app's rounding gives.
  static void expect_nearest_listed(TestDriver &driver) {
    cvn_find_cme &find = finder(driver);
    const auto nearest = directory_by_distance(find.latitude.toDouble(), find.longitude.toDouble());
    ASSERT_GE(nearest.size(), kPage);
    for (bool portrait : {false, true}) {
      SCOPED_TRACE(portrait ? "portrait list" : "landscape list");
      const auto &rows = find.list(portrait).rows();
      ASSERT_EQ(rows.size(), kPage);
      double previous = -1;
      for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        const auto &[miles, office] = nearest[k];
        const amf::Value &examiner = rows[k].examiner;
        EXPECT_EQ(finder::field_text(examiner, "title"), QString::fromStdString(office.title));
        EXPECT_EQ(rows[k].phone, QString::fromStdString(office.phone));
        const double distance = cvn::number_in(examiner.member("distance")).value_or(-1);
        EXPECT_NEAR(distance, miles, 1e-6);
        EXPECT_GE(distance, previous) << "nearest first";
        previous = distance;
        EXPECT_EQ(rows[k].item.child("title_txt").text(), QString::fromStdString(office.title));
        EXPECT_EQ(rows[k].item.child("description_txt").text(), finder::address_html(examiner));
        const QString miles_text = rows[k].item.child("miles_txt").text();
        EXPECT_EQ(miles_text, finder::distance_text(examiner));
        EXPECT_TRUE(miles_text.endsWith(" MILES AWAY")) << miles_text.toStdString();
      }
    }
  }

  // Taps the first portrait row's call and directions controls; what they open must be the
  // office's number and the maps page from the search position to its address.
  static void expect_call_and_directions(TestDriver &driver) {
    cvn_find_cme &find = finder(driver);
    const auto &row = find.list(true).rows().front();
    const std::size_t before = driver.opened_addresses().size();
    const QString first = "find_cme_scrollpane_mobile_sp/locationItemMobile/";
    ASSERT_TRUE(driver.tap(first + "call_mc")) << driver.error().toStdString();
    ASSERT_TRUE(driver.tap(first + "map_mc")) << driver.error().toStdString();
    ASSERT_EQ(driver.opened_addresses().size(), before + 2);
    const QUrl call = driver.opened_addresses()[before];
    EXPECT_EQ(call.toString(), "tel:" + finder::field_text(row.examiner, "phone"));
    const QUrl maps = driver.opened_addresses()[before + 1];
    EXPECT_EQ(maps.scheme(), "https");
    EXPECT_EQ(maps.host(), kMapsHost);
    const auto field = [&](const char *name) { return finder::field_text(row.examiner, name); };
    EXPECT_EQ(maps.path(QUrl::FullyDecoded), "/maps/dir/" + find.latitude + ",+" + find.longitude +
                                                 "/" + field("address") + " " + field("address2") +
                                                 " " + field("city") + ", " + field("state") + " " +
                                                 field("zip") + "/");
    EXPECT_EQ(driver.context().screens().currentPopup, "") << "no details behind the controls";
  }

  static void search_city(TestDriver &driver, const QString &city, const QString &state) {
    cvn_find_cme &find = finder(driver);
    ASSERT_TRUE(driver.tap("find_cme_list_mobile_mc/change_location_mc"))
        << driver.error().toStdString();
    const QString panel = "find_cme_list_change_location_mobile_mc/location_panel_mc/";
    driver.control(panel + "city_txt").set_text({});
    ASSERT_TRUE(driver.type(panel + "city_txt", city)) << driver.error().toStdString();
    for (cvn_combo *list : {find.statebox, find.stateboxMobile})
      list->set_selected(state);
    driver.advance(400); // the panel that rose for the keyboard stands still again
    ASSERT_TRUE(driver.tap(panel + "save_mc")) << driver.error().toStdString();
    ASSERT_TRUE(driver.wait_for_call("get_lat_long")) << driver.error().toStdString();
    ASSERT_EQ(driver.last_call("get_lat_long")->outcome, Outcome::Result);
  }
};

// Near the device's position, then near a city the driver types ("st. louis" reads as
// Saint Louis): each time the nearest offices of the whole directory, in order, in both
// lists, and the row's controls open the right number and directions.
TEST_F(ExaminerSearchTest, ThePositionAndACityListTheNearestOfficesInOrder) {
  auto driver = boot_at(kTulsa);
  ASSERT_TRUE(driver);
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Finn Finder"),
                               QStringLiteral("finder.e2e@example.com")));
  cvn_find_cme &find = finder(*driver);
  find.show();
  ASSERT_TRUE(driver->wait_for_call("get_cme_list")) << driver->error().toStdString();
  ASSERT_EQ(driver->last_call("get_cme_list")->outcome, Outcome::Result);
  EXPECT_EQ(find.latitude, "36.154");
  EXPECT_EQ(find.longitude, "-95.9928");
  EXPECT_FALSE(driver->visible("loading_mc"));
  expect_nearest_listed(*driver);
  EXPECT_EQ(finder::field_text(find.list(true).rows().front().examiner, "state"), "OK");
  expect_call_and_directions(*driver);

  search_city(*driver, QStringLiteral("st. louis"), QStringLiteral("MO"));
  ASSERT_TRUE(driver->wait_for_call("get_cme_list")) << driver->error().toStdString();
  ASSERT_EQ(driver->last_call("get_cme_list")->outcome, Outcome::Result);
  EXPECT_NEAR(find.latitude.toDouble(), 38.63, 0.15) << find.latitude.toStdString();
  EXPECT_NEAR(find.longitude.toDouble(), -90.24, 0.15) << find.longitude.toStdString();
  EXPECT_EQ(driver->context().screens().currentPopup, "") << "the change-location popup closed";
  expect_nearest_listed(*driver);
  expect_call_and_directions(*driver); // from the city, not from the device
}

TEST_F(ExaminerSearchTest, ACityTheServiceDoesNotKnowSaysSoAndKeepsTheList) {
  auto driver = boot_at(kTulsa);
  ASSERT_TRUE(driver);
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Nell Nowhere"),
                               QStringLiteral("nowhere.e2e@example.com")));
  cvn_find_cme &find = finder(*driver);
  find.show();
  ASSERT_TRUE(driver->wait_for_call("get_cme_list")) << driver->error().toStdString();
  const QString first_title = find.list(true).rows().front().item.child("title_txt").text();

  search_city(*driver, QStringLiteral("Nowhereville"), QStringLiteral("MO"));
  EXPECT_EQ(driver->text("alert_mobile_mc/alerttitle_txt"), cvn_find_cme::kNoPlaceTitle);
  EXPECT_TRUE(driver->visible("alert_mobile_mc"));
  EXPECT_FALSE(driver->visible("loading_mc"));
  std::size_t lists = 0;
  for (const RecordedCall &call : driver->records())
    lists += call.sent.operation == "get_cme_list";
  EXPECT_EQ(lists, 1u) << "no list is asked for";
  EXPECT_EQ(find.latitude, "36.154") << "the search position stays";
  ASSERT_EQ(find.list(true).rows().size(), kPage);
  EXPECT_EQ(find.list(true).rows().front().item.child("title_txt").text(), first_title);
}

} // namespace
} // namespace cvn::testing
