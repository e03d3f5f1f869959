// The what-to-bring panel: the general list, then what to bring for each condition group,
// taken from the questionnaire's response looks so that each list is written once.
#pragma once

#include "shell/content_texts.h"

namespace cvn::guidance {

// `general` (the panel's own page) followed, for each response look that asks the driver to
// bring something beyond the general list, by the look's heading as a subheading and its
// bring lists. A list that follows a lead-in other than "Bring to the exam:" keeps the
// lead-in's last sentence ("If you use insulin, also bring:").
ContentPage what_to_bring(const ContentPage &general, const ContentTexts &texts);

} // namespace cvn::guidance
