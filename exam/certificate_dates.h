// Whether the medical certificate in a user record is current: the record's expiration
// year, month and day read as numbers (an empty part is 0), carried over by calendar
// arithmetic (month 13 is January of the next year, day 0 the last day of the month
// before), a year from 0 to 99 taken as 19xx; current while the start of that local day
// lies after `now`. Any part that is not a number gives false.
#pragma once

#include "shell/user_record.h"

#include <QDateTime>

namespace cvn {

bool is_current(const UserRecord &record, const QDateTime &now);

} // namespace cvn
