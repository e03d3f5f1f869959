// The examiners nearest a position, by great-circle distance.
#pragma once

#include "service/storage/examiners.h"

#include <vector>

namespace cvn::service {

// Miles along the great circle between two positions in degrees (haversine formula, a
// sphere of the Earth's mean radius).
double great_circle_miles(double lat1, double lon1, double lat2, double lon2);

// The smallest latitude/longitude box that holds every position within `miles` of
// (lat, lon); at a pole, or close enough that the circle takes one in, it spans every
// longitude. Longitudes are clamped to [-180, 180], so a circle that crosses the
// antimeridian is cut there (no office lies near it).
BoundingBox box_around(double lat, double lon, double miles);

struct NearbyExaminer {
  Examiner examiner;
  double miles = 0;
};

struct ExaminerSearch {
  int results = 25;           // the first page: the nearest this many
  double first_radius = 25;   // miles of the first box asked for
  double max_radius = 250;    // nobody is sent further than this
  int box_row_limit = 20'000; // rows one box may return (a box is widened, never this full)
};

// Up to `results` examiners within `max_radius` miles, nearest first (ties by id). The
// store is asked for a box around the position, widened 2.5 times each round until it
// holds `results` examiners within the box's radius (then no examiner outside can be
// nearer) or the radius reaches `max_radius`. A position must be finite and in range.
std::vector<NearbyExaminer> nearest_examiners(ExaminerStore &store, double lat, double lon,
                                              const ExaminerSearch &search = {});

} // namespace cvn::service
