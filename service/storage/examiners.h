// Certified medical examiners and where they practise.
#pragma once

#include <cstdint>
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

class ExaminerStore {
public:
  virtual ~ExaminerStore() = default;

  // Stores an examiner and returns its id.
  virtual std::int64_t add(const Examiner &examiner) = 0;
  // Up to `limit` examiners inside the box, in id order.
  virtual std::vector<Examiner> in_box(const BoundingBox &box, int limit) = 0;
};

} // namespace cvn::service
