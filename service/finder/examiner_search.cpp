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
  std::vector<NearbyExaminer> found;
  if (wanted == 0) return found;
  for (double radius = std::min(search.first_radius, search.max_radius);;
       radius = std::min(radius * 2.5, search.max_radius)) {
    found.clear();
    for (Examiner &e : store.in_box(box_around(lat, lon, radius), search.box_row_limit)) {
      const double miles = great_circle_miles(lat, lon, e.lat, e.lon);
      // Past the radius an examiner outside the box could be nearer; a wider box decides.
      if (miles <= radius) found.push_back({std::move(e), miles});
    }
    if (found.size() >= wanted || radius >= search.max_radius) break;
  }
  const auto nearer = [](const NearbyExaminer &a, const NearbyExaminer &b) {
    return a.miles != b.miles ? a.miles < b.miles : a.examiner.id < b.examiner.id;
  };
  if (found.size() > wanted) {
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(wanted),
                      found.end(), nearer);
    found.resize(wanted);
  } else {
    std::sort(found.begin(), found.end(), nearer);
  }
  return found;
}

} // namespace cvn::service
