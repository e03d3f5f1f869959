/*
 * Checks the arguments of three saved forms against rule tables and turns stored fields into
 * display values. Each public check runs its table through check_form, which tests one value at a
 * time with check_value and files it under its stored name; the certificate form then also checks
 * its two dates as wholes. The first problem ends a check, so callers must look at `problem`
 * before using `fields`. derived_fields works later on the stored record and tolerates fields that
 * are absent or incomplete.
 */
#include "service/exam_forms.h"

#include "service/handlers.h"

#include "net/protocol/us_states.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace cvn::service {
namespace {

// How a field is checked.
enum class Kind {
  Line,   // one line of text: no control characters
  Text,   // free text: line breaks and tabs allowed
  State,  // empty or a code of the state table (any case; stored in capitals)
  Date,   // empty or a real date, "YYYY-MM-DD" with an optional " 00:00:00"
  Digits, // empty or digits only
  Choice, // empty or one of `choices`
};

// One row of a form's table. Rows that list fewer than three choices leave null pointers in the
// rest of the array, which check_value skips.
struct FieldRule {
  const char *key;    // the argument
  const char *stored; // the user record's name
  Kind kind;
  std::size_t max_bytes;
  std::array<const char *, 3> choices{};
};

constexpr FieldRule kPersonal[] = {
    {"first_name", "first_name", Kind::Line, 100},
    {"middle_initial", "middle_initial", Kind::Line, 10},
    {"last_name", "last_name", Kind::Line, 100},
    {"address", "address", Kind::Line, 200},
    {"city", "city", Kind::Line, 100},
    {"state", "state", Kind::State, 2},
    {"zip", "zip", Kind::Line, 10},
    {"phone", "phone", Kind::Line, 20},
    {"gender", "gender", Kind::Choice, 1, {"M", "F"}},
    {"dob", "dob", Kind::Date, 19},
    {"license", "license", Kind::Line, 30},
    {"issuing_state", "issuing_state", Kind::State, 2},
    {"clp_cdl", "clp_cdl", Kind::Choice, 3, {"Yes", "No"}},
    {"certificate_2years", "certificate_2years", Kind::Choice, 8, {"Yes", "No", "Not Sure"}},
};

constexpr std::size_t kHistoryBytes = 5000;
// The argument "other" is stored as "other_history", so a problem reports the first name while the
// saved record uses the second.
constexpr FieldRule kMedicalHistory[] = {
    {"medications", "medications", Kind::Text, kHistoryBytes},
    {"surgeries", "surgeries", Kind::Text, kHistoryBytes},
    {"other", "other_history", Kind::Text, kHistoryBytes},
    {"treating_providers", "treating_providers", Kind::Text, kHistoryBytes},
};

// Key and stored name are equal in every row here. check_date_parts relies on that: it builds
// names from the stored fields and reports them as argument keys.
constexpr FieldRule kCertification[] = {
    {"last_exam_day", "last_exam_day", Kind::Digits, 2},
    {"last_exam_month", "last_exam_month", Kind::Digits, 2},
    {"last_exam_year", "last_exam_year", Kind::Digits, 4},
    {"expiration_day", "expiration_day", Kind::Digits, 2},
    {"expiration_month", "expiration_month", Kind::Digits, 2},
    {"expiration_year", "expiration_year", Kind::Digits, 4},
    {"examiner_name", "examiner_name", Kind::Line, 200},
    {"examiner_address", "examiner_address", Kind::Line, 200},
    {"examiner_city", "examiner_city", Kind::Line, 100},
    {"examiner_state", "examiner_state", Kind::State, 2},
    {"examiner_zip", "examiner_zip", Kind::Line, 10},
    {"examiner_phone", "examiner_phone", Kind::Line, 30},
};

bool has_control(std::string_view s, bool line_breaks_allowed) {
  return std::any_of(s.begin(), s.end(), [&](char c) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and count as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    if (line_breaks_allowed && (c == '\n' || c == '\r' || c == '\t')) return false;
    return u < 0x20 || u == 0x7F;
  });
}

// True for an empty text too, which is what lets Kind::Digits accept an unfilled field;
// is_real_date tests for empty parts itself.
bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects a few digits already checked by the caller. Anything that does not parse, or overflows
// an int, gives 0.
int number(std::string_view digits) {
  int n = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return n;
}

std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The value to store, or the reason it is refused.
std::optional<std::string> check_value(const FieldRule &rule, std::string &value) {
  if (value.size() > rule.max_bytes)
    return "is longer than " + std::to_string(rule.max_bytes) + " characters";
  if (has_control(value, rule.kind == Kind::Text)) return "holds a control character";
  switch (rule.kind) {
  case Kind::Line:
  case Kind::Text:
    return std::nullopt;
  case Kind::State:
    // Changes the caller's string, so check_form stores the capitals: "tx" is saved as "TX".
    value = upper(value);
    if (value.empty() || protocol::is_us_state_code(value)) return std::nullopt;
    return "is not a US state code";
  case Kind::Date: {
    if (value.empty()) return std::nullopt;
    std::string_view v = value;
    // Only the local view is shortened; the stored value keeps its suffix. "2027-03-15 00:00:00"
    // passes, while "2027-03-15 08:30:00" stays 19 long and is refused.
    if (v.size() == 19 && v.substr(10) == " 00:00:00") v = v.substr(0, 10);
    if (v.size() == 10 && v[4] == '-' && v[7] == '-' &&
        is_real_date(v.substr(0, 4), v.substr(5, 2), v.substr(8, 2)))
      return std::nullopt;
    return "is not a real date";
  }
  case Kind::Digits:
    if (all_digits(value)) return std::nullopt;
    return "takes digits only";
  case Kind::Choice:
    if (value.empty()) return std::nullopt;
    for (const char *choice : rule.choices)
      if (choice && value == choice) return std::nullopt;
    return "is not one of the choices";
  }
  return std::nullopt;
}

FormCheck check_form(const Call &call, std::span<const FieldRule> rules) {
  FormCheck out;
  for (const FieldRule &rule : rules) {
    const auto *text = call.arg(rule.key).get<std::string>();
    if (!text) {
      out.problem = FieldProblem{rule.key, "is not a text"};
      return out;
    }
    std::string value = *text;
    if (auto reason = check_value(rule, value)) {
      out.problem = FieldProblem{rule.key, *reason};
      return out;
    }
    out.fields[rule.stored] = std::move(value);
  }
  return out;
}

// A date given as three parts: all empty, or a real date.
std::optional<FieldProblem> check_date_parts(const RecordFields &f, const std::string &prefix) {
  // at() throws on a missing key, so this must run after check_form has succeeded and filled all
  // the parts, empty or not.
  const std::string &day = f.at(prefix + "_day"), &month = f.at(prefix + "_month"),
                    &year = f.at(prefix + "_year");
  if (day.empty() && month.empty() && year.empty()) return std::nullopt;
  for (const char *part : {"_month", "_day", "_year"})
    if (f.at(prefix + part).empty()) return FieldProblem{prefix + part, "is missing"};
  // is_real_date would refuse a year such as "27" as well, but the problem would then be pinned on
  // the day field.
  if (year.size() != 4) return FieldProblem{prefix + "_year", "needs four digits"};
  if (!is_real_date(year, month, day))
    return FieldProblem{prefix + "_day", "does not make a real date"};
  return std::nullopt;
}

const char *const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

// Returns a reference, to the static empty string when the field is absent, so the record must
// outlive the result.
const std::string &field_or_empty(const RecordFields &f, const char *name) {
  static const std::string empty;
  const auto it = f.find(name);
  return it == f.end() ? empty : it->second;
}

} // namespace

bool is_real_date(std::string_view year, std::string_view month, std::string_view day) {
  if (year.size() != 4 || month.empty() || month.size() > 2 || day.empty() || day.size() > 2 ||
      !all_digits(year) || !all_digits(month) || !all_digits(day))
    return false;
  const int y = number(year), m = number(month), d = number(day);
  if (y < 1900 || y > 2200 || m < 1 || m > 12 || d < 1) return false;
  // February has 28 here and gains its leap day below: 2028 and 2000 give 29, but 2100 stays at 28
  // because it divides by 100 and not by 400.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

FormCheck check_personal(const Call &call) {
  return check_form(call, kPersonal);
}

FormCheck check_medical_history(const Call &call) {
  return check_form(call, kMedicalHistory);
}

FormCheck check_certification(const Call &call) {
  FormCheck check = check_form(call, kCertification);
  if (check.problem) return check;
  for (const char *date : {"last_exam", "expiration"})
    if (auto problem = check_date_parts(check.fields, date)) {
      check.problem = problem;
      return check;
    }
  return check;
}

RecordFields derived_fields(const RecordFields &stored, const std::string &registered_name) {
  RecordFields out;
  std::string name;
  for (const char *part : {"first_name", "middle_initial", "last_name"}) {
    const std::string &piece = field_or_empty(stored, part);
    if (piece.empty()) continue;
    if (!name.empty()) name += ' ';
    name += piece;
  }
  // A middle initial alone does not count as a name: with only "Q" stored, the registered name is
  // used.
  const bool named =
      !field_or_empty(stored, "first_name").empty() || !field_or_empty(stored, "last_name").empty();
  out["full_name"] = named ? name : registered_name;

  const std::string &dob = field_or_empty(stored, "dob");
  // The length test comes first so that the indexing and substr calls stay in range, and it lets a
  // time suffix through. When it fails, the three dob fields are left out of the result, not set
  // to empty.
  if (dob.size() >= 10 && dob[4] == '-' && dob[7] == '-') {
    out["dob_year"] = dob.substr(0, 4);
    out["dob_month"] = dob.substr(5, 2);
    out["dob_day"] = dob.substr(8, 2);
  }

  const std::string &y = field_or_empty(stored, "expiration_year"),
                    &m = field_or_empty(stored, "expiration_month"),
                    &d = field_or_empty(stored, "expiration_day");
  // is_real_date runs before the month lookup and so keeps the index within 0 to 11. Parts "2027",
  // "03" and "05" give "March 5, 2027": number() drops the leading zeros.
  out["expiration_date_formatted"] =
      is_real_date(y, m, d)
          ? std::string(kMonths[number(m) - 1]) + " " + std::to_string(number(d)) + ", " + y
          : std::string();
  return out;
}

} // namespace cvn::service
