#include "service/finder/examiner_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace cvn::service {
namespace {

constexpr double kEarthRadiusMiles = 3958.8;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

} // namespace

double great_circle_miles(double lat1, double lon1, double lat2, double lon2) {
  const double p1 = lat1 * kRadiansPerDegree, p2 = lat2 * kRadiansPerDegree;
  const double dp = p2 - p1, dl = (lon2 - lon1) * kRadiansPerDegree;
  const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                   std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2 * kEarthRadiusMiles * std::asin(std::sqrt(std::min(1.0, h)));
}

BoundingBox box_around(double lat, double lon, double miles) {
  const double angle = miles / kEarthRadiusMiles; // radians
  const double phi = lat * kRadiansPerDegree;
  double min_phi = phi - angle, max_phi = phi + angle;
  double min_lon = -180, max_lon = 180;
  constexpr double half_pi = std::numbers::pi / 2;
  if (min_phi > -half_pi && max_phi < half_pi) {
    // The meridians that touch the circle (not the circle's width along its own
    // parallel, which is narrower than the box must be).
    const double dlon = std::asin(std::min(1.0, std::sin(angle) / std::cos(phi)));
    min_lon = std::max(-180.0, lon - dlon / kRadiansPerDegree);
    max_lon = std::min(180.0, lon + dlon / kRadiansPerDegree);
  }
  min_phi = std::max(min_phi, -half_pi);
  max_phi = std::min(max_phi, half_pi);
  return {min_phi / kRadiansPerDegree, max_phi / kRadiansPerDegree, min_lon, max_lon};
}

std::vector<NearbyExaminer> nearest_examiners(ExaminerStore &store, double lat, double lon,
                                              const ExaminerSearch &search) {
  if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
    throw std::invalid_argument("a position outside the globe");
  const std::size_t wanted = static_cast<std::size_t>(std::max(0, search.results));
  if (wanted == 0) return {};

  // Ranked on positions alone; only the page's examiners are read in full.
  struct Ranked {
    std::int64_t id;
    double miles;
  };
  std::vector<Ranked> ranked;
  for (double radius = std::min(search.first_radius, search.max_radius);;
       radius = std::min(radius * 2.5, search.max_radius)) {
    ranked.clear();
    for (const ExaminerPosition &p :
         store.positions_in_box(box_around(lat, lon, radius), search.box_row_limit)) {
      const double miles = great_circle_miles(lat, lon, p.lat, p.lon);
      // Past the radius an examiner outside the box could be nearer; a wider box decides.
      if (miles <= radius) ranked.push_back({p.id, miles});
    }
    if (ranked.size() >= wanted || radius >= search.max_radius) break;
  }
  const auto nearer = [](const Ranked &a, const Ranked &b) {
    return a.miles != b.miles ? a.miles < b.miles : a.id < b.id;
  };
  const std::size_t page = std::min(wanted, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(page),
                    ranked.end(), nearer);
  ranked.resize(page);

  std::vector<std::int64_t> ids;
  ids.reserve(page);
  for (const Ranked &r : ranked)
    ids.push_back(r.id);
  std::vector<Examiner> examiners = store.by_ids(ids);
  std::vector<NearbyExaminer> out;
  out.reserve(examiners.size());
  std::size_t next = 0;
  for (Examiner &e : examiners) {
    // by_ids keeps the order asked for and leaves out only ids it no longer has.
    while (next < ranked.size() && ranked[next].id != e.id)
      ++next;
    if (next == ranked.size()) break;
    out.push_back({std::move(e), ranked[next++].miles});
  }
  return out;
}

} // namespace cvn::service
