/*
 * Works out from a driver's saved fields which steps of the form are done. form_progress reads
 * them through field(), which gives empty text for a missing one, so absent and blank count alike.
 * The certificate step compares calendar days, and the questionnaire step runs a small scanner
 * that accepts one shape of JSON array and nothing else.
 */
#include "service/website/form_progress.h"

#include "service/exam_forms.h"

#include <charconv>
#include <chrono>

namespace cvn::service {
namespace {

std::string_view field(const RecordFields &fields, const char *name) {
  const auto it = fields.find(name);
  return it == fields.end() ? std::string_view{} : std::string_view(it->second);
}

// Gives 0 when the text does not start with a digit and ignores whatever follows the digits. It
// reports no error, so certificate_date calls it only after is_real_date has accepted the three
// texts.
int number(std::string_view digits) {
  int n = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return n;
}

CertificateDate certificate_date(const RecordFields &stored, std::int64_t today_utc) {
  const std::string_view y = field(stored, "expiration_year"),
                         m = field(stored, "expiration_month"), d = field(stored, "expiration_day");
  if (!is_real_date(y, m, d)) return CertificateDate::None;
  using namespace std::chrono;
  // The time of day is dropped, so a certificate that expires on today's date compares equal below
  // and counts as Expired.
  const year_month_day today{floor<days>(sys_seconds{seconds{today_utc}})};
  const year_month_day expiry{year{number(y)}, month{static_cast<unsigned>(number(m))},
                              day{static_cast<unsigned>(number(d))}};
  return expiry > today ? CertificateDate::Current : CertificateDate::Expired;
}

void skip_blanks(std::string_view &text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r'))
    text.remove_prefix(1);
}

} // namespace

bool questionnaire_answered(std::string_view text) {
  skip_blanks(text);
  if (text.empty() || text.front() != '[') return false;
  text.remove_prefix(1);
  int answers = 0;
  for (;;) {
    skip_blanks(text);
    // Quotes are settled for each answer separately, so [1, "2", ...] may mix both forms.
    const bool quoted = !text.empty() && text.front() == '"';
    if (quoted) text.remove_prefix(1);
    if (text.empty() || text.front() < '1' || text.front() > '3') return false;
    text.remove_prefix(1);
    if (quoted) {
      if (text.empty() || text.front() != '"') return false;
      text.remove_prefix(1);
    }
    ++answers;
    skip_blanks(text);
    if (text.empty()) return false;
    const char next = text.front();
    text.remove_prefix(1);
    if (next == ']') break;
    // A comma after the 32nd answer fails here, which bounds the loop. A trailing comma after
    // fewer answers fails on the next round, where "]" is not a digit from 1 to 3.
    if (next != ',' || answers == 32) return false;
  }
  skip_blanks(text);
  return text.empty() && answers == 32;
}

FormProgress form_progress(const RecordFields &stored, const RecordFields &derived,
                           bool has_signature, std::int64_t today_utc) {
  FormProgress p;
  auto mark = [&](FormStep step, bool done) { p.done[static_cast<std::size_t>(step)] = done; };

  bool personal = !field(derived, "full_name").empty() && !field(stored, "issuing_state").empty();
  for (const char *name : {"address", "city", "state", "zip", "dob", "license"})
    personal = personal && !field(stored, name).empty();
  mark(FormStep::Personal, personal);

  bool history = false;
  for (const char *name : {"medications", "surgeries", "other_history", "treating_providers"})
    history = history || !field(stored, name).empty();
  mark(FormStep::MedicalHistory, history);

  p.certificate = certificate_date(stored, today_utc);
  // An expired certificate keeps its date for display although its step is not done.
  if (p.certificate != CertificateDate::None)
    p.certificate_expiry = std::string(field(derived, "expiration_date_formatted"));
  mark(FormStep::Certificate, p.certificate == CertificateDate::Current);

  mark(FormStep::Questionnaire, questionnaire_answered(field(stored, "answers")));
  mark(FormStep::Signature, has_signature);
  return p;
}

} // namespace cvn::service
