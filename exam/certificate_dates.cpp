#include "certificate_dates.h"

#include <optional>

namespace cvn {
namespace {

// A part as a number: empty is 0; anything but an optional sign and digits is nothing.
std::optional<long long> part(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const long long n = t.toLongLong(&ok);
  if (!ok || n < -100000 || n > 100000) return std::nullopt;
  return n;
}

} // namespace

bool is_current(const UserRecord &record, const QDateTime &now) {
  const auto year = part(record.text("expiration_year"));
  const auto month = part(record.text("expiration_month"));
  const auto day = part(record.text("expiration_day"));
  if (!year || !month || !day) return false;
  long long y = *year;
  if (y >= 0 && y <= 99) y += 1900;
  // Months carry into years; then the day is counted from the first of the month.
  long long m0 = *month - 1;
  y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  m0 = ((m0 % 12) + 12) % 12;
  const QDate first(static_cast<int>(y), static_cast<int>(m0) + 1, 1);
  if (!first.isValid()) return false;
  const QDate expiry = first.addDays(*day - 1);
  if (!expiry.isValid()) return false;
  return QDateTime(expiry, QTime(0, 0), Qt::LocalTime) > now;
}

} // namespace cvn
