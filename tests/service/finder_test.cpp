// The examiner finder: the gazetteer behind get_lat_long, the seeded examiner directory,
// the nearest-first search, and both operations through the gateway on each engine.
#include "service/finder/examiner_offices.h"
#include "service/finder/examiner_search.h"
#include "service/finder/gazetteer.h"
#include "service/gateway.h"
#include "service/migrations.h"

#include "service_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <regex>
#include <set>

namespace cvn::service {
namespace {

using fixture::call;
using fixture::fault_code;
using fixture::packet_of;
using fixture::text_member;

// Reads a number whether it came as an AMF integer or a double. A missing member or another type
// gives NaN, which compares false with everything, so the equality and range checks of the callers
// fail instead of passing on a made-up zero.
double number_member(const amf::Value &v, const std::string &name) {
  const amf::Value *m = v.member(name);
  if (!m) return std::numeric_limits<double>::quiet_NaN();
  if (const auto *d = m->get<double>()) return *d;
  if (const auto *i = m->get<std::int32_t>()) return *i;
  return std::numeric_limits<double>::quiet_NaN();
}

// --- The gazetteer -------------------------------------------------------------------

TEST(Gazetteer, CityNamesMatchWithoutCaseSpacingPunctuationOrAbbreviations) {
  // Different spellings of a name must lead to one place, whose name comes back as the table
  // writes it. The expected column is therefore the table's spelling and not the one asked for.
  struct Case {
    const char *city, *state, *expected;
  };
  const Case cases[] = {
      {"st. louis", "MO", "Saint Louis"},           {"Saint Louis", "mo", "Saint Louis"},
      {"  SAINT   LOUIS ", " Mo ", "Saint Louis"},  {"St Louis", "MO", "Saint Louis"},
      {"saintlouis", "MO", "Saint Louis"},          {"Ft. Worth", "tx", "Fort Worth"},
      {"Mt Vernon", "WA", "Mount Vernon"},          {"mount vernon", "WA", "Mount Vernon"},
      {"Ste. Genevieve", "MO", "Sainte Genevieve"}, {"winston salem", "NC", "Winston Salem"},
      {"Winston-Salem", "NC", "Winston Salem"},     {"coeur d'alene", "ID", "Coeur D Alene"},
      {"Ft Mitchell", "KY", "Ft Mitchell"}, // the source's own abbreviation is found too
      {"fort mitchell", "KY", "Ft Mitchell"},       {"washington", "dc", "Washington"},
  };
  for (const Case &c : cases) {
    // The trace names the spelling being tried, as the ASSERT below would otherwise not tell which
    // row of the table ended the test.
    SCOPED_TRACE(std::string(c.city) + " / " + c.state);
    const Place *p = us_places()->find(c.city, c.state);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->city, c.expected);
  }
  // "Saint Louis" in Missouri is not the one in Michigan.
  const Place *mo = us_places()->find("Saint Louis", "MO");
  const Place *mi = us_places()->find("Saint Louis", "MI");
  ASSERT_TRUE(mo && mi);
  // The distance proves that two separate places were found, so the state is part of the key and
  // not just a filter on the first match by name.
  EXPECT_GT(great_circle_miles(mo->lat, mo->lon, mi->lat, mi->lon), 300);
}

TEST(Gazetteer, UnknownPlacesAndStatesAreNotFound) {
  // A name of nothing but punctuation is as empty as "" once the dots are dropped. The state has
  // to be a known two-letter code: its full name or a blank between the letters is not found,
  // though blanks around it are accepted in the test above.
  const std::pair<const char *, const char *> cases[] = {
      {"Atlantis", "FL"}, {"Saint Louis", "XX"}, {"Springfield", "0"}, {"", "TX"},
      {"...", "TX"},      {"Dallas", ""},        {"Dallas", "Texas"},  {"Dallas", "T X"},
      {"San Juan", "PR"}, // outside the 50 states and DC
  };
  for (const auto &[city, state] : cases)
    EXPECT_EQ(us_places()->find(city, state), nullptr) << city << " / " << state;
}

TEST(Gazetteer, ShippedTableCoversEveryStateWithPositionsInTheCountry) {
  const auto places = us_places()->places();
  EXPECT_GT(places.size(), 29'000u);
  std::set<std::string_view> states;
  // The checks in this loop are ASSERTs so that a broken table stops at its first bad row instead
  // of reporting tens of thousands. The message gives the place, as its index would say little.
  for (const Place &p : places) {
    states.insert(p.state);
    // From Hawaii's south point to Alaska's north slope, the Aleutians to Maine.
    ASSERT_TRUE(p.lat > 18 && p.lat < 72 && p.lon > -180 && p.lon < -66)
        << p.city << ", " << p.state << " at " << p.lat << ", " << p.lon;
    ASSERT_GE(p.zip_count(), 1u);
    ASSERT_EQ(p.zip(0).size(), 5u);
  }
  // The fifty states and the District of Columbia make 51. A set counts each code once, so a code
  // outside the list would show here as well as a missing one.
  EXPECT_EQ(states.size(), 51u);
}

TEST(Gazetteer, ACityOfManyZipCodesHasOnePositionInItsMiddle) {
  // New York has a ZIP placed thousands of miles off; its position is Manhattan's.
  const struct {
    const char *city, *state;
    double lat, lon;
  } centres[] = {
      {"New York", "NY", 40.754, -73.984},
      {"Saint Louis", "MO", 38.627, -90.199},
      {"Houston", "TX", 29.760, -95.370},
  };
  // The position must fall within 8 miles of a known centre. A plain average over the ZIP codes
  // would not hold for New York, where a single far-off one pulls the mean away.
  for (const auto &c : centres) {
    const Place *p = us_places()->find(c.city, c.state);
    ASSERT_NE(p, nullptr) << c.city;
    EXPECT_GT(p->zip_count(), 20u) << c.city;
    EXPECT_LT(great_circle_miles(p->lat, p->lon, c.lat, c.lon), 8) << c.city;
  }
}

TEST(Gazetteer, RowsItCannotReadAreNamedByLine) {
  const std::pair<const char *, const char *> bad[] = {
      {"# header\nMO\tSaint Louis\t38.6\n", "line 2"},                        // four fields
      {"MO\tSaint Louis\t38.6\t-90.2\t63101\textra\n", "line 1"},             // six
      {"XX\tNowhere\t38.6\t-90.2\t63101\n", "line 1"},                        // no such state
      {"MO\tSaint Louis\tnorth\t-90.2\t63101\n", "line 1"},                   // not a number
      {"MO\tSaint Louis\t38.6\t-190.2\t63101\n", "line 1"},                   // out of range
      {"MO\tSaint Louis\t38.6\t-90.2\t63101\n\nMO\t..\t1\t1\t1\n", "line 3"}, // no name
  };
  for (const auto &[text, where] : bad) {
    try {
      // Getting past the call means that the bad row was accepted, which is reported as a failure.
      // Another kind of exception is not caught here and fails the test as well.
      Gazetteer::parse(text);
      ADD_FAILURE() << "read: " << text;
    } catch (const std::invalid_argument &e) {
      EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
    }
  }
  // The first row ends in a carriage return and a line feed, and the second ZIP code must come out
  // without the carriage return. "St. Louis" has the same key as "Saint Louis", so the second row
  // is dropped quietly, even with another position.
  const Gazetteer g = Gazetteer::parse("MO\tSaint Louis\t38.6\t-90.2\t63101 63102\r\n"
                                       "MO\tSt. Louis\t1\t1\t99999\n");
  ASSERT_EQ(g.places().size(), 1u); // one key in one state: the first row is kept
  EXPECT_EQ(g.places()[0].zip(1), "63102");
}

// --- The seeded directory ------------------------------------------------------------

TEST(ExaminerOffices, AreTheSameForASeedAndLookReal) {
  // The offices are a pure function of the table, the count and the seed. A change to the
  // gazetteer's rows can therefore alter them as much as a change to the generator.
  const auto offices = generate_examiner_offices(*us_places(), 3000, kDirectorySeed);
  ASSERT_EQ(offices.size(), 3000u);
  const auto again = generate_examiner_offices(*us_places(), 3000, kDirectorySeed);
  const auto other = generate_examiner_offices(*us_places(), 3000, kDirectorySeed + 1);
  // The first, a middle and the last office are compared, the last one being 2999 as indexes start
  // at zero. With the next seed the last office must differ.
  for (std::size_t i : {0u, 1234u, 2999u}) {
    EXPECT_EQ(offices[i].title, again[i].title);
    EXPECT_EQ(offices[i].lat, again[i].lat);
  }
  EXPECT_NE(offices[2999].address + offices[2999].city, other[2999].address + other[2999].city);
  // What schema step 11 wrote into every database so far: a change to the generator would
  // give new databases another directory than the old ones have.
  const auto line = [](const Examiner &e) {
    // Joins the text fields into one line, so that a single comparison covers them and a failure
    // prints the whole office. The empty second address line shows as two bars side by side.
    return e.title + "|" + e.address + "|" + e.address2 + "|" + e.city + "|" + e.state + "|" +
           e.zip + "|" + e.phone + "|" + e.office_hours;
  };
  EXPECT_EQ(line(offices[0]), "Thornton Chiropractic|406 Court St||Magnolia|AL|36754|"
                              "(205) 555-0163|Mon, Wed, Fri 8:00 AM - 5:00 PM");
  EXPECT_EQ(line(offices[2999]), "DOT Physicals of Mc Kenney|6996 Union Ave||Mc Kenney|VA|23872|"
                                 "(804) 555-0199|Mon-Sat 8:00 AM - 6:00 PM");
  // The position is pinned as well. The comparison allows four units in the last place of a
  // double, which leaves room for rounding and none for a different random draw.
  EXPECT_DOUBLE_EQ(offices[0].lat, 32.153717733659541);
  EXPECT_DOUBLE_EQ(offices[0].lon, -87.699819643650898);

  // The numbers 555-0100 to 555-0199 are set aside for fiction in North America, so no generated
  // office can carry the number of a real subscriber.
  const std::regex phone(R"(\(\d{3}\) 555-01\d\d)");
  std::map<std::string, int> per_state;
  int with_suite = 0;
  for (const Examiner &e : offices) {
    // The map starts a state at zero when it is first seen, so its size afterwards is the number
    // of states that have an office.
    ++per_state[e.state];
    with_suite += !e.address2.empty();
    ASSERT_TRUE(std::regex_match(e.phone, phone)) << e.phone;
    ASSERT_FALSE(e.title.empty());
    ASSERT_FALSE(e.office_hours.empty());
    // At a real town, at one of its ZIP codes, close to it.
    const Place *town = us_places()->find(e.city, e.state);
    ASSERT_NE(town, nullptr) << e.city << ", " << e.state;
    ASSERT_NE(std::string(town->zips).find(e.zip), std::string::npos);
    ASSERT_LT(great_circle_miles(town->lat, town->lon, e.lat, e.lon), 15) << e.city;
  }
  EXPECT_EQ(per_state.size(), 51u);
  // At least 10 offices in each of 51 states use up 510 of the 3,000; the rest may follow the size
  // of the towns.
  for (const auto &[state, n] : per_state)
    EXPECT_GE(n, 10) << state;
  EXPECT_GT(per_state["CA"], per_state["WY"]); // towns with more ZIP codes get more offices
  // Between a third and two thirds of the 3,000 offices have a second address line, so both shapes
  // of address occur often in the directory.
  EXPECT_GT(with_suite, 1000);
  EXPECT_LT(with_suite, 2000);
}

// --- Distances and the box -----------------------------------------------------------

TEST(ExaminerSearchGeometry, GreatCircleMiles) {
  // The last column is the tolerance in miles. The same point twice must give nearly zero, and
  // opposite points give the greatest distance there is: half the circumference, pi times 3,958.8,
  // or about 12,437 miles. A NaN from rounding at either end would fail the comparison.
  const struct {
    double lat1, lon1, lat2, lon2, miles, within;
  } cases[] = {
      {38.627, -90.199, 38.627, -90.199, 0, 1e-9},
      {38.627, -90.199, 41.878, -87.630, 262, 2},   // St. Louis to Chicago (422 km)
      {40.713, -74.006, 34.052, -118.244, 2446, 5}, // New York to Los Angeles
      {0, 0, 0, 180, 12'437, 1},                    // half the equator
      {90, 0, -90, 0, 12'437, 1},                   // pole to pole
  };
  for (const auto &c : cases)
    EXPECT_NEAR(great_circle_miles(c.lat1, c.lon1, c.lat2, c.lon2), c.miles, c.within)
        << c.lat1 << "," << c.lon1 << " to " << c.lat2 << "," << c.lon2;
}

// The position `miles` from (lat, lon) on the initial bearing `degrees`.
std::pair<double, double> destination(double lat, double lon, double degrees, double miles) {
  // The distance becomes an angle at the centre of the earth: 250 miles over a radius of 3,958.8
  // is about 0.063 radians, or 3.6 degrees. Bearing 0 is north and 90 is east.
  const double r = 3958.8, rad = M_PI / 180, d = miles / r, b = degrees * rad;
  const double p1 = lat * rad, l1 = lon * rad;
  const double p2 =
      std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
  const double l2 = l1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1),
                                    std::cos(d) - std::sin(p1) * std::sin(p2));
  return {p2 / rad, l2 / rad};
}

TEST(ExaminerSearchGeometry, TheBoxHoldsTheWholeCircle) {
  // Each circle is walked in 48 steps of 7.5 degrees. Going round matters because away from the
  // equator a circle reaches furthest east and west at points nearer the pole than its centre; a
  // box measured along the centre's own latitude would cut them off, most of all at 71 degrees.
  for (double lat : {0.0, 38.6, 64.8, 71.0, -45.0})
    for (double miles : {1.0, 25.0, 250.0})
      for (double bearing = 0; bearing < 360; bearing += 7.5) {
        // The factor 0.999 puts the points just inside the circle, so rounding at the places where
        // the circle touches the box cannot fail the test.
        const auto [plat, plon] = destination(lat, -100, bearing, miles * 0.999);
        const BoundingBox box = box_around(lat, -100, miles);
        ASSERT_TRUE(plat >= box.min_lat && plat <= box.max_lat && plon >= box.min_lon &&
                    plon <= box.max_lon)
            << "lat " << lat << ", " << miles << " miles, bearing " << bearing;
      }
  // Near a pole the circle takes the pole in: every longitude.
  const BoundingBox polar = box_around(89.0, 10, 100);
  // From latitude 89 the pole is one degree, about 69 miles, away, well within 100. No narrower
  // range of longitudes would hold the circle, and the latitude stops at 90. The limits are set
  // rather than computed, so they are compared exactly.
  EXPECT_EQ(polar.min_lon, -180);
  EXPECT_EQ(polar.max_lon, 180);
  EXPECT_EQ(polar.max_lat, 90);
}

// --- Both operations on each engine --------------------------------------------------

class FinderTest : public fixture::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The gateway needs the storage, which exists only with a database. Returning from the base
    // set-up does not stop this function, so it checks for itself.
    if (!db_) return;
    gateway_.emplace(storage(), default_handlers(), GatewayConfig{fixture::kTestConstant});
  }

  // Takes one call through the whole gateway, from encoded packet to decoded reply, so the
  // encoding is tested too. A reply without messages becomes an empty message, on which the checks
  // fail without reading past the end of the list.
  amf::Message send(const std::string &operation, std::vector<amf::Value> args) {
    amf::Packet reply =
        fixture::decode_reply(gateway_->handle(packet_of(call(operation, std::move(args)))).bytes);
    return reply.messages.empty() ? amf::Message{} : reply.messages[0];
  }
  amf::Message lat_long(const std::string &city, const std::string &state) {
    return send("get_lat_long", {amf::Value(city), amf::Value(state)});
  }
  // The third argument is the page. The tests always ask for page 1 here; pages 0 and 2 are
  // refused further down.
  amf::Message cme_list(double lat, double lon) {
    return send("get_cme_list", {amf::Value(lat), amf::Value(lon), amf::integer(1)});
  }

  // Replaces the seeded directory with these offices (title, position).
  void directory(const std::vector<std::tuple<std::string, std::string, double, double>> &rows) {
    // The rows are deleted over a separate connection before the transaction begins, so the new
    // offices go into an empty table. Left in place, the seeded ones would mix into the results
    // and the exact lists below could not hold.
    db_->connect()->query("DELETE FROM examiner");
    storage().transaction([&](UnitOfWork &uow) {
      for (const auto &[title, state, lat, lon] : rows)
        uow.examiners().add({0, title, "1 Main St", "", "Town", state, "00000", "(000) 555-0100",
                             lat, lon, "Mon-Fri"});
    });
  }

  // Optional because it can be built only in SetUp, once the storage is there.
  std::optional<Gateway> gateway_;
};
INSTANTIATE_TEST_SUITE_P(Engines, FinderTest, fixture::kEngines, fixture::engine_name);

// Compares the reply with the gazetteer's own answer rather than with fixed numbers, so a
// corrected position in the table does not break this test.
TEST_P(FinderTest, GetLatLongFindsACityHoweverItIsWritten) {
  const amf::Message a = lat_long("st. louis", "MO");
  const amf::Message b = lat_long("Saint  Louis", "mo");
  ASSERT_EQ(a.target_uri, "/1/onResult");
  const Place *place = us_places()->find("Saint Louis", "MO");
  ASSERT_NE(place, nullptr);
  // Exactly {lat, long}, numbers, the same for both spellings.
  const auto *o = a.body.get<amf::Object>();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->dynamic_members.size(), 2u);
  // Exact equality is right here: AMF carries a double in its full 64 bits, so the position must
  // arrive unchanged.
  EXPECT_EQ(number_member(a.body, "lat"), place->lat);
  EXPECT_EQ(number_member(a.body, "long"), place->lon);
  EXPECT_EQ(a.body, b.body);
}

TEST_P(FinderTest, GetLatLongRefusesAPlaceItDoesNotKnow) {
  // The app sends an empty city and the state "0" when nothing was chosen.
  for (const auto &[city, state] :
       std::vector<std::pair<std::string, std::string>>{{"Atlantis", "FL"},
                                                        {"", "TX"},
                                                        {"Dallas", "0"},
                                                        {"", "0"},
                                                        {std::string(5000, 'a'), "TX"}}) {
    const amf::Message m = lat_long(city, state);
    // A place that is not known is an ordinary result with a single member, error, and not a
    // fault. Even a city of 5,000 letters is answered this way.
    ASSERT_EQ(m.target_uri, "/1/onResult") << city.substr(0, 20) << " / " << state;
    const auto *o = m.body.get<amf::Object>();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->dynamic_members.size(), 1u);
    EXPECT_EQ(text_member(m.body, "error"), "unknown_place");
  }
  // Arguments of the wrong type are a different matter: a number for the city or a null for the
  // state gives a fault, before a place is looked up by name.
  EXPECT_EQ(fault_code(send("get_lat_long", {amf::integer(7), amf::Value("TX")})), "bad_arguments");
  EXPECT_EQ(fault_code(send("get_lat_long", {amf::Value("Dallas"), amf::Value(amf::Null{})})),
            "bad_arguments");
}

TEST_P(FinderTest, TheSeededDirectoryAnswersNearestFirstWithTheRowsTheAppReads) {
  // The offices are there without the test adding them, because the schema steps write them. The
  // scalar comes back as text, so the expected count is turned into text as well.
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM examiner"), std::to_string(kDirectoryOffices));
  const amf::Message pos = lat_long("Tulsa", "OK");
  // The position from the first operation is fed into the second, so the two must agree on units
  // and on the order of latitude and longitude.
  const double lat = number_member(pos.body, "lat"), lon = number_member(pos.body, "long");
  const amf::Message m = cme_list(lat, lon);
  ASSERT_EQ(m.target_uri, "/1/onResult");
  const auto *list = m.body.get<amf::Array>();
  ASSERT_NE(list, nullptr);
  // Tulsa has more offices in reach than one answer holds, so the list is cut at 25. The rows sit
  // in the dense part of the AMF array, with no named entries beside them.
  ASSERT_EQ(list->dense.size(), 25u);
  EXPECT_TRUE(list->associative.empty());
  const std::vector<std::string> fields = {"title", "address", "address2", "city",        "state",
                                           "zip",   "phone",   "distance", "office_hours"};
  double last = 0;
  bool some_suite = false, some_without = false;
  for (const amf::Value &row : list->dense) {
    const auto *o = row.get<amf::Object>();
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->dynamic_members.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(o->dynamic_members[i].first, fields[i]);
      // The two sides agree when each field but the distance is text and the distance is not. The
      // members are also checked by position, so their order is part of what is promised.
      EXPECT_EQ(o->dynamic_members[i].second.is<std::string>(), fields[i] != "distance")
          << fields[i];
    }
    const double miles = number_member(row, "distance");
    // Equal distances may follow one another, but a smaller one after a larger fails. So does a
    // missing distance, which number_member turns into NaN.
    EXPECT_GE(miles, last);
    last = miles;
    // An office without a suite still sends the member, as an empty text. The two flags make sure
    // that both kinds are among the rows, so the check on the fields has met each.
    some_suite |= !text_member(row, "address2").empty();
    some_without |= text_member(row, "address2").empty();
  }
  EXPECT_EQ(text_member(list->dense[0], "city"), "Tulsa");
  EXPECT_LT(number_member(list->dense[0], "distance"), 5);
  EXPECT_TRUE(some_suite && some_without);
}

TEST_P(FinderTest, NearestOfficesComeInOrderAcrossStateLines) {
  // Around the state line at Kansas City, and two offices the first box misleads about:
  // "Corner" lies inside a 25-mile box but 34 miles away, "North" outside it at 30.
  const double lat = 39.0997, lon = -94.5786; // downtown Kansas City, MO
  const auto at = [&](double bearing, double miles) {
    return destination(lat, lon, bearing, miles);
  };
  const auto [ks_lat, ks_lon] = at(270, 3);
  const auto [mo_lat, mo_lon] = at(90, 1);
  const auto [ks2_lat, ks2_lon] = at(250, 12);
  // At 45 degrees, 34 miles are about 24 north and 24 east, so this office is inside a box that
  // reaches 25 miles each way but outside the circle in it. One 30 miles due north is nearer and
  // yet outside that box.
  const auto [corner_lat, corner_lon] = at(45, 34);
  const auto [north_lat, north_lon] = at(0, 30);
  const auto [far_lat, far_lon] = at(180, 260);
  // The offices are stored in an order other than their distance, so the sorted answer cannot come
  // from the order of the rows. The last one, at 260 miles, lies beyond the reach of 250.
  directory({{"Kansas side", "KS", ks_lat, ks_lon},
             {"Missouri side", "MO", mo_lat, mo_lon},
             {"Corner", "MO", corner_lat, corner_lon},
             {"Further Kansas", "KS", ks2_lat, ks2_lon},
             {"North", "MO", north_lat, north_lon},
             {"Past the limit", "AR", far_lat, far_lon}});

  const amf::Message m = cme_list(lat, lon);
  const auto *list = m.body.get<amf::Array>();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> titles;
  for (const amf::Value &row : list->dense)
    titles.push_back(text_member(row, "title"));
  // State lines play no part in the order, and fewer than 25 offices in reach give a short list:
  // the five within the limit are answered and the one in Arkansas is left out.
  EXPECT_EQ(titles, (std::vector<std::string>{"Missouri side", "Kansas side", "Further Kansas",
                                              "North", "Corner"}));
  ASSERT_EQ(list->dense.size(), 5u);
  EXPECT_NEAR(number_member(list->dense[0], "distance"), 1, 0.01);
  EXPECT_NEAR(number_member(list->dense[4], "distance"), 34, 0.01);

  // The same search asked for two results stops at the first box that proves them.
  const auto two = storage().read([&](UnitOfWork &uow) {
    // The settings ask for 2 offices, with a first box of 25 miles and a limit of 250. The offices
    // at 1 and 3 miles are both inside the 25-mile circle, so nothing outside the box could be
    // nearer and the search may stop.
    return nearest_examiners(uow.examiners(), lat, lon, {2, 25, 250, 20'000});
  });
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].examiner.title, "Kansas side");
  const auto four = storage().read([&](UnitOfWork &uow) {
    // Four offices lie in the first box, but just three of them, at 1, 3 and 12 miles, are within
    // 25. The fourth, at 34, proves nothing, since a nearer one may be outside the box, as the one
    // at 30 is. The search must widen before it answers.
    return nearest_examiners(uow.examiners(), lat, lon, {4, 25, 250, 20'000});
  });
  ASSERT_EQ(four.size(), 4u);
  EXPECT_EQ(four[3].examiner.title, "North"); // not "Corner", which the first box held
}

// Having no office within reach is a normal answer: a result with an empty list, neither a fault
// nor a null.
TEST_P(FinderTest, FarAtSeaTheListIsEmpty) {
  for (const auto &[lat, lon] :
       std::vector<std::pair<double, double>>{{35, -45}, {0, 0}, {-60, 150}}) {
    const amf::Message m = cme_list(lat, lon);
    ASSERT_EQ(m.target_uri, "/1/onResult");
    const auto *list = m.body.get<amf::Array>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->dense.empty()) << lat << ", " << lon;
  }
}

TEST_P(FinderTest, MalformedPositionsAndPagesAreFaults) {
  // NaN is tried by itself because it is neither below the lowest nor above the highest value, so
  // a range check written as two comparisons that reject would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each row has one bad argument among good ones, so the fault can have no other cause. The text
  // "38.6" and the page "1" show that numbers sent as text are not converted.
  const std::vector<std::pair<std::string, std::vector<amf::Value>>> bad = {
      {"nan", {amf::Value(nan), amf::Value(-90.0), amf::integer(1)}},
      {"infinite", {amf::Value(38.6), amf::Value(inf), amf::integer(1)}},
      {"lat 90.5", {amf::Value(90.5), amf::Value(-90.0), amf::integer(1)}},
      {"long -180.5", {amf::Value(38.6), amf::Value(-180.5), amf::integer(1)}},
      {"text", {amf::Value("38.6"), amf::Value(-90.2), amf::integer(1)}},
      {"null", {amf::Value(amf::Null{}), amf::Value(-90.2), amf::integer(1)}},
      {"page 2", {amf::Value(38.6), amf::Value(-90.2), amf::integer(2)}},
      {"page 0", {amf::Value(38.6), amf::Value(-90.2), amf::integer(0)}},
      {"page 1.5", {amf::Value(38.6), amf::Value(-90.2), amf::Value(1.5)}},
      {"page text", {amf::Value(38.6), amf::Value(-90.2), amf::Value("1")}},
  };
  for (const auto &[name, args] : bad) {
    const amf::Message m = send("get_cme_list", args);
    EXPECT_EQ(fault_code(m), "bad_arguments") << name;
    EXPECT_FALSE(text_member(m.body, "faultString").empty()) << name;
  }
  // Whole numbers of either AMF kind, and the edges of the range, are positions.
  EXPECT_EQ(send("get_cme_list", {amf::integer(39), amf::integer(-95), amf::Value(1.0)}).target_uri,
            "/1/onResult");
  // The limits belong to the range, so the south pole at longitude 180 is a valid position. It is
  // also a hard case for the box, which takes in a pole there.
  EXPECT_EQ(
      send("get_cme_list", {amf::Value(-90.0), amf::Value(180.0), amf::integer(1)}).target_uri,
      "/1/onResult");
}

} // namespace
} // namespace cvn::service
