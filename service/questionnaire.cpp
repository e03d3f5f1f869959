/*
 * Carries the questionnaire between its two shapes: the AMF values of a call and the text fields
 * that are stored. check_questionnaire() goes inward, testing both lists and then the insulin
 * answer, and stops at the first bad value with a problem and no fields. put_questionnaire() goes
 * outward, parsing the stored JSON back into AMF lists. is_questionnaire_field() tells which names
 * need this treatment, so the three must change together when a field is added.
 */
#include "service/questionnaire.h"

#include "service/handlers.h"
#include "service/json_reader.h"

#include "net/protocol/signing.h"

#include <cmath>

namespace cvn::service {
namespace {

// An answer code as a number: an AMF integer or a whole double, 0 to 3.
std::optional<int> answer_code(const amf::Value &v) {
  if (const auto *i = v.get<std::int32_t>()) {
    if (*i >= 0 && *i <= 3) return *i;
  } else if (const auto *d = v.get<double>()) {
    // Exact comparison takes 2.0 as 2 and turns away 2.5, and NaN too, before the cast.
    if (*d == 0 || *d == 1 || *d == 2 || *d == 3) return static_cast<int>(*d);
  }
  return std::nullopt;
}

// The dense list of exactly kQuestionCount values, or nothing.
const std::vector<amf::Value> *list_of_32(const amf::Value &v) {
  const auto *array = v.get<amf::Array>();
  // Named entries beside the numbered ones are refused too, as they would otherwise be dropped
  // unnoticed.
  if (!array || !array->associative.empty() || array->dense.size() != kQuestionCount)
    return nullptr;
  return &array->dense;
}

bool has_control(std::string_view s) {
  for (const char c : s) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character without this cast.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\r' && c != '\t') || u == 0x7F) return true;
  }
  return false;
}

FormCheck refused(const char *field, std::string reason) {
  FormCheck check;
  check.problem = FieldProblem{field, std::move(reason)};
  return check;
}

} // namespace

FormCheck check_questionnaire(const Call &call) {
  const auto *answers = list_of_32(call.arg(kAnswersField));
  if (!answers) return refused(kAnswersField, "is not a list of 32 answers");
  std::string answers_json = "[";
  for (const amf::Value &v : *answers) {
    const auto code = answer_code(v);
    if (!code) return refused(kAnswersField, "holds an answer that is not 0, 1, 2 or 3");
    // A length above 1 means a code already follows the bracket, so codes 1, 2, 0 build up as
    // [1,2,0 with no stray comma.
    if (answers_json.size() > 1) answers_json += ',';
    answers_json += static_cast<char>('0' + *code);
  }
  answers_json += ']';

  const auto *details = list_of_32(call.arg(kAnswerDetailsField));
  if (!details) return refused(kAnswerDetailsField, "is not a list of 32 texts");
  std::vector<std::string> texts;
  texts.reserve(kQuestionCount);
  for (const amf::Value &v : *details) {
    const auto *text = v.get<std::string>();
    if (!text) return refused(kAnswerDetailsField, "holds an explanation that is not a text");
    // Size comes first, so the character scan runs over at most kMaxExplanationBytes.
    if (text->size() > kMaxExplanationBytes)
      return refused(kAnswerDetailsField, "holds an explanation longer than " +
                                              std::to_string(kMaxExplanationBytes) + " bytes");
    if (has_control(*text))
      return refused(kAnswerDetailsField, "holds an explanation with a control character");
    texts.push_back(*text);
  }

  const auto insulin = answer_code(call.arg(kInsulinUsedField));
  if (!insulin) return refused(kInsulinUsedField, "is not 0, 1, 2 or 3");

  FormCheck check;
  check.fields[kAnswersField] = std::move(answers_json);
  check.fields[kAnswerDetailsField] = protocol::json_string_array(texts);
  check.fields[kInsulinUsedField] = std::to_string(*insulin);
  return check;
}

bool is_questionnaire_field(const std::string &name) {
  return name == kAnswersField || name == kAnswerDetailsField || name == kInsulinUsedField;
}

void put_questionnaire(amf::Object &record, const RecordFields &stored) {
  amf::Array answers, details;
  // What the service stored itself; a value it cannot read gives the empty list.
  if (auto it = stored.find(kAnswersField); it != stored.end())
    if (const auto parsed = json::parse(it->second))
      if (const auto *items = parsed->get<json::Array>())
        for (const json::Value &item : *items)
          if (const auto *d = item.get<double>()) answers.dense.push_back(amf::number(*d));
  if (auto it = stored.find(kAnswerDetailsField); it != stored.end())
    if (const auto parsed = json::parse(it->second))
      if (const auto *items = parsed->get<json::Array>())
        for (const json::Value &item : *items)
          if (const auto *text = item.get<std::string>()) details.dense.emplace_back(*text);
  // Both lists are set even when empty, so a reader finds the two names whether or not anything
  // was saved; the insulin answer is left out unless its text is a single digit from 0 to 3.
  record.set(kAnswersField, amf::Value(std::move(answers)));
  record.set(kAnswerDetailsField, amf::Value(std::move(details)));
  if (auto it = stored.find(kInsulinUsedField);
      it != stored.end() && it->second.size() == 1 && it->second[0] >= '0' && it->second[0] <= '3')
    record.set(kInsulinUsedField, amf::integer(it->second[0] - '0'));
}

} // namespace cvn::service
