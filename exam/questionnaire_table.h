// The questionnaire's fixed table: for each of the 32 health history questions, the look of
// the response panel that a yes shows and the website's clearance letter page of its
// condition group, and the letter category each page stands for. The texts that go with the
// questions are reviewable content (shell/content_texts.h), not part of this table.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace cvn::questionnaire {

inline constexpr int kQuestionCount = 32;
// The response panel's looks: 1 empty, 2 the answer to a no, 3 to 16 the answers to a yes.
inline constexpr int kFirstYesLook = 3;
inline constexpr int kLastYesLook = 16;
// The letter category of a page that the path table lacks.
inline constexpr int kFallbackCategory = 16;

struct QuestionRow {
  int yes_look;
  // Empty when the question has no letter link.
  std::string_view letter_path;
};

// Rows 0 to 31 are questions 1 to 32.
extern const std::array<QuestionRow, kQuestionCount> kQuestionRows;

// Question n (1 to 32); none for a number outside the table.
std::optional<QuestionRow> question_row(int n);

// The clearance letter category that a letter page path opens; kFallbackCategory for a path
// the table lacks.
int letter_category(std::string_view letter_path);

} // namespace cvn::questionnaire
