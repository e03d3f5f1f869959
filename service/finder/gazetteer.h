// The US places a driver can search near: every city of the 50 states and the District of
// Columbia that has a ZIP code, with one position each (service/data/us-places.tsv,
// compiled in).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cvn::service {

// One place. The texts point into the gazetteer's source text, which outlives it.
struct Place {
  std::string_view state; // two capital letters
  std::string_view city;  // as the source spells it ("Saint Louis")
  double lat = 0;
  double lon = 0;
  std::string_view zips; // the place's ZIP codes, ascending, separated by single spaces

  std::size_t zip_count() const;
  // The i-th ZIP code (i < zip_count()).
  std::string_view zip(std::size_t i) const;
};

// How a city name is compared: ASCII letters folded to small ones, everything but letters
// and digits dropped, and the words "st", "ste", "ft" and "mt" read as "saint", "sainte",
// "fort" and "mount" ("St. Louis", "saint louis" and "SaintLouis" are one key).
std::string place_key(std::string_view city);

// The places, found by city name and state code.
class Gazetteer {
public:
  // Reads rows of "state, city, lat, lon, zips" separated by tabs; lines that start with
  // '#' and empty lines are skipped. `text` must outlive the gazetteer. Throws
  // std::invalid_argument, naming the line, for a row it cannot read. Of two rows with
  // one key in one state the first is kept.
  static Gazetteer parse(std::string_view text);

  // The place of that name in that state: the city as place_key() compares it, the state
  // as its two-letter code in any case, blanks around either ignored.
  const Place *find(std::string_view city, std::string_view state) const;

  std::span<const Place> places() const { return places_; }

private:
  std::vector<Place> places_;
  std::unordered_map<std::string, std::size_t> by_key_; // state code + place_key
};

// The compiled-in gazetteer of service/data/us-places.tsv, parsed once, on first use, for the
// whole process (the handlers of every table and the directory's migration share it).
const std::shared_ptr<const Gazetteer> &us_places();

} // namespace cvn::service
