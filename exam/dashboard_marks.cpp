#include "dashboard_marks.h"

#include <cstdint>
#include <string>

namespace cvn {
namespace {

// Whether a field differs from the empty text, comparing loosely across kinds as the record's
// mixed texts and numbers need: a text differs when it has characters, a number when it is not
// zero and a truth value when it is true (the empty text reads as zero and as false); an
// absent field, null and anything else differ.
bool differs_from_empty_text(const amf::Value *v) {
  if (!v) return true;
  if (const auto *s = v->get<std::string>()) return !s->empty();
  if (const auto *i = v->get<std::int32_t>()) return *i != 0;
  if (const auto *d = v->get<double>()) return *d != 0;
  if (const auto *b = v->get<bool>()) return *b;
  return true;
}

bool present_and_non_empty(const amf::Value *v) {
  return v && !v->is_null_or_undefined() && differs_from_empty_text(v);
}

} // namespace

bool personal_information_done(const UserRecord &record) {
  for (const char *field : {"full_name", "address", "city", "state", "zip", "dob", "license"})
    if (!differs_from_empty_text(record.member(field))) return false;
  return present_and_non_empty(record.member("issuing_state"));
}

bool medical_history_done(const UserRecord &record) {
  for (const char *field : {"medications", "surgeries", "other_history", "treating_providers"})
    if (present_and_non_empty(record.member(field))) return true;
  return false;
}

} // namespace cvn
