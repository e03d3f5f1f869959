/*
 * Holds the starting catalogue of clearance letters as a constant table and hands it out
 * read-only. Each row ties a product id to a title, a store id, questionnaire categories and the
 * lines it asks the doctor for. Those lines are shared constants, so rewording one changes every
 * row that names it. Their order in a row is the order letter_requests() keeps when it puts the
 * common asks around them. Ids rise down the table but jump from 44 to 55, so an id cannot be used
 * as an index.
 */
#include "service/letters/letter_catalogue.h"

#include <cstdio>
#include <string>

namespace cvn::service {
namespace {

// What a medical examiner commonly asks about each kind of condition (clinic guidance, not
// rules): the letter asks the doctor for it, and the examiner decides what is enough.
constexpr std::string_view kCardiologist = "A clearance note from the treating cardiologist.";
// Wherever this is asked, kCardiologist comes before it. The device letters, 17 and 44, pair the
// cardiologist's note with kDevice instead.
constexpr std::string_view kHeartTests =
    "Recent heart test results, such as a stress test or an echocardiogram, with their dates.";
constexpr std::string_view kSleepStudy =
    "The sleep study result (the AHI) and the date of the diagnosis.";
// Only letter 25 asks for this, right after the sleep study. The PDF prints at most three lines of
// a request and cuts the rest, which limits how long any of these texts may grow.
constexpr std::string_view kCpapReport =
    "A CPAP compliance report from the machine's data, usually covering the last 90 days.";
// An alias, so the text is the very one letter_requests() compares with. A separate literal here
// could drift from kA1cRequest, and the insulin form would then no longer be added after it.
constexpr std::string_view kA1c = kA1cRequest;
// Comes after kA1c in letters 11 and 34. When insulin is used, letter 11 prints the A1C, the
// insulin form, then this.
constexpr std::string_view kLowSugar =
    "Any episode of severe low blood sugar in the past 12 months, and how it was treated.";
// Letter 34 lists the form itself, ahead of the A1C; letter_requests() finds it there and does not
// add a second one. Letter 11 lacks it and gets it only when insulin is used.
constexpr std::string_view kInsulinForm = kInsulinFormRequest;
constexpr std::string_view kAudiogram = "A recent audiogram (hearing test) result.";
constexpr std::string_view kHearingAid =
    "Whether a hearing aid is advised; it should be worn at the examination.";
// Goes with kLenses in letters 32, 33 and 35, which differ in title and store id but ask for the
// same two things.
constexpr std::string_view kEyeExam =
    "A recent eye examination report: the acuity of each eye with and without correction, and "
    "the field of vision.";
constexpr std::string_view kLenses =
    "Whether glasses or contact lenses are needed for driving; they should be worn at the "
    "examination.";
constexpr std::string_view kBloodPressure = "Recent blood pressure readings, with their dates.";
// Shared by letters 20, 24 and 40, so the wording has to fit a collapsed lung as well as COPD and
// asthma.
constexpr std::string_view kLungTests =
    "Recent lung function (spirometry) results, and any use of oxygen.";
// Names no specialty, because letters as different as stroke, kidney disease and pulmonary
// embolism share it.
constexpr std::string_view kSpecialistNote =
    "The specialist's note, and the discharge summary of any hospital stay for it.";
// Where this is asked, kSpecialistNote comes before it. The reverse does not hold: letter 56 asks
// for the note alone.
constexpr std::string_view kSeizures =
    "Whether there have been seizures, and the date of the last one.";
// Paired with kDrowsiness in letters 3, 7, 10 and 43. It goes further than the stability question
// that closes every list from letter_requests(), as it also asks about a hospital stay and its
// date.
constexpr std::string_view kStability =
    "The treating provider's view of how stable the condition is, and whether there has been a "
    "hospital stay for it, and when.";
// The only request letter 18, the general one, adds to the common asks, so it must make sense for
// a condition it does not name.
constexpr std::string_view kSurgeryNote =
    "The discharge summary or the specialist's note of any surgery or hospital stay for it.";
// Serves letters 16, 26, 41 and 59, from a missing limb to neuropathy, so it has to cover feeling
// as well as strength.
constexpr std::string_view kLimits =
    "Any lasting limit of strength, movement or feeling, and which limbs it affects.";
constexpr std::string_view kKidneyTests =
    "Recent kidney function results (for example creatinine or eGFR) and the urinalysis result.";
// The one request of letters 38 and 39, neither of which has a store id.
constexpr std::string_view kTreatmentDone =
    "The evaluation or treatment completed, with its dates, and any follow-up testing in place.";
constexpr std::string_view kDrowsiness =
    "For each medicine: whether it can cause drowsiness, and how well it is tolerated.";
// Not every anticoagulant is followed by INR, so the last words keep the request answerable for
// letters 2, 22 and 23 alike.
constexpr std::string_view kAnticoagulant =
    "Why the treatment is given, and the latest INR or other monitoring result where it applies.";
constexpr std::string_view kTuberculosis =
    "The treatment given, and a recent result showing the infection is not active (for example "
    "a chest X-ray).";
constexpr std::string_view kSyncopeTests =
    "The cause of the fainting if one was found, the tests done (for example an ECG or a heart "
    "monitor), and the date of the last episode.";
constexpr std::string_view kVertigoCause =
    "The cause of the dizziness or vertigo if known, and when the last episode happened.";
constexpr std::string_view kMovement =
    "How the condition affects movement, reaction time and alertness.";
constexpr std::string_view kDevice =
    "Why the device was implanted, and the date and result of the last device check.";
constexpr std::string_view kStarted = "When the treatment started, and how well it is tolerated.";

// Categories, as the questionnaire opens them.
enum : int {
  // The values must match the questionnaire's own numbers, so each is written out rather than
  // counted up. Changing one moves its letters to another category. No row uses 7, 15 or 17.
  kMentalHealth = 4,
  kVision = 5,
  kHearing = 6,
  kCardiovascular = 8,
  kRespiratory = 9,
  kHypertension = 10,
  kOrthopedic = 11,
  kNeurological = 12,
  kGenitalUrinary = 13,
  kDrugAndAlcohol = 14,
  kGeneric = 16,
  // A joint category is a number of its own, not the union of its parts: nothing here derives 18
  // from 8 and 9. A letter is listed under it only by naming it, so letter 24 names both 9 and 18,
  // while letter 23 names 18 alone.
  kRespiratoryCardiovascular = 18,
  kEndocrineGenitalUrinary = 19,
  // The only category of letter 60, which is not listed under 6, 8 or 12.
  kHearingCardiovascularNeurological = 20,
  kHearingNeurological = 21,
  kOrthopedicNeurological = 22,
};

// Ids 33, 34 and 36 to 44 are letters the app does not sell: the app sends the driver to
// the website for them.
const std::vector<LetterSeed> kSeeds = {
    {1, "Angina", "letterangina3", {kCardiovascular}, {kCardiologist, kHeartTests}},
    {2,
     "Anticoagulant therapy",
     "anticoagulanttherapy3",
     {kCardiovascular, kRespiratoryCardiovascular},
     {kAnticoagulant}},
    {3, "Anxiety", "anxiety3", {kMentalHealth}, {kStability, kDrowsiness}},
    {4,
     "Aortic or mitral valve regurgitation",
     "aorticmitralregurgitation3",
     {kCardiovascular},
     {kCardiologist, kHeartTests}},
    {5,
     "Aortic or mitral valve stenosis",
     "aorticmitralstenosis3",
     {kCardiovascular},
     {kCardiologist, kHeartTests}},
    {6,
     "Arrhythmia",
     "arrhythmia2",
     {kCardiovascular, kHearingCardiovascularNeurological},
     {kCardiologist, kHeartTests}},
    {7, "Bipolar disorder", "bipolardisorder2", {kMentalHealth}, {kStability, kDrowsiness}},
    {8,
     "Coronary artery bypass graft (CABG)",
     "coronarybypasscabg2",
     {kCardiovascular},
     {kCardiologist, kHeartTests, kSurgeryNote}},
    {9,
     "Smoking cessation with varenicline (Chantix)",
     "chantix2",
     {kDrugAndAlcohol},
     {kStarted, kDrowsiness}},
    {10, "Depression", "depression2", {kMentalHealth}, {kStability, kDrowsiness}},
    {11, "Diabetes", "diabetes2", {kEndocrineGenitalUrinary}, {kA1c, kLowSugar}},
    {12, "Hearing: audiometric test", "hearingaudiometric2", {kHearing}, {kAudiogram, kHearingAid}},
    {13, "Hypertension (high blood pressure)", "hypertension2", {kHypertension}, {kBloodPressure}},
    {14,
     "Medication for a medical condition",
     "medicationcondition2",
     {kMentalHealth, kDrugAndAlcohol, kGeneric},
     {kDrowsiness}},
    {15,
     "Myocardial infarction (heart attack)",
     "myocardialinfaraction2",
     {kCardiovascular},
     {kCardiologist, kHeartTests}},
    {16,
     "Orthopedic and neurological conditions",
     "orthoneuroconditions2",
     {kOrthopedic, kOrthopedicNeurological},
     {kSurgeryNote, kLimits}},
    {17, "Pacemaker", "pacemaker2", {kCardiovascular}, {kCardiologist, kDevice}},
    {18, "General medical condition", "generic2", {kGeneric}, {kSurgeryNote}},
    {19,
     "Parkinson's disease",
     "parkinsonsdisease2",
     {kNeurological},
     {kSpecialistNote, kMovement}},
    {20,
     "Pneumothorax (collapsed lung)",
     "pneumothorax2",
     {kRespiratory},
     {kSurgeryNote, kLungTests}},
    {21,
     "Percutaneous coronary intervention (stent)",
     "precutaneouscoronary2",
     {kCardiovascular},
     {kCardiologist, kHeartTests}},
    {22,
     "Prosthetic valve replacement",
     "prostheticvaluereplacement2",
     {kCardiovascular},
     {kCardiologist, kHeartTests, kAnticoagulant}},
    {23,
     "Pulmonary embolism",
     "pulmonaryemboli2",
     {kRespiratoryCardiovascular},
     {kAnticoagulant, kSpecialistNote}},
    {24,
     "COPD (chronic obstructive pulmonary disease)",
     "copd2",
     {kRespiratory, kRespiratoryCardiovascular},
     {kLungTests}},
    {25,
     "Sleep apnea",
     "sleepapnea2",
     {kRespiratory, kRespiratoryCardiovascular},
     {kSleepStudy, kCpapReport}},
    {26, "Stroke", "stroke2", {kNeurological}, {kSpecialistNote, kSeizures, kLimits}},
    {27,
     "Intracerebral or subarachnoid hemorrhage",
     "strokeintsub2",
     {kNeurological},
     {kSpecialistNote, kSeizures}},
    {28,
     "Traumatic brain injury",
     "traumaticbraininjury2",
     {kNeurological, kHearingNeurological},
     {kSpecialistNote, kSeizures}},
    {29, "Tuberculosis", "tuberculosis2", {kRespiratory}, {kTuberculosis}},
    {30,
     "Abnormal urinalysis",
     "urinalysisabnormal2",
     {kGenitalUrinary, kEndocrineGenitalUrinary},
     {kKidneyTests}},
    {31,
     "Vertigo",
     "vertigo2",
     {kHearing, kHearingCardiovascularNeurological, kHearingNeurological},
     {kVertigoCause}},
    {32, "Vision", "vision2", {kVision}, {kEyeExam, kLenses}},
    {33, "Monocular vision", "", {kVision}, {kEyeExam, kLenses}},
    {34,
     "Insulin-treated diabetes",
     "",
     {kEndocrineGenitalUrinary},
     {kInsulinForm, kA1c, kLowSugar}},
    {35, "Vision: eye examination needed", "visionneedexam2", {kVision}, {kEyeExam, kLenses}},
    {36, "Seizures or epilepsy", "", {kNeurological}, {kSpecialistNote, kSeizures}},
    {37, "Kidney disease or dialysis", "", {kGenitalUrinary}, {kKidneyTests, kSpecialistNote}},
    {38, "Alcohol use", "", {kDrugAndAlcohol}, {kTreatmentDone}},
    {39, "Substance use and its treatment", "", {kDrugAndAlcohol}, {kTreatmentDone}},
    {40, "Asthma", "", {kRespiratory}, {kLungTests}},
    {41, "Missing or impaired limb", "", {kOrthopedic}, {kLimits, kSurgeryNote}},
    {42, "Heart failure or cardiomyopathy", "", {kCardiovascular}, {kCardiologist, kHeartTests}},
    {43,
     "Antipsychotic or mood-stabilizing medication",
     "",
     {kMentalHealth},
     {kStability, kDrowsiness}},
    {44, "Implanted defibrillator (ICD)", "", {kCardiovascular}, {kCardiologist, kDevice}},
    {55, "Brain bleed", "brainbleed", {kNeurological}, {kSpecialistNote, kSeizures}},
    {56,
     "Transient ischemic attack (TIA)",
     "transientischemicattack2",
     {kNeurological, kHearingCardiovascularNeurological},
     {kSpecialistNote}},
    {57,
     "Brain or spinal tumors",
     "brainspinetumors2",
     {kNeurological},
     {kSpecialistNote, kSeizures}},
    {58,
     "Meningitis or encephalitis",
     "meningitisencephilitis2",
     {kNeurological},
     {kSpecialistNote, kSeizures}},
    {59,
     "Peripheral neuropathy",
     "peripheralneuropathy2",
     {kHearingNeurological, kOrthopedicNeurological},
     {kSpecialistNote, kLimits}},
    {60, "Syncope (fainting)", "syncope2", {kHearingCardiovascularNeurological}, {kSyncopeTests}},
};

} // namespace

// The span points into kSeeds without copying, and the texts are views of literals, so both stay
// valid until exit. kSeeds is a vector filled during start-up: call this once main runs, not from
// a static initialiser elsewhere, which may run first and find it empty.
std::span<const LetterSeed> letter_seeds() {
  return kSeeds;
}

// Pads to three digits and lets longer ids grow: 7 gives CVN-CL-007 and 1234 gives CVN-CL-1234.
std::string letter_model_number(int product_id) {
  // Seven characters of prefix, at most eleven for a 32-bit int with its sign, and the terminator
  // make 19, so nothing is cut.
  char text[24];
  std::snprintf(text, sizeof text, "CVN-CL-%03d", product_id);
  return text;
}

} // namespace cvn::service
