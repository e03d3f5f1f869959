/*
 * Invents a list of examiner offices that is fully determined by the gazetteer, the count and the
 * seed. generate_examiner_offices first gives each state with places a small share, then fills up
 * with towns drawn in proportion to their ZIP codes; office_at builds each record. All choices
 * come from one Random passed by reference, so adding, removing or reordering a draw changes
 * everything generated after it.
 */
#include "service/finder/examiner_offices.h"

#include "net/protocol/us_states.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string_view>

namespace cvn::service {
namespace {

// SplitMix64: tiny and fully specified, so the offices are the same on every platform
// (the standard library's distributions are not).
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // The state only steps by a constant; the shifts and multiplications mix a copy of it, so the
    // output never feeds back into the state.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 <= r < n (n > 0); the bias of a modulo is nothing at these sizes.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // -1 <= r < 1.
  double signed_unit() { return static_cast<double>(next() >> 11) * 0x1.0p-52 - 1.0; }
  // The draw depends on the array's length and order, so editing a table below changes the offices
  // a given seed produces.
  template <class T, std::size_t N> const T &pick(const T (&items)[N]) { return items[below(N)]; }

private:
  std::uint64_t state_;
};

// One long-standing area code per state, so a number reads as local to its state.
const std::map<std::string_view, std::string_view> kAreaCodes = {
    {"AL", "205"}, {"AK", "907"}, {"AZ", "602"}, {"AR", "501"}, {"CA", "916"}, {"CO", "303"},
    {"CT", "860"}, {"DE", "302"}, {"DC", "202"}, {"FL", "407"}, {"GA", "404"}, {"HI", "808"},
    {"ID", "208"}, {"IL", "217"}, {"IN", "317"}, {"IA", "515"}, {"KS", "785"}, {"KY", "502"},
    {"LA", "225"}, {"ME", "207"}, {"MD", "410"}, {"MA", "617"}, {"MI", "517"}, {"MN", "612"},
    {"MS", "601"}, {"MO", "314"}, {"MT", "406"}, {"NE", "402"}, {"NV", "775"}, {"NH", "603"},
    {"NJ", "609"}, {"NM", "505"}, {"NY", "518"}, {"NC", "919"}, {"ND", "701"}, {"OH", "614"},
    {"OK", "405"}, {"OR", "503"}, {"PA", "717"}, {"RI", "401"}, {"SC", "803"}, {"SD", "605"},
    {"TN", "615"}, {"TX", "512"}, {"UT", "801"}, {"VT", "802"}, {"VA", "804"}, {"WA", "360"},
    {"WV", "304"}, {"WI", "608"}, {"WY", "307"},
};

const std::string_view kStreets[] = {
    "Main St",         "Oak Ave",       "Maple Ave",   "Washington Blvd", "Lincoln Ave",
    "Park Dr",         "Medical Pkwy",  "Commerce Dr", "Industrial Blvd", "Elm St",
    "Cedar Ln",        "Pine St",       "Church St",   "Market St",       "Broadway",
    "River Rd",        "Airport Rd",    "Hospital Dr", "Center St",       "Highland Ave",
    "Jefferson St",    "Franklin Rd",   "Mill St",     "Depot St",        "Lakeview Dr",
    "Ridge Rd",        "Prairie Ave",   "Frontage Rd", "Truck Plaza Dr",  "Memorial Dr",
    "Professional Dr", "Court St",      "Walnut St",   "Sycamore Rd",     "Meadow Ln",
    "Old Highway Rd",  "Interstate Dr", "College Ave", "Grand Ave",       "Union Ave",
};

const std::string_view kSurnames[] = {
    "Alvarez",   "Bennett",  "Carter",     "Dawson",    "Ellison",   "Fischer",  "Garrison",
    "Hayes",     "Iverson",  "Jensen",     "Kowalski",  "Lindqvist", "Moreno",   "Nakamura",
    "Okafor",    "Patel",    "Quinlan",    "Ramirez",   "Sullivan",  "Thornton", "Underwood",
    "Vasquez",   "Whitaker", "Yoder",      "Zimmerman", "Brooks",    "Castillo", "Donnelly",
    "Fairbanks", "Holloway", "McAllister", "Petrov",    "Sandoval",  "Tanaka",   "Wojcik",
};

const std::string_view kFirstNames[] = {
    "Maria", "James",  "Linda", "Robert", "Angela", "David", "Karen",  "Thomas",
    "Priya", "Daniel", "Susan", "Miguel", "Rachel", "Kevin", "Denise", "Samuel",
};

const std::string_view kCredentials[] = {"MD", "DO", "DC", "NP", "PA-C"};

const std::string_view kLandmarks[] = {
    "Riverside",  "Valley",    "Summit",  "Lakeview",  "Prairie",   "Pinecrest",
    "Crossroads", "Heartland", "Gateway", "Northside", "Southgate", "Cedar Ridge",
};

const std::string_view kHours[] = {
    "Mon-Fri 8:00 AM - 5:00 PM",
    "Mon-Fri 7:30 AM - 4:30 PM",
    "Mon-Thu 8:00 AM - 6:00 PM; Fri 8:00 AM - 12:00 PM",
    "Mon-Sat 8:00 AM - 6:00 PM",
    "Mon-Fri 9:00 AM - 5:00 PM; walk-ins welcome",
    "Mon-Fri 7:00 AM - 7:00 PM; Sat 9:00 AM - 1:00 PM",
    "Tue-Sat 8:00 AM - 4:00 PM",
    "Mon, Wed, Fri 8:00 AM - 5:00 PM",
};

std::string join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts)
    s.append(p);
  return s;
}

std::string practice_name(Random &rng, const Place &town) {
  switch (rng.below(8)) {
  case 0:
    return join({town.city, " Occupational Health"});
  case 1:
    return join({rng.pick(kSurnames), " Family Medicine"});
  case 2:
    return join({town.city, " Urgent Care"});
  case 3:
    return join({"DOT Physicals of ", town.city});
  case 4:
    return join({rng.pick(kSurnames), " Chiropractic"});
  case 5:
    return join({rng.pick(kLandmarks), " Medical Clinic"});
  case 6:
    // Elements of a braced list are evaluated left to right, so the two surnames are drawn in a
    // fixed order, unlike the operands of +. They can come out the same.
    return join({rng.pick(kSurnames), " & ", rng.pick(kSurnames), " Internal Medicine"});
  default:
    return join(
        {"Dr. ", rng.pick(kFirstNames), " ", rng.pick(kSurnames), ", ", rng.pick(kCredentials)});
  }
}

std::string suite_line(Random &rng) {
  // Three of the six outcomes share the first form, so half of the lines are suites, numbered 100
  // to 490 in tens.
  switch (rng.below(6)) {
  case 0:
  case 1:
  case 2:
    return "Suite " + std::to_string(100 + 10 * rng.below(40));
  case 3:
    return std::string("Ste ") + static_cast<char>('A' + rng.below(6));
  case 4:
    return "Building " + std::to_string(1 + rng.below(4));
  default:
    return "Unit " + std::to_string(1 + rng.below(20));
  }
}

// Holds for n from 0 to 99: 7 gives "07". A larger n would yield a first character that is not a
// digit.
std::string two_digits(std::size_t n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

Examiner office_at(Random &rng, const Place &town) {
  Examiner e;
  e.title = practice_name(rng, town);
  // One draw per statement: the operands of + are evaluated in no fixed order, and the
  // offices must be the same whichever compiler built the service.
  const std::size_t number = 100 + rng.below(9900);
  e.address = std::to_string(number) + " " + std::string(rng.pick(kStreets));
  // About half the offices have a suite line; the others leave it empty.
  e.address2 = rng.below(2) ? suite_line(rng) : std::string();
  e.city = std::string(town.city);
  e.state = std::string(town.state);
  // The town must have at least one ZIP code, since below(0) would divide by zero. The ticket
  // lists ensure this: a town without any gets no ticket.
  e.zip = std::string(town.zip(rng.below(town.zip_count())));
  // One draw is allowed in this chain because there is no second to be ordered against it. The
  // numbers run from 555-0100 to 555-0199, a range set aside for fictional use. at() throws if the
  // town's state has no area code in the table.
  e.phone = "(" + std::string(kAreaCodes.at(town.state)) + ") 555-01" + two_digits(rng.below(100));
  e.office_hours = std::string(rng.pick(kHours));
  // A town with many ZIP codes spreads wider: about 0.8 miles for one, 10 for a big city.
  const double spread = std::min(0.15, 0.012 * std::sqrt(static_cast<double>(town.zip_count())));
  // Latitude is drawn before longitude, in separate statements to fix the order. The clamps keep a
  // shifted point within valid coordinates.
  e.lat = std::clamp(town.lat + spread * rng.signed_unit(), -90.0, 90.0);
  e.lon = std::clamp(town.lon + spread * rng.signed_unit(), -180.0, 180.0);
  return e;
}

} // namespace

std::vector<Examiner> generate_examiner_offices(const Gazetteer &places, int count,
                                                std::uint64_t seed) {
  if (count < 0) throw std::invalid_argument("a negative number of offices");
  // Each ZIP code is one ticket for its town, so towns are drawn in proportion to them.
  std::vector<std::size_t> all_tickets;
  std::map<std::string_view, std::vector<std::size_t>> state_tickets;
  const auto towns = places.places();
  for (std::size_t i = 0; i < towns.size(); ++i)
    for (std::size_t z = towns[i].zip_count(); z > 0; --z) {
      // A town with three ZIP codes is entered three times, both here and in its state's list, so
      // it is three times as likely to be drawn as a town with one.
      all_tickets.push_back(i);
      state_tickets[towns[i].state].push_back(i);
    }
  // Also keeps the final loop from calling below(0). It applies even when the count is 0.
  if (all_tickets.empty()) throw std::invalid_argument("no places to put offices in");

  Random rng(seed);
  std::vector<Examiner> out;
  out.reserve(static_cast<std::size_t>(count));
  // A count of 3000 gives 10 offices per state; below 600 the share is 1, since the division
  // rounds down and max() lifts 0 to 1.
  const int per_state = std::max(1, count / 300);
  // States are visited in table order, which is part of what makes the result repeatable. If the
  // count is smaller than the number of states with places, the later ones get no office in this
  // pass.
  for (const protocol::UsStateRow &state : protocol::kUsStates) {
    const auto it = state_tickets.find(state.code);
    if (it == state_tickets.end()) continue;
    for (int n = 0; n < per_state && static_cast<int>(out.size()) < count; ++n)
      out.push_back(office_at(rng, towns[it->second[rng.below(it->second.size())]]));
  }
  // Draws from the whole country until the count is reached. With a count of 3000 and 50 states
  // served above, 500 offices exist by now and 2500 are added here.
  while (static_cast<int>(out.size()) < count)
    out.push_back(office_at(rng, towns[all_tickets[rng.below(all_tickets.size())]]));
  return out;
}

} // namespace cvn::service
