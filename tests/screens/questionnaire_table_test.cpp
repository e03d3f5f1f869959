// The questionnaire's fixed table: each question's Yes look and the clearance letter
// category its letter link opens.
#include "exam/questionnaire_table.h"

#include <gtest/gtest.h>

#include <string>

namespace cvn::questionnaire {
namespace {

// The table as the form screen's design gives it, written out a second time: a path with a
// typo would not fail anywhere else, it would quietly open the fallback category.
TEST(QuestionnaireTable, EveryQuestionHasItsLookPathAndCategory) {
  const struct {
    int look;
    const char *page; // after /medical-clearance-letters/; null for no letter link
    int category;
  } expected[kQuestionCount] = {
      {3, "neurological/", 12},
      {3, "neurological/", 12},
      {7, "vision/", 5},
      {7, "hearing/", 6},
      {8, "cardiovascular/", 8},
      {8, "cardiovascular/", 8},
      {9, "hypertension/", 10},
      {9, nullptr, 0},
      {14, "respiratory-cardiovascular", 18},
      {10, "respiratory-disorders/", 9},
      {7, "genital-urinary/", 13},
      {11, "generic-conditions/", 16},
      {6, "endocrine-genital-urinary/", 19},
      {5, "mental-health/", 4},
      {5, "hearing-cardiovascular-neurological/", 20},
      {13, "hearing-neurological/", 21},
      {13, "generic-conditions/", 16},
      {3, "neurological/", 12},
      {13, "orthopedic/", 11},
      {13, "orthopedic/", 11},
      {13, "orthopedic-neurological/", 22},
      {12, "respiratory-cardiovascular", 18},
      {13, "generic-conditions/", 16},
      {13, "generic-conditions/", 16},
      {14, "respiratory-disorders/", 9},
      {13, "respiratory-disorders/", 9},
      {13, "generic-conditions/", 16},
      {13, "generic-conditions/", 16},
      {15, nullptr, 0},
      {16, "drug-and-alcohol/", 14},
      {5, "drug-and-alcohol/", 14},
      {5, "drug-and-alcohol/", 14},
  };
  for (int n = 1; n <= kQuestionCount; ++n) {
    const auto &want = expected[n - 1];
    const std::optional<QuestionRow> row = question_row(n);
    ASSERT_TRUE(row) << "question " << n;
    EXPECT_EQ(row->yes_look, want.look) << "question " << n;
    if (!want.page) {
      EXPECT_TRUE(row->letter_path.empty()) << "question " << n;
      continue;
    }
    EXPECT_EQ(row->letter_path, "/medical-clearance-letters/" + std::string(want.page))
        << "question " << n;
    EXPECT_EQ(letter_category(row->letter_path), want.category) << "question " << n;
  }
}

TEST(QuestionnaireTable, LooksStayInTheYesRangeAndLookFourIsUnused) {
  for (const QuestionRow &row : kQuestionRows) {
    EXPECT_GE(row.yes_look, kFirstYesLook);
    EXPECT_LE(row.yes_look, kLastYesLook);
    EXPECT_NE(row.yes_look, 4);
  }
}

TEST(QuestionnaireTable, NumbersOutsideTheTableHaveNoRow) {
  for (int n : {-1, 0, 33, 100})
    EXPECT_FALSE(question_row(n)) << n;
}

TEST(QuestionnaireTable, APathTheTableLacksOpensTheFallbackCategory) {
  for (const char *path : {"", "/medical-clearance-letters/respiratory-cardiovascular/",
                           "/medical-clearance-letters/NEUROLOGICAL/", "neurological/",
                           "/medical-clearance-letters/sleep/"})
    EXPECT_EQ(letter_category(path), kFallbackCategory) << path;
}

} // namespace
} // namespace cvn::questionnaire
