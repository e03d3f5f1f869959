// Which of the dashboard's computed to-do items a user record marks done. The certificate's
// item is certificate_dates.h's is_current.
#pragma once

#include "shell/user_record.h"

namespace cvn {

// Name, address, city, state, zip, date of birth and licence each differ from the empty text
// (a field the service left out does), and the licence's issuing state is present and not
// empty.
bool personal_information_done(const UserRecord &record);

// At least one of medications, surgeries, other history and treating providers is present and
// not empty.
bool medical_history_done(const UserRecord &record);

} // namespace cvn
