// Whether a record's medical certificate is current, by the calendar.
#include "exam/certificate_dates.h"

#include <gtest/gtest.h>

namespace cvn {
namespace {

// Puts the three expiry fields into a record as text and passes a fixed clock, so the outcome does
// not depend on the day the test runs.
bool current(const char *year, const char *month, const char *day, const QDateTime &now) {
  UserRecord r;
  amf::Object o;
  o.set("expiration_year", amf::Value(year));
  o.set("expiration_month", amf::Value(month));
  o.set("expiration_day", amf::Value(day));
  r.replace(amf::Value(std::move(o)));
  return is_current(r, now);
}

// The clock stands at 10:30 on 24 December 2026, so that date has already ended and the 25th has
// not. A month or day out of range rolls over: month 13, day 1 becomes 1 January 2027, still
// ahead. Text that is not a plain number makes the certificate not current.
TEST(CertificateDates, CurrentUntilTheStartOfTheExpiryDay) {
  const QDateTime now(QDate(2026, 12, 24), QTime(10, 30), Qt::LocalTime);
  const struct {
    const char *year, *month, *day;
    bool current;
  } cases[] = {
      {"2027", "3", "15", true},   {"2026", "12", "23", false}, // yesterday
      {"2026", "12", "24", false},                              // today, from midnight on
      {"2026", "12", "25", true},  {"", "12", "25", false},     // an empty year is 1900
      {"27", "3", "15", false},                                 // two digits: 1927
      {"2026", "13", "1", true},                                // January 2027
      {"2027", "1", "0", true},                                 // 31 December 2026
      {"2026", "12", "x", false},  {"2026", "1e", "1", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(current(c.year, c.month, c.day, now), c.current)
        << c.year << "-" << c.month << "-" << c.day;
  EXPECT_FALSE(is_current(UserRecord(), now)) << "no record: 1900";
}

} // namespace
} // namespace cvn
