/*
 * Defines the single shared copy of a constant text table in which position carries the meaning:
 * the item numbered n on the form sits at index n - 1. There is no logic here; readers index the
 * table directly.
 */
#include "service/documents/health_items.h"

namespace cvn::service {

// The diabetes entry is the 13th, at index 12, and has to stay there because kInsulinItem is 13.
// Inserting or moving an entry renumbers those after it. A surplus entry fails to compile, but a
// missing one compiles and leaves an empty text at the end.
const std::array<std::string_view, kHealthItemCount> kHealthItems = {
    "Head or brain injuries or illnesses",
    "Seizures or epilepsy",
    "Eye problems other than needing glasses or contacts",
    "Ear or hearing problems",
    "Heart disease, heart attack, bypass or other heart problems",
    "Pacemaker, stents, implanted devices or other heart procedures",
    "High blood pressure",
    "High cholesterol",
    "Chronic cough, shortness of breath or other breathing problems",
    "Lung disease, such as asthma",
    "Kidney problems, kidney stones, or pain or problems urinating",
    "Stomach, liver or digestive problems",
    "Diabetes or blood sugar problems",
    "Anxiety, depression, nervousness or other mental health problems",
    "Fainting or passing out",
    "Dizziness, headaches, numbness, tingling or memory loss",
    "Unexplained weight loss",
    "Stroke, mini-stroke (TIA), paralysis or weakness",
    "Missing or limited use of an arm, hand, finger, leg, foot or toe",
    "Neck or back problems",
    "Bone, muscle, joint or nerve problems",
    "Blood clots or bleeding problems",
    "Cancer",
    "Chronic (long-lasting) infection or other chronic disease",
    "Sleep disorders, pauses in breathing while asleep, daytime sleepiness or loud snoring",
    "Ever had a sleep test (for example for sleep apnea)",
    "Ever spent a night in the hospital",
    "Ever had a broken bone",
    "Ever used or now use tobacco",
    "Currently drink alcohol",
    "Used an illegal substance in the past two years",
    "Ever failed a drug test or been dependent on an illegal substance",
};

} // namespace cvn::service
