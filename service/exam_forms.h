// The three examination forms the app saves (personal information, medical history, the
// medical certificate): the rule each field must meet, and the fields the user record
// derives from what is stored.
#pragma once

#include "service/storage/exam_data.h"

#include "net/amf/amf_value.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cvn::service {

struct Call;

// A field the service refuses, named by its argument key, with the reason for people.
struct FieldProblem {
  std::string field;
  std::string reason;
};

// One form: the operation's argument keys (user_id aside), each checked and stored under
// its user record name. On success `fields` holds the values to store.
struct FormCheck {
  RecordFields fields;
  std::optional<FieldProblem> problem;
};

FormCheck check_personal(const Call &call);
FormCheck check_medical_history(const Call &call);
FormCheck check_certification(const Call &call);

// The fields the user record derives from the stored ones: full_name (the personal name
// when one is saved, else the name given at registration), dob_year, dob_month and
// dob_day (from dob), and expiration_date_formatted ("March 15, 2027"; empty unless the
// three expiration parts make a real date).
RecordFields derived_fields(const RecordFields &stored, const std::string &registered_name);

// Whether year, month and day (as typed digits) make a real calendar date from 1900 to 2200.
bool is_real_date(std::string_view year, std::string_view month, std::string_view day);

} // namespace cvn::service
