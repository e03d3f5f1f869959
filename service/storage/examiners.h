// Certified medical examiners and where they practise.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cvn::service {

struct Examiner {
  std::int64_t id = 0; // set by the store
  std::string title;
  std::string address;
  std::string address2;
  std::string city;
  std::string state;
  std::string zip;
  std::string phone;
  double lat = 0;
  double lon = 0;
  std::string office_hours; // "Mon-Fri 8:00 AM - 5:00 PM"; may be empty
};

// A latitude/longitude rectangle, edges included.
struct BoundingBox {
  double min_lat, max_lat, min_lon, max_lon;
};

// The strip of latitude an examiner is filed under (0.1 degree, about 7 miles, each), so
// a box is read as a few short runs of the index, one per strip, instead of every
// examiner whose latitude is inside it.
inline std::int64_t latitude_band(double lat) {
  return static_cast<std::int64_t>(std::floor(lat * 10));
}

// Where an examiner is, without the rest of the record: what a search ranks.
struct ExaminerPosition {
  std::int64_t id = 0;
  double lat = 0;
  double lon = 0;
};

class ExaminerStore {
public:
  virtual ~ExaminerStore() = default;

  // Stores an examiner and returns its id.
  virtual std::int64_t add(const Examiner &examiner) = 0;
  // Up to `limit` examiners inside the box, in id order.
  virtual std::vector<Examiner> in_box(const BoundingBox &box, int limit) = 0;
  // The positions of up to `limit` examiners inside the box, in id order; read from the
  // position index alone.
  virtual std::vector<ExaminerPosition> positions_in_box(const BoundingBox &box, int limit) = 0;
  // The examiners with these ids, in the order given; ids of no examiner are left out.
  virtual std::vector<Examiner> by_ids(std::span<const std::int64_t> ids) = 0;
};

} // namespace cvn::service
