#include "questionnaire_table.h"

namespace cvn::questionnaire {

namespace {

constexpr std::string_view kNeurological = "/medical-clearance-letters/neurological/";
constexpr std::string_view kVision = "/medical-clearance-letters/vision/";
constexpr std::string_view kHearing = "/medical-clearance-letters/hearing/";
constexpr std::string_view kCardiovascular = "/medical-clearance-letters/cardiovascular/";
constexpr std::string_view kHypertension = "/medical-clearance-letters/hypertension/";
// The website serves this one without a closing slash, and the category table matches it so.
constexpr std::string_view kRespiratoryCardiovascular =
    "/medical-clearance-letters/respiratory-cardiovascular";
constexpr std::string_view kRespiratoryDisorders =
    "/medical-clearance-letters/respiratory-disorders/";
constexpr std::string_view kGenitalUrinary = "/medical-clearance-letters/genital-urinary/";
constexpr std::string_view kGenericConditions = "/medical-clearance-letters/generic-conditions/";
constexpr std::string_view kEndocrineGenitalUrinary =
    "/medical-clearance-letters/endocrine-genital-urinary/";
constexpr std::string_view kMentalHealth = "/medical-clearance-letters/mental-health/";
constexpr std::string_view kHearingCardiovascularNeurological =
    "/medical-clearance-letters/hearing-cardiovascular-neurological/";
constexpr std::string_view kHearingNeurological =
    "/medical-clearance-letters/hearing-neurological/";
constexpr std::string_view kOrthopedic = "/medical-clearance-letters/orthopedic/";
constexpr std::string_view kOrthopedicNeurological =
    "/medical-clearance-letters/orthopedic-neurological/";
constexpr std::string_view kDrugAndAlcohol = "/medical-clearance-letters/drug-and-alcohol/";

struct PathCategory {
  std::string_view path;
  int category;
};

constexpr PathCategory kCategories[] = {
    {kNeurological, 12},
    {kVision, 5},
    {kHearing, 6},
    {kCardiovascular, 8},
    {kHypertension, 10},
    {kRespiratoryCardiovascular, 18},
    {kRespiratoryDisorders, 9},
    {kGenitalUrinary, 13},
    {kGenericConditions, 16},
    {kEndocrineGenitalUrinary, 19},
    {kMentalHealth, 4},
    {kHearingCardiovascularNeurological, 20},
    {kHearingNeurological, 21},
    {kOrthopedic, 11},
    {kOrthopedicNeurological, 22},
    {kDrugAndAlcohol, 14},
};

} // namespace

const std::array<QuestionRow, kQuestionCount> kQuestionRows = {{
    {3, kNeurological},                      // 1 head or brain injury or illness
    {3, kNeurological},                      // 2 seizures, epilepsy
    {7, kVision},                            // 3 eye problems other than glasses
    {7, kHearing},                           // 4 ear or hearing problems
    {8, kCardiovascular},                    // 5 heart disease
    {8, kCardiovascular},                    // 6 heart procedures, implanted devices
    {9, kHypertension},                      // 7 high blood pressure
    {9, {}},                                 // 8 high cholesterol
    {14, kRespiratoryCardiovascular},        // 9 chronic cough, breathing problems
    {10, kRespiratoryDisorders},             // 10 lung disease
    {7, kGenitalUrinary},                    // 11 kidney problems
    {11, kGenericConditions},                // 12 stomach, liver or digestive problems
    {6, kEndocrineGenitalUrinary},           // 13 diabetes (with the insulin sub-question)
    {5, kMentalHealth},                      // 14 mental health
    {5, kHearingCardiovascularNeurological}, // 15 fainting
    {13, kHearingNeurological},              // 16 dizziness, headaches, numbness, memory
    {13, kGenericConditions},                // 17 unexplained weight loss
    {3, kNeurological},                      // 18 stroke, paralysis or weakness
    {13, kOrthopedic},                       // 19 missing or limited limb
    {13, kOrthopedic},                       // 20 neck or back problems
    {13, kOrthopedicNeurological},           // 21 bone, muscle, joint or nerve problems
    {12, kRespiratoryCardiovascular},        // 22 blood clots or bleeding problems
    {13, kGenericConditions},                // 23 cancer
    {13, kGenericConditions},                // 24 chronic infection or disease
    {14, kRespiratoryDisorders},             // 25 sleep disorders
    {13, kRespiratoryDisorders},             // 26 sleep test
    {13, kGenericConditions},                // 27 night in the hospital
    {13, kGenericConditions},                // 28 broken bone
    {15, {}},                                // 29 tobacco
    {16, kDrugAndAlcohol},                   // 30 alcohol
    {5, kDrugAndAlcohol},                    // 31 illegal substance in the past two years
    {5, kDrugAndAlcohol},                    // 32 failed drug test or dependence
}};

std::optional<QuestionRow> question_row(int n) {
  if (n < 1 || n > kQuestionCount) return std::nullopt;
  return kQuestionRows[static_cast<std::size_t>(n - 1)];
}

int letter_category(std::string_view letter_path) {
  for (const PathCategory &row : kCategories)
    if (row.path == letter_path) return row.category;
  return kFallbackCategory;
}

} // namespace cvn::questionnaire
