// The health questionnaire the app saves whole on every tap: 32 answer codes, 32
// explanations and the insulin answer. Stored as exam fields (so the history keeps every
// save) with the two lists as JSON text, and read back into the user record as lists.
#pragma once

#include "service/exam_forms.h"

#include "net/amf/amf_value.h"

#include <cstddef>

namespace cvn::service {

struct Call;

inline constexpr std::size_t kQuestionCount = 32;
// An explanation past this is refused rather than stored: no one types this much in the box.
inline constexpr std::size_t kMaxExplanationBytes = 5000;

// The user record's names for the three values.
inline constexpr const char *kAnswersField = "answers";
inline constexpr const char *kAnswerDetailsField = "answer_details";
inline constexpr const char *kInsulinUsedField = "insulin_used";

// Checks save_qa_data's arguments: `answers` 32 numbers, each 0 (not answered), 1 (yes),
// 2 (no) or 3 (not sure); `answer_details` 32 texts of at most kMaxExplanationBytes with no
// control character but tab and line breaks; `insulin_used` one number 0 to 3. On success
// `fields` holds the three record fields to store.
FormCheck check_questionnaire(const Call &call);

// Whether a stored field is one of the questionnaire's, which the record carries in their
// own forms (put_questionnaire) rather than as texts.
bool is_questionnaire_field(const std::string &name);

// Puts the stored questionnaire into a user record: `answers` and `answer_details` as
// lists (empty when never saved), `insulin_used` as a number when saved.
void put_questionnaire(amf::Object &record, const RecordFields &stored);

} // namespace cvn::service
