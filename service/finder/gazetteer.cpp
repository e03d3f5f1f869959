/*
 * Turns tab-separated rows of towns into a hash index and answers lookups by city and state. The
 * parser and the lookup both build the index key as state code plus place_key() of the city, so a
 * change to that folding reaches both sides. The index holds positions in the vector of places,
 * and the places hold views into the source text. The embedded table goes through the same parser
 * on first use, and its callers share one result.
 */
#include "service/finder/gazetteer.h"

#include "net/protocol/us_states.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace cvn::service {
namespace {

// Plain pointers: a string_view of a megabyte-long literal would be measured at compile
// time, past the compiler's constexpr step limit.
struct EmbeddedText {
  const char *name;
  const char *text;
};

// service/data/us-places.tsv (cmake/embed_texts.cmake).
constexpr EmbeddedText kPlaceFiles[] = {
#include "us_places.inc"
};

bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Matches whole lower-case words only. The result may view the caller's own word, so it must be
// used before that word is cleared.
std::string_view expand_abbreviation(std::string_view word) {
  if (word == "st") return "saint";
  if (word == "ste") return "sainte";
  if (word == "ft") return "fort";
  if (word == "mt") return "mount";
  return word;
}

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

// The state code in capitals, or "" for anything that is not one of the 51.
std::string state_code(std::string_view state) {
  state = trim(state);
  if (state.size() != 2) return {};
  std::string code(state);
  for (char &c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return protocol::is_us_state_code(code) ? code : std::string();
}

double coordinate(std::string_view field, double limit, std::size_t line) {
  double v = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  // The whole field must be consumed, so "41.5x" is refused. The finite test is needed because
  // from_chars reads "nan", which would pass the limit comparison.
  if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v) ||
      std::fabs(v) > limit)
    throw std::invalid_argument("places line " + std::to_string(line) + ": bad coordinate");
  return v;
}

} // namespace

std::size_t Place::zip_count() const {
  if (zips.empty()) return 0;
  std::size_t n = 1;
  for (char c : zips)
    n += c == ' ';
  return n;
}

// Each step drops one code and the space after it. At the last code find() gives npos, and npos +
// 1 wraps to 0, so nothing more is dropped.
std::string_view Place::zip(std::size_t i) const {
  std::string_view rest = zips;
  for (; i > 0; --i)
    rest.remove_prefix(rest.find(' ') + 1);
  return rest.substr(0, rest.find(' '));
}

// Words are expanded when they end and joined without a separator. For "St. Louis" the dot ends
// "st", which adds "saint"; the space then ends an empty word, which adds nothing; "louis"
// follows, giving "saintlouis".
std::string place_key(std::string_view city) {
  std::string key;
  std::string word;
  const auto end_word = [&] {
    key.append(expand_abbreviation(word));
    word.clear();
  };
  // Read as unsigned, since bytes of 0x80 and above would be negative in a signed char and end the
  // word.
  for (unsigned char c : city) {
    if (is_ascii_alnum(c))
      word.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    else if (c >= 0x80)
      word.push_back(static_cast<char>(c)); // letters outside ASCII stay as they are
    else
      end_word();
  }
  end_word();
  return key;
}

Gazetteer Gazetteer::parse(std::string_view text) {
  Gazetteer g;
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  g.places_.reserve(lines);
  g.by_key_.reserve(lines);
  std::size_t line_no = 0;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // The last row may lack a newline; npos + 1 would be 0 and the loop would never advance.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    std::string_view fields[5];
    std::size_t n = 0;
    for (; n < 5 && !line.empty(); ++n) {
      const std::size_t tab = line.find('\t');
      fields[n] = line.substr(0, tab);
      line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    const auto bad = [&](const char *what) {
      return std::invalid_argument("places line " + std::to_string(line_no) + ": " + what);
    };
    // A missing field leaves n below 5, and a sixth one leaves text in line.
    if (n != 5 || !line.empty()) throw bad("not five fields");
    if (!protocol::is_us_state_code(fields[0])) throw bad("not a state code");
    const std::string key = place_key(fields[1]);
    if (key.empty()) throw bad("no city name");
    if (fields[4].empty()) throw bad("no ZIP code");
    Place p{fields[0], fields[1], coordinate(fields[2], 90, line_no),
            coordinate(fields[3], 180, line_no), fields[4]};
    // The position is taken before the push, and a place is pushed only when its key was new, so
    // positions and vector stay in step.
    if (g.by_key_.emplace(std::string(p.state) + key, g.places_.size()).second)
      g.places_.push_back(p);
  }
  return g;
}

// The pointer leads into the gazetteer's own vector, so it must not outlive the gazetteer. An
// unknown state or a city without letters or digits gives null.
const Place *Gazetteer::find(std::string_view city, std::string_view state) const {
  const std::string code = state_code(state);
  if (code.empty()) return nullptr;
  const std::string key = place_key(city);
  if (key.empty()) return nullptr;
  const auto it = by_key_.find(code + key);
  return it == by_key_.end() ? nullptr : &places_[it->second];
}

const std::shared_ptr<const Gazetteer> &us_places() {
  // Initialising a local static is thread-safe; if the parse throws, the next call tries again.
  static const std::shared_ptr<const Gazetteer> places =
      std::make_shared<const Gazetteer>(Gazetteer::parse(kPlaceFiles[0].text));
  return places;
}

} // namespace cvn::service
