/*
 * Reads a loosely typed user record into fixed lists of 32 and applies the toggle rule of the
 * answer buttons. from_record() starts from the empty state and overwrites only the entries the
 * record supplies.
 */
#include "questionnaire_state.h"

#include "net/client/amf_qt.h"

#include <cmath>

namespace cvn {
namespace {

// An answer code as the record gives it: a whole number or its digits; nothing else.
int answer_code(const amf::Value &v) {
  // Stays -1 unless a branch accepts the value: 2.0 and "2" give 2, while 2.5 and "12" fall
  // through to None. The bound of 10 keeps the cast from double within int's range.
  int code = -1;
  if (const auto *i = v.get<std::int32_t>())
    code = *i;
  else if (const auto *d = v.get<double>(); d && std::trunc(*d) == *d && std::fabs(*d) < 10)
    code = static_cast<int>(*d);
  else if (const auto *s = v.get<std::string>();
           s && s->size() == 1 && (*s)[0] >= '0' && (*s)[0] <= '9')
    code = (*s)[0] - '0';
  return code >= 0 && code <= 3 ? code : QuestionnaireState::None;
}

const amf::Array *list_of(const UserRecord &record, const char *field) {
  const amf::Value *v = record.member(field);
  const amf::Array *list = v ? v->get<amf::Array>() : nullptr;
  return list && !list->dense.empty() ? list : nullptr;
}

} // namespace

QuestionnaireState QuestionnaireState::from_record(const UserRecord &record) {
  QuestionnaireState state;
  if (const amf::Array *answers = list_of(record, "answers")) {
    for (int k = 0; k < 32 && k < static_cast<int>(answers->dense.size()); ++k)
      state.responses[k] = answer_code(answers->dense[static_cast<std::size_t>(k)]);
    // Read only alongside a non-empty answers list; without one the insulin answer stays None.
    if (const amf::Value *insulin = record.member("insulin_used"))
      state.insulin_used = answer_code(*insulin);
  }
  if (const amf::Array *details = list_of(record, "answer_details")) {
    for (int k = 0; k < 32 && k < static_cast<int>(details->dense.size()); ++k) {
      const std::string *text = details->dense[static_cast<std::size_t>(k)].get<std::string>();
      state.additional_info_answers[k] = text ? net::text_of(*text) : QString();
    }
  }
  return state;
}

void QuestionnaireState::tap(int question, Answer tapped) {
  if (question < 1 || question > 32) return;
  // Questions count from 1 and the list from 0. Tapping Yes twice on question 5 sets responses[4]
  // to 1, then back to 0.
  int &answer = responses[question - 1];
  answer = answer == tapped ? None : tapped;
}

} // namespace cvn
