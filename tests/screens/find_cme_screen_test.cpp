// The examiner search against the fake gateway and the fake permission and location
// services: every permission status and failure, the list in order with its distances, the
// details popup, the tap rule, the call and directions addresses, the search by city, and
// replies that are not what the service should send.
#include "account/cvn_authentication.h"
#include "finder/cvn_find_cme.h"
#include "shell/cvn_combo.h"
#include "shell/cvn_mobile_menu.h"
#include "tests/screens/signed_in_fixture.h"

#include <QQuickItem>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

using Location = DriverOptions::Location;
using platform::PermissionStatus;
using Part = cvn_find_cme::Part;

// Only the title, second address line, distance and phone vary; the rest is fixed, so the expected
// texts can be written out whole. The distance is a service value and not a double, so that a test
// can send a whole number as well.
amf::Value examiner(const char *title, const char *address2, amf::Value distance,
                    const char *phone = "(217) 555-0142") {
  amf::Object o;
  o.set("title", amf::Value(title));
  o.set("address", amf::Value("1200 Route 66"));
  o.set("address2", amf::Value(address2));
  o.set("city", amf::Value("Springfield"));
  o.set("state", amf::Value("IL"));
  o.set("zip", amf::Value("62701"));
  o.set("distance", std::move(distance));
  o.set("phone", amf::Value(phone));
  o.set("office_hours", amf::Value("Mon-Fri 8-5"));
  return amf::Value(std::move(o));
}
// An empty vector gives an empty list, which the app must tell apart from a null reply: the first
// clears the rows, the second is reported as a malformed answer and leaves them.
amf::Value list_of(std::vector<amf::Value> examiners) {
  return amf::Value(amf::Array{std::move(examiners), {}});
}
// Chosen to cover the display rules at once: distances that round differently, a title too long
// for one line, and rows with and without a second address line. The distances are not sorted, so
// a list that reordered the service's rows would fail.
const amf::Value kThree =
    list_of({examiner("Route 66 Occupational Health", "Suite 4", amf::Value(3.46)),
             examiner("Capitol City DOT Physicals and Drug Testing Services for Commercial Drivers",
                      "", amf::Value(12.04)),
             examiner("Prairie Clinic", "", amf::Value(0.04))});
// The coordinates are passed as service values, so a test can send numbers, texts or null under
// the two keys that the app reads.
amf::Value lat_long(amf::Value lat, amf::Value lng) {
  amf::Object o;
  o.set("lat", std::move(lat));
  o.set("long", std::move(lng));
  return amf::Value(std::move(o));
}

// Starts a signed-in app with a chosen behaviour of the fake location services. The usual course
// is open(), which asks for permission, takes a position and sends get_cme_list, and then
// answer_last() with a list. With Location::fixed that runs without help; the other settings stop
// it at a given step.
class FindCmeTest : public SignedInFixture {
protected:
  void SetUp() override { start(Location::fixed); }
  // Boots a new app and signs in again. Tests call it mid-way to change the location services, and
  // its new driver makes references taken from the old one stale. The call counts start over as
  // well, which the per-case expectations rely on.
  void start(Location location, QSize surface = TestDriver::kPhonePortrait) {
    boot(surface, location);
    sign_in();
  }
  cvn_find_cme &finder() const { return *driver->controller<cvn_find_cme>(); }
  // Opens the search and lets the fake services answer.
  void open() {
    finder().show();
    driver->settle();
  }
  const auto &rows(bool portrait) const { return finder().list(portrait).rows(); }
  QString pane() const {
    return portrait() ? "find_cme_scrollpane_mobile_sp" : "find_cme_scrollpane_sp";
  }
  // A control of the first row of the list of the orientation in force.
  QString first_row(const char *control) const {
    // Names a control by the list item's own name, which also differs between the layouts. When
    // the list is empty the path leads to nothing visible.
    return pane() + (portrait() ? "/locationItemMobile/" : "/locationItem/") + control;
  }
  bool location_alert() const { return alert_title() == cvn_find_cme::kLocationTitle; }
  // The addresses come back in their readable form, with blanks as blanks, and in the order they
  // were opened, so tests can compare them with plain texts.
  std::vector<QString> opened() const {
    std::vector<QString> out;
    for (const QUrl &u : driver->opened_addresses())
      out.push_back(u.toString());
    return out;
  }
  // Null until a list has been asked for, so the tests check the call count before they follow
  // this pointer.
  const net::FakeRemoting::Sent *list_call() const { return fake->last("get_cme_list"); }
};

// Three outcomes are possible: the search goes out, the alert appears, or the app waits because
// its question has no answer yet. The permission is asked for only while undecided; an authorised
// or denied status leads on without a request.
TEST_F(FindCmeTest, EachPermissionStatusLeadsToTheListOrToTheLocationAlert) {
  enum Outcome { Searches, Alert, Waits };
  const struct {
    const char *what;
    Location location;
    Outcome outcome;
    int requests;
  } cases[] = {
      {"authorised", Location::fixed, Searches, 0},
      {"not yet determined, then granted", Location::asks, Searches, 1},
      {"should explain, never answered", Location::should_explain, Waits, 1},
      {"denied", Location::denied, Alert, 0},
      {"restricted", Location::restricted, Alert, 0},
      {"no permission service on the device", Location::no_permission_service, Alert, 0},
      {"no location service", Location::no_location_service, Alert, 0},
      {"a location error", Location::failing, Alert, 0},
      {"no services at all", Location::none, Alert, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    start(c.location);
    open();
    EXPECT_EQ(screens().currentView, "find-cme-list");
    EXPECT_EQ(driver->location_permission().requests(), c.requests);
    // Busy in two outcomes for different reasons: a search is waiting for the list's reply, which
    // no one has given here, and the waiting case is still without its permission. Only the alert
    // ends the busy state.
    EXPECT_EQ(screens().is_loading, c.outcome != Alert);
    EXPECT_EQ(location_alert(), c.outcome == Alert);
    if (c.outcome == Alert) {
      EXPECT_EQ(alert_text(), cvn_find_cme::kLocationMessage);
    }
    ASSERT_EQ(fake->count("get_cme_list"), c.outcome == Searches ? 1u : 0u);
    // Without a search there is no position and no list call to look at, so the checks below apply
    // to the first outcome only.
    if (c.outcome != Searches) continue;
    EXPECT_EQ(driver->location_permission().permissions,
              QStringList{"android.permission.ACCESS_FINE_LOCATION"});
    ASSERT_EQ(driver->location().requests.size(), 1u);
    EXPECT_EQ(driver->location().requests[0], platform::LocationRequest{});
    EXPECT_FALSE(driver->location().monitoring) << "one fix, then it stops";
    const auto args = list_call()->own_arguments();
    ASSERT_EQ(args.size(), 3u);
    // The position is sent as two numbers followed by the integer 1, while the screen keeps it as
    // text, the form in which the directions address uses it later.
    EXPECT_EQ(args[0], amf::number(41.8781));
    EXPECT_EQ(args[1], amf::number(-87.6298));
    EXPECT_EQ(args[2], amf::integer(1));
    // This call carries a different app type from the agreement call, which is sent as
    // cvn-android, so the value has to be set for the search itself.
    EXPECT_EQ(list_call()->app_type(), "cvn-iphone");
    EXPECT_EQ(finder().latitude, "41.8781");
    EXPECT_EQ(finder().longitude, "-87.6298");
  }
}

// A status change makes the app read the status afresh: undecided leads to a new request,
// authorised to the search. The first request stays unanswered, so the raised changes alone move
// things on.
TEST_F(FindCmeTest, AStatusChangeIsReadAgainAndAsksAgainWhileUndecided) {
  start(Location::should_explain);
  open();
  auto &permission = driver->location_permission();
  permission.raise_status_changed(PermissionStatus::NotDetermined);
  driver->settle();
  // One request came from opening the search and the second from the change to undecided.
  EXPECT_EQ(permission.requests(), 2);
  EXPECT_TRUE(screens().is_loading);
  permission.raise_status_changed(PermissionStatus::Authorised);
  driver->settle();
  EXPECT_EQ(fake->count("get_cme_list"), 1u);
  // Once the search has its position, later changes start nothing.
  permission.raise_status_changed(PermissionStatus::Denied);
  driver->settle();
  EXPECT_FALSE(location_alert());

  // A service that answers every request at once with "undecided" does not recurse: each
  // answer is taken up from the event loop.
  permission.status_ = PermissionStatus::NotDetermined;
  // The service now answers each request at once with undecided, so each answer leads to the next
  // request for as long as this setting stays. That is why the loop below runs a fixed number of
  // event passes.
  permission.answer_request = PermissionStatus::NotDetermined;
  finder().show();
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  // Two requests were made before this part, so a count above three means at least two new ones:
  // the cycle repeats, one answer per turn of the event loop.
  EXPECT_GT(permission.requests(), 3);
  // A final answer breaks the cycle. Without it the app would go on asking.
  permission.answer_request = PermissionStatus::Denied;
  driver->settle();
  EXPECT_TRUE(location_alert());
  EXPECT_FALSE(screens().is_loading);
}

// Whichever step throws, the error must not escape: the driver sees the same alert, the busy
// indicator goes, and no list is asked for.
TEST_F(FindCmeTest, AnErrorRaisedInAnyStepShowsTheLocationAlert) {
  const struct {
    const char *what;
    std::function<void(TestDriver &)> arrange;
  } cases[] = {
      {"permission set-up",
       [](TestDriver &d) { d.location_permission().throw_on_initialise = true; }},
      {"permission status", [](TestDriver &d) { d.location_permission().throw_on_status = true; }},
      {"permission request",
       [](TestDriver &d) {
         // The request is reached only while the status is undecided, so the status is changed
         // first; with the authorised one this case would never throw.
         d.location_permission().status_ = PermissionStatus::NotDetermined;
         d.location_permission().throw_on_request = true;
       }},
      {"location set-up", [](TestDriver &d) { d.location().throw_on_initialise = true; }},
      {"location start", [](TestDriver &d) { d.location().throw_on_start = true; }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new app, because the throwing switches stay set on the fake services. They
    // are set after the boot and before the search opens.
    start(Location::fixed);
    c.arrange(*driver);
    open();
    EXPECT_TRUE(location_alert());
    EXPECT_FALSE(screens().is_loading);
    EXPECT_EQ(fake->count("get_cme_list"), 0u);
  }
}

TEST_F(FindCmeTest, TheFirstPositionIsTakenAndLaterEventsAreIgnored) {
  // This service reports nothing by itself, so the test decides which events come and in what
  // order.
  start(Location::silent);
  open();
  auto &location = driver->location();
  ASSERT_TRUE(location.monitoring);
  // All three events are raised before anything settles. Only the first may count, so one list
  // call goes out, with 39.7817, and the late error shows no alert.
  location.raise_position({39.7817, -89.6501});
  location.raise_position({40.0, -90.0});
  location.raise_error(QStringLiteral("late"));
  driver->settle();
  ASSERT_EQ(fake->count("get_cme_list"), 1u);
  EXPECT_EQ(list_call()->own_arguments()[0], amf::number(39.7817));
  EXPECT_FALSE(location.monitoring);
  EXPECT_FALSE(location_alert());

  // A position that is no number is a location error.
  finder().show();
  // No settling is needed before the check: the bad position is turned into the alert while the
  // event is being delivered.
  location.raise_position({std::nan(""), 1});
  EXPECT_TRUE(location_alert());
  EXPECT_FALSE(screens().is_loading);
  // The use-current-location control takes the position without asking again.
  screens().hide_alert();
  // The log's length is compared before and after, which shows that the permission service is not
  // used at all on this way, not merely that no new request was made.
  const auto asked_before = driver->location_permission().log.size();
  finder().get_current_location();
  EXPECT_TRUE(screens().is_loading);
  EXPECT_EQ(driver->location_permission().log.size(), asked_before);
  location.raise_error(QStringLiteral("no fix"));
  EXPECT_TRUE(location_alert());
}

// Distances are rounded to one decimal and a trailing zero is dropped: 3.46 reads 3.5, 12.04 reads
// 12 and 0.04 reads 0. Both layouts are built from the one reply, so each is checked without
// rotating.
TEST_F(FindCmeTest, TheListShowsEveryExaminerInOrderWithItsDistanceInBothLayouts) {
  open();
  answer_last("get_cme_list", kThree);
  EXPECT_FALSE(screens().is_loading);
  EXPECT_EQ(screens().currentPopup, "");
  const char *titles[] = {"Route 66 Occupational Health",
                          "Capitol City DOT Physicals and Drug Testing Services for Commercial "
                          "Drivers",
                          "Prairie Clinic"};
  const char *miles[] = {"3.5 MILES AWAY", "12 MILES AWAY", "0 MILES AWAY"};
  for (bool in_portrait : {false, true}) {
    SCOPED_TRACE(in_portrait ? "portrait" : "landscape");
    const auto &list = rows(in_portrait);
    ASSERT_EQ(list.size(), 3u);
    const qreal width =
        in_portrait ? screens().get_portrait_width() : screens().get_landscape_width();
    // Rows are stacked with a gap of 10, and each starts where the one above ends, as heights vary
    // with the text. Heights of 100 and 120 would put the rows at 0, 110 and 240.
    qreal y = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const Control item = list[k].item;
      EXPECT_EQ(item.child("title_txt").text(), titles[k]);
      EXPECT_EQ(item.child("miles_txt").text(), miles[k]);
      EXPECT_NEAR(item.width(), width, 0.01);
      EXPECT_DOUBLE_EQ(item.y(), y);
      y += item.height() + 10;
    }
    EXPECT_EQ(list[0].item.child("description_txt").text(),
              "1200 Route 66<br>Suite 4<br>Springfield, IL 62701");
    EXPECT_EQ(list[1].item.child("description_txt").text(),
              "1200 Route 66<br>Springfield, IL 62701")
        << "no empty line without a second address line";
    // The row keeps a second form of the address, on one line, for the directions. Here an empty
    // second line is not left out but leaves its blank, unlike in the text on the screen.
    EXPECT_EQ(list[0].address, "1200 Route 66 Suite 4 Springfield, IL 62701");
    EXPECT_EQ(list[1].address, "1200 Route 66  Springfield, IL 62701") << "two blanks";
    EXPECT_EQ(list[0].phone, "(217) 555-0142");
    // A title of two lines moves the address down by the title's extra line.
    const auto address_top = [&](std::size_t k) {
      return list[k].item.child("description_txt").y() - list[k].item.child("title_txt").y();
    };
    EXPECT_GT(address_top(1), address_top(2));
    EXPECT_EQ(Control(finder().list(in_portrait).pane()).data_state(), DataState::Ready);
  }

  // An empty result: empty lists, no message, and the change-location popup closed.
  screens().show_find_cme_change_location();
  finder().search_city();
  // A search by city takes two calls in a row: the reply with the place is what sends the list
  // call, so the replies have to be given in this order.
  answer_last("get_lat_long", lat_long(amf::Value(39.78), amf::Value(-89.65)));
  answer_last("get_cme_list", list_of({}));
  EXPECT_TRUE(rows(true).empty());
  EXPECT_FALSE(visible(first_row("title_txt")));
  EXPECT_EQ(Control(finder().list(true).pane()).data_state(), DataState::Empty);
  EXPECT_EQ(screens().currentPopup, "");
  EXPECT_FALSE(screens().is_loading);
}

// The row itself opens the details, while call and map act from the row as well as from the popup.
// Both places must open exactly the same two addresses.
TEST_F(FindCmeTest, ATapOnARowOpensItsDetailsAndTheirControlsCallAndGiveDirections) {
  open();
  answer_last("get_cme_list", kThree);
  ASSERT_TRUE(driver->tap(first_row("title_txt"))) << error();
  EXPECT_EQ(screens().currentPopup, "find-cme-details");
  // The popup's two layouts are both filled by the one tap, so they are read without rotating.
  for (const char *layout : {"find_cme_details_mc", "find_cme_details_mobile_mc"}) {
    SCOPED_TRACE(layout);
    EXPECT_EQ(driver->text(QString::fromLatin1(layout) + "/title_txt"),
              "Route 66 Occupational Health");
    EXPECT_EQ(driver->text(QString::fromLatin1(layout) + "/details_txt"),
              "1200 Route 66<br>Suite 4<br>Springfield, IL 62701<br>PH: (217) 555-0142<br>"
              "Office Hours: Mon-Fri 8-5<br>");
  }
  const QString details = "find_cme_details_mobile_mc/";
  const Control title = driver->control(details + "title_txt");
  // The details text must start below the title's full height, or a title of several lines would
  // run into it.
  EXPECT_GE(driver->control(details + "details_txt").y(), title.y() + title.design_height());
  ASSERT_TRUE(driver->tap(details + "call_mc")) << error();
  ASSERT_TRUE(driver->tap(details + "map_mc")) << error();
  // The directions go from the position that the search used to the row's one-line address. The
  // origin is written as latitude, comma, plus sign and longitude.
  const std::vector<QString> want = {
      "tel:(217) 555-0142",
      offline_settings().website_host +
          "/maps/dir/41.8781,+-87.6298/1200 Route 66 Suite 4 Springfield, IL 62701/"};
  EXPECT_EQ(opened(), want);
  ASSERT_TRUE(driver->tap(details + "close_mc")) << error();
  EXPECT_EQ(screens().currentPopup, "");

  // The row's own controls open the same addresses, in landscape too.
  rotate();
  ASSERT_TRUE(driver->tap(first_row("call_mc"))) << error();
  ASSERT_TRUE(driver->tap(first_row("map_mc"))) << error();
  const std::vector<QString> all = opened();
  // The opened addresses accumulate over the test: two came from the popup and two from the row,
  // so only the last two are compared below.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(std::vector<QString>(all.begin() + 2, all.end()), want);
  EXPECT_EQ(screens().currentPopup, "") << "the controls above the cover open no details";
}

// A tap held for up to 130 ms counts however far it moved. A longer one counts only if it moved no
// more than 10 up or down, which tells a tap from scrolling; sideways movement is ignored. So 130
// ms with 300 down counts, 131 ms with 11 down does not, and 1000 ms with 400 sideways does.
TEST_F(FindCmeTest, ATapCountsWhenQuickOrStillVerticallyAndEveryTapFieldGoesBackToZero) {
  open();
  answer_last("get_cme_list", kThree);
  const struct {
    qint64 held_ms;
    qreal dx, dy;
    bool counts;
  } cases[] = {
      {50, 0, 0, true},     {130, 0, 300, true},   {131, 0, 11, false},  {1000, 0, 10, true},
      {1000, 0, -10, true}, {1000, 0, -11, false}, {1000, 400, 0, true}, {131, 0, 200, false},
  };
  for (Part part : {Part::Cover, Part::Call, Part::Map}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << int(part) << " held " << c.held_ms << " moved " << c.dx << "," << c.dy);
      // Closes the popup left by the case before, which would otherwise look like a success of
      // this one.
      screens().hide_find_cme_details();
      const std::size_t before = driver->opened_addresses().size();
      auto &list = finder().list(true);
      const qint64 t = driver->clock().now_ms();
      // Press and click are handed to the list with made-up times and positions, so the limits can
      // be hit exactly, without depending on the clock. Index 1 is the second row.
      list.press(1, part, {t, QPointF(100, 400)});
      list.click(1, part, {t + c.held_ms, QPointF(100 + c.dx, 400 + c.dy)});
      // The cover shows its effect in the popup, call and map in a newly opened address, so
      // success is read from a different place for each part.
      const bool opened_something = part == Part::Cover
                                        ? screens().currentPopup == "find-cme-details"
                                        : driver->opened_addresses().size() > before;
      EXPECT_EQ(opened_something, c.counts);
      const auto &row = list.rows()[1];
      // Checked for rejected taps too. A press time or position left behind would be measured
      // against the next click and could let a scroll through as a tap.
      EXPECT_TRUE(row.cover.idle() && row.call.idle() && row.map.idle());
    }
  }
  // A real long press without moving opens the details.
  screens().hide_find_cme_details();
  ASSERT_TRUE(driver->tap(first_row("miles_txt"), 1000)) << error();
  EXPECT_EQ(screens().currentPopup, "find-cme-details");
}

// With the permission denied the search by city is the way left, so this also shows that it needs
// no position from the device. The found place then serves as the origin of the directions.
TEST_F(FindCmeTest, ACitySearchSendsTheFieldsAsTheyAreAndDirectionsStartThere) {
  start(Location::denied);
  open();
  EXPECT_TRUE(location_alert()) << "at once";
  screens().hide_alert();
  ASSERT_TRUE(driver->tap("find_cme_list_mobile_mc/change_location_mc")) << error();
  EXPECT_EQ(screens().currentPopup, "find-cme-change-location");
  const QString panel = "find_cme_list_change_location_mobile_mc/location_panel_mc/";
  // Saved with nothing filled in: the search is sent all the same, with an empty city and "0" as
  // the value of the unselected state.
  ASSERT_TRUE(driver->tap(panel + "save_mc")) << error();
  const auto *asked = fake->last("get_lat_long");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->own_arguments()[0], amf::Value(""));
  EXPECT_EQ(asked->own_arguments()[1], amf::Value("0")) << "Select a State";
  EXPECT_EQ(asked->app_type(), "cvn-iphone");
  EXPECT_EQ(finder().statebox->dataset().size(), 52);
  EXPECT_EQ(finder().statebox->comboTitle(), "State");

  ASSERT_TRUE(driver->type(panel + "city_txt", "Springfield")) << error();
  finder().stateboxMobile->set_selected("IL");
  // The change event is raised by the test, in place of a pick on the screen. The last check of
  // this test finds the choice in the landscape list too, although only the portrait one was set.
  cvn::ComboEvents::of(finder().stateboxMobile->control())->raise_changed();
  ASSERT_TRUE(driver->tap(panel + "save_mc")) << error();
  asked = fake->last("get_lat_long");
  EXPECT_EQ(asked->own_arguments()[0], amf::Value("Springfield"));
  EXPECT_EQ(asked->own_arguments()[1], amf::Value("IL"));
  EXPECT_TRUE(screens().is_loading);
  // One coordinate comes as text and the other as a number. Both must go out as numbers in the
  // list call.
  answer_last("get_lat_long", lat_long(amf::Value("39.7817"), amf::Value(-89.6501)));
  ASSERT_EQ(fake->count("get_cme_list"), 1u);
  EXPECT_EQ(list_call()->own_arguments()[0], amf::number(39.7817));
  EXPECT_EQ(list_call()->own_arguments()[1], amf::number(-89.6501));
  EXPECT_EQ(list_call()->own_arguments()[2], amf::integer(1));
  // The name and address hold characters with a meaning in markup and in addresses: angle
  // brackets, an ampersand, a hash sign and a slash.
  answer_last("get_cme_list",
              list_of({examiner("Smith & Jones <Clinic>", "Unit #1/2", amf::integer(5))}));
  EXPECT_EQ(screens().currentPopup, "");
  ASSERT_TRUE(driver->tap(first_row("map_mc"))) << error();
  ASSERT_EQ(driver->opened_addresses().size(), 1u);
  const QUrl directions = driver->opened_addresses()[0];
  EXPECT_EQ(directions.scheme(), "https");
  // An unescaped hash sign would start the address's fragment and cut the destination off after
  // "Unit". The decoded path must therefore hold the whole address, and its origin is the city's
  // position, not the device's.
  EXPECT_EQ(directions.path(QUrl::FullyDecoded),
            "/maps/dir/39.7817,+-89.6501/1200 Route 66 Unit #1/2 Springfield, IL 62701/");
  EXPECT_FALSE(directions.hasFragment()) << "the whole address is in the path";
  EXPECT_EQ(rows(true)[0].item.child("title_txt").text(), "Smith & Jones <Clinic>");
  EXPECT_EQ(rows(true)[0].item.child("description_txt").text(),
            "1200 Route 66<br>Unit #1/2<br>Springfield, IL 62701");

  // The state list keeps its choice, and the fields theirs, until the next search.
  screens().show_find_cme_change_location();
  EXPECT_EQ(driver->text(panel + "city_txt"), "Springfield");
  EXPECT_EQ(finder().statebox->selected_value(), "IL");
}

// The first list gives the rows that each later reply must leave alone. A reply without a usable
// place stops the search before a list is asked for; a reply that is not a list stops it after.
// Each has its own alert title.
TEST_F(FindCmeTest, ACityNotFoundOrAMalformedReplySaysSoAndKeepsTheList) {
  open();
  answer_last("get_cme_list", kThree);
  const struct {
    const char *what;
    const char *operation;
    amf::Value reply;
    QString title;
  } cases[] = {
      {"no place", "get_lat_long", amf::Value(amf::Null{}), cvn_find_cme::kNoPlaceTitle},
      {"false", "get_lat_long", amf::Value(false), cvn_find_cme::kNoPlaceTitle},
      {"no numbers", "get_lat_long", lat_long(amf::Value(""), amf::Value(amf::Null{})),
       cvn_find_cme::kNoPlaceTitle},
      {"text that is no number", "get_lat_long", lat_long(amf::Value("north"), amf::Value("1")),
       cvn_find_cme::kNoPlaceTitle},
      {"a list that is null", "get_cme_list", amf::Value(amf::Null{}), cvn_find_cme::kNoListTitle},
      {"a list that is an object", "get_cme_list", lat_long(amf::integer(1), amf::integer(2)),
       cvn_find_cme::kNoListTitle},
      {"a list that is text", "get_cme_list", amf::Value("none"), cvn_find_cme::kNoListTitle},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The alert of the case before is removed, so the title read below belongs to this case.
    screens().hide_alert();
    const std::size_t lists = fake->count("get_cme_list");
    if (QLatin1String(c.operation) == QLatin1String("get_lat_long")) {
      finder().search_city();
      answer_last("get_lat_long", c.reply);
      EXPECT_EQ(fake->count("get_cme_list"), lists) << "nothing asked";
    } else {
      // A malformed list needs a list call to answer, so the whole search is opened again. The
      // place cases go through the city search instead.
      open();
      answer_last("get_cme_list", c.reply);
    }
    EXPECT_FALSE(screens().is_loading);
    EXPECT_EQ(alert_title(), c.title);
    EXPECT_EQ(rows(true).size(), 3u) << "the list keeps what it showed";
  }

  // Records that are not examiners are left out; missing fields show as empty.
  amf::Object bare;
  bare.set("title", amf::Value("Bare"));
  open();
  // Of the three entries only the middle one is an object, so one row is left. The number and the
  // null are passed over without making the whole reply fail.
  answer_last("get_cme_list",
              list_of({amf::integer(7), amf::Value(std::move(bare)), amf::Value(amf::Null{})}));
  ASSERT_EQ(rows(true).size(), 1u);
  EXPECT_EQ(rows(true)[0].item.child("miles_txt").text(), "");
  // What remains are the separators of the one-line address: a blank after each of the two street
  // lines, then a comma with its blank, and the blank before the zip.
  EXPECT_EQ(rows(true)[0].address, "  ,  ");

  // A runaway reply shows one page's worth.
  open();
  answer_last("get_cme_list",
              list_of(std::vector<amf::Value>(finder::ExaminerList::kMaxRows + 50,
                                              examiner("Same", "", amf::integer(1)))));
  EXPECT_EQ(rows(true).size(), finder::ExaminerList::kMaxRows);
  EXPECT_FALSE(screens().is_loading);

  // A fault takes only the busy indicator away.
  open();
  fault_last("get_cme_list");
  EXPECT_FALSE(screens().is_loading);
  // The rows of the reply before are still there, since a fault brings no list to replace them
  // with.
  EXPECT_EQ(rows(true).size(), finder::ExaminerList::kMaxRows);
}

// Signing out ends the search: a position or an error that comes later is not heard, a
// late reply is dropped, and the next driver finds the lists empty.
TEST_F(FindCmeTest, LogoutEndsTheSearchAndDropsWhatComesAfter) {
  open();
  answer_last("get_cme_list", kThree);
  ASSERT_EQ(rows(true).size(), 3u);
  // Hides the alert as well, so that a later check of the alert sees only what happened after the
  // logout.
  auto logout = [&] {
    driver->controller<cvn_authentication>()->logout();
    driver->settle();
    screens().hide_alert();
  };

  // A search by city still on its way.
  finder().search_city();
  logout();
  EXPECT_TRUE(rows(true).empty());
  EXPECT_TRUE(rows(false).empty());
  EXPECT_EQ(finder().latitude, "");
  answer_last("get_lat_long", amf::Value(amf::Null{}));
  EXPECT_NE(alert_title(), cvn_find_cme::kNoPlaceTitle);

  // A position search waiting for its fix: neither the fix nor an error is heard.
  start(Location::silent);
  open();
  ASSERT_TRUE(driver->location().monitoring);
  // Taken before the logout, so the comparison at the end catches any list call caused by the late
  // events.
  const std::size_t lists = fake->count("get_cme_list");
  logout();
  // The logout has to stop the location service itself, and not just ignore what it reports.
  EXPECT_FALSE(driver->location().monitoring);
  driver->location().raise_error(QStringLiteral("late"));
  driver->location().raise_position({39.7817, -89.6501});
  driver->settle();
  EXPECT_FALSE(location_alert());
  EXPECT_EQ(fake->count("get_cme_list"), lists);

  // A list asked for before the logout and answered after it.
  start(Location::fixed);
  // The fixed position comes at once, so the list call is already out when the logout happens. Its
  // answer would fill the rows for whoever signs in next if it were still accepted.
  open();
  logout();
  answer_last("get_cme_list", kThree);
  EXPECT_TRUE(rows(true).empty());
  // After the logout the pane invites a first search again; it does not report a search that found
  // nothing.
  EXPECT_EQ(driver->control(pane()).item()->property("emptyText").toString(),
            "Examiners near you are listed here, nearest first.");

  // The next driver's search is heard as before.
  sign_in();
  open();
  answer_last("get_cme_list", kThree);
  EXPECT_EQ(rows(true).size(), 3u);
}

// Both ways in must start a full search, not just show the screen, so the list calls are counted:
// one after the dashboard and two after the menu.
TEST_F(FindCmeTest, TheDashboardAndTheMenuOpenTheSearch) {
  // The dashboard path below is the landscape one. The second rotation goes back to portrait for
  // the mobile menu.
  rotate();
  screens().show_dashboard();
  ASSERT_TRUE(driver->tap("dashboard_mc/find_examiner_button_mc")) << error();
  driver->settle();
  EXPECT_EQ(screens().currentView, "find-cme-list");
  EXPECT_EQ(fake->count("get_cme_list"), 1u);
  rotate();
  driver->context().mobile_menu().find_examiner_click();
  driver->settle();
  EXPECT_EQ(fake->count("get_cme_list"), 2u);
}

} // namespace
} // namespace cvn::testing
