// How far a driver has got with their part of the examination form, from the stored record:
// the five steps the app's dashboard lists, each done or to do, and the certificate's date.
#pragma once

#include "service/storage/exam_data.h"

#include <array>
#include <string>
#include <string_view>

namespace cvn::service {

enum class FormStep { Personal, MedicalHistory, Certificate, Questionnaire, Signature };
inline constexpr std::size_t kFormSteps = 5;

enum class CertificateDate {
  None,    // no real expiry date saved
  Current, // expires after today
  Expired, // expired before today, or expires today: from that day's start it is not current
};

struct FormProgress {
  std::array<bool, kFormSteps> done{}; // by FormStep
  CertificateDate certificate = CertificateDate::None;
  std::string certificate_expiry; // "March 15, 2027"; empty with CertificateDate::None

  bool is_done(FormStep step) const { return done[static_cast<std::size_t>(step)]; }
};

// The progress of a record: `stored` are the user's saved fields, `derived` the fields the
// user record derives from them (full_name, expiration_date_formatted; exam_forms.h),
// `has_signature` whether a signature image is stored, and `today_utc` a moment of the day
// that counts as today (UTC).
//  1. personal information: full_name, address, city, state, zip, dob and license non-empty,
//     and issuing_state present and non-empty;
//  2. medical history: any of medications, surgeries, other_history, treating_providers
//     non-empty;
//  3. medical certificate: expiration_year/month/day a real date after today;
//  4. health questionnaire: the field `answers` holds all 32 answers (questionnaire_answered);
//  5. signature: `has_signature`.
FormProgress form_progress(const RecordFields &stored, const RecordFields &derived,
                           bool has_signature, std::int64_t today_utc);

// Whether `answers` (the questionnaire as the record keeps it: a JSON array) holds 32
// answers, each 1 (yes), 2 (no) or 3 (not sure), as numbers or digit texts. Anything else,
// including a 0 (not answered) or a malformed text, is not done.
bool questionnaire_answered(std::string_view answers);

} // namespace cvn::service
