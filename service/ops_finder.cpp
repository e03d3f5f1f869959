// The examiner finder: the position of a city, and the examiners nearest a position.
// Both are reference data, asked for with no user_id, so they need no session.
#include "service/finder/examiner_search.h"
#include "service/finder/gazetteer.h"
#include "service/handlers.h"

#include <cmath>
#include <memory>
#include <optional>

namespace cvn::service {
namespace {

// A city name longer than this names no place (the longest has 28 bytes).
constexpr std::size_t kMaxCityBytes = 200;

Fault bad_arguments(std::string text) {
  return Fault{std::string(fault_code::kBadArguments), std::move(text), ""};
}

std::optional<double> number_of(const amf::Value &v) {
  if (const auto *i = v.get<std::int32_t>()) return *i;
  if (const auto *d = v.get<double>()) return *d;
  return std::nullopt;
}

HandlerResult get_lat_long(const Gazetteer &places, const Call &call) {
  const auto *city = call.arg("city").get<std::string>();
  const auto *state = call.arg("state").get<std::string>();
  if (!city || !state) return bad_arguments("city and state must be texts");
  // An empty city or the list's "Select a State" ("0") is what the app sends before a
  // choice is made: an ordinary refusal, like a city the gazetteer does not know.
  const Place *place = city->size() <= kMaxCityBytes ? places.find(*city, *state) : nullptr;
  amf::Object reply;
  if (!place) {
    reply.set("error", "unknown_place");
    return amf::Value(std::move(reply));
  }
  reply.set("lat", amf::Value(place->lat));
  reply.set("long", amf::Value(place->lon));
  return amf::Value(std::move(reply));
}

amf::Value examiner_row(const NearbyExaminer &nearby) {
  const Examiner &e = nearby.examiner;
  amf::Object row;
  row.set("title", e.title);
  row.set("address", e.address);
  row.set("address2", e.address2);
  row.set("city", e.city);
  row.set("state", e.state);
  row.set("zip", e.zip);
  row.set("phone", e.phone);
  row.set("distance", amf::Value(nearby.miles));
  row.set("office_hours", e.office_hours);
  return row;
}

HandlerResult get_cme_list(const Call &call) {
  const auto lat = number_of(call.arg("lat"));
  const auto lon = number_of(call.arg("long"));
  if (!lat || !lon || !std::isfinite(*lat) || !std::isfinite(*lon) || std::fabs(*lat) > 90 ||
      std::fabs(*lon) > 180)
    return bad_arguments("lat and long must be numbers, lat within -90..90 and long -180..180");
  const auto page = number_of(call.arg("page"));
  if (!page || *page != 1) return bad_arguments("only page 1 of the examiner list is served");

  const auto nearby = call.storage.read(
      [&](UnitOfWork &uow) { return nearest_examiners(uow.examiners(), *lat, *lon); });
  amf::Array list;
  list.dense.reserve(nearby.size());
  for (const NearbyExaminer &n : nearby)
    list.dense.push_back(examiner_row(n));
  return amf::Value(std::move(list));
}

} // namespace

void register_finder_handlers(HandlerTable &table, std::shared_ptr<const Gazetteer> places) {
  if (!places) places = us_places();
  table.add("get_lat_long", [places](const Call &call) { return get_lat_long(*places, call); });
  table.add("get_cme_list", &get_cme_list);
}

} // namespace cvn::service
