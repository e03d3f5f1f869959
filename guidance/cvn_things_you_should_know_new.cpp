/*
 * Runs one guidance screen that exists as two layouts, landscape (ref) and portrait (mobileRef),
 * from constant tables of sections, learn-more panels and steps. The constructor adds the view to
 * the catalog, sets the text scale and wires the controls; bind_texts fills in the words
 * separately. Presses lead to open_panel, show_step and close_panel, which switch panels and steps
 * in both layouts, so a turn of the device finds the same state. open_ names the panel on show and
 * is empty when there is none; opener_ is filled after an opening by key, so that closing can
 * return the focus.
 */
#include "cvn_things_you_should_know_new.h"

#include "bring_page.h"
#include "guide_input.h"

#include "platform/browser.h"
#include "shell/content_view.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

#include <QUrl>

namespace {

constexpr const char *kSections[] = {"section1_mc", "section2_mc", "section3_mc"};
const QString kHowTo = QStringLiteral("how_to_fill_out_the_form_popup_mc");

// Each learn-more control (its section, its name), the panel it opens and that panel's texts.
struct LearnMore {
  const char *section, *control, *panel, *texts;
};
// Section and control join into a path within a layout, such as "section3_mc/learn_more1_mc". The
// same rows drive both the wiring and the texts, so a new panel needs one row here.
constexpr LearnMore kLearnMore[] = {
    {"section1_mc", "learn_more_mc", "how_to_fill_out_the_form_popup_mc", "tysk/how-to-fill"},
    {"section2_mc", "learn_more_mc", "driver_certification_popup_mc", "tysk/driver-certification"},
    {"section3_mc", "learn_more1_mc", "medical_clearance_popup_mc", "tysk/medical-clearance"},
    {"section3_mc", "learn_more2_mc", "waiting_periods_popup_mc", "tysk/waiting-periods"},
    {"section3_mc", "learn_more3_mc", "required_testing_popup_mc", "tysk/required-testing"},
    {"section3_mc", "learn_more4_mc", "waivers_popup_mc", "tysk/waivers"},
    {"section3_mc", "learn_more5_mc", "medication_popup_mc", "tysk/medication"},
    {"section3_mc", "learn_more6_mc", "bring_popup_mc", "tysk/bring"},
};

// The step controls each step shows: go to 2, go to 3, back to 1, back to 2.
constexpr const char *kStepControls[] = {"goto_step2_mc", "goto_step3_mc", "back_to_step1_mc",
                                         "back_to_step2_mc"};
// Rows are steps less one, columns follow kStepControls. Step 2 reads row 1, {false, true, true,
// false}: go to 3 and back to 1 are shown.
constexpr bool kStepShows[3][4] = {
    {true, false, false, false}, {false, true, true, false}, {false, false, false, true}};
// The control that takes the keyboard focus when a step is reached by key.
constexpr const char *kStepFocus[] = {"goto_step2_mc", "goto_step3_mc", "back_to_step2_mc"};

QString name(const char *n) {
  return QString::fromLatin1(n);
}

} // namespace

cvn_things_you_should_know_new::cvn_things_you_should_know_new(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("things_you_should_know_new_mc"),
                       QStringLiteral("things_you_should_know_new_mobile_mc"),
                       QStringLiteral("tysk_bg_mc")) {
  context.catalog().add_view(cvn::view_row(
      "things-you-should-know", "things_you_should_know_new_mc",
      "things_you_should_know_new_mobile_mc", "tysk_bg_mc", cvn::ViewGroup::LoggedIn));
  const double scale = cvn::guidance::guide_text_scale(context.platform().text_scale);
  for (cvn::Control layout : {ref, mobileRef})
    if (layout.exists()) layout.item()->setProperty("textScale", scale);
  register_buttons();
}

void cvn_things_you_should_know_new::bind_texts(const cvn::ContentTexts &texts) {
  // Fills one text place in both layouts. A page that is not among the texts leaves the place as
  // it was.
  const auto put = [&](const QString &where, const char *page, bool with_heading) {
    const cvn::ContentPage *found = texts.panel(name(page));
    if (!found) return;
    for (cvn::Control layout : {ref, mobileRef}) {
      const cvn::Control at = layout.at(where);
      cvn::show_content(at, *found, with_heading);
    }
  };
  put(QStringLiteral("section1_mc/text_mc"), "tysk/section1", true);
  put(QStringLiteral("section2_mc/text_mc"), "tysk/section2", true);
  put(QStringLiteral("section3_mc/text_mc"), "tysk/section3", true);
  for (const LearnMore &learn : kLearnMore) {
    const QString panel = name(learn.panel);
    const cvn::ContentPage *page = texts.panel(name(learn.texts));
    if (!page) continue;
    // The bring panel's page is built from its own page and the other texts; the rest are shown as
    // they come.
    const cvn::ContentPage shown = panel == QLatin1String("bring_popup_mc")
                                       ? cvn::guidance::what_to_bring(*page, texts)
                                       : *page;
    // The heading goes to the panel's title, so the text below is shown without it. The how-to
    // panel puts this page in its intro, since its steps have text places of their own.
    for (cvn::Control layout : {ref, mobileRef}) {
      layout.child(panel).item()->setProperty("title", shown.heading);
      cvn::show_content(layout.at(panel + (panel == kHowTo ? "/intro_mc" : "/text_mc")), shown,
                        false);
    }
  }
  // The number ties three names together: k = 2 puts the page "tysk/how-to-fill/step2" into
  // subheader2_mc and step2_mc.
  for (int k = 1; k <= 3; ++k) {
    const cvn::ContentPage *page = texts.panel(QStringLiteral("tysk/how-to-fill/step%1").arg(k));
    if (!page) continue;
    for (cvn::Control layout : {ref, mobileRef}) {
      const cvn::Control panel = layout.child(kHowTo);
      panel.child(QStringLiteral("subheader%1_mc").arg(k)).set_text(page->heading);
      cvn::show_content(panel.child(QStringLiteral("step%1_mc").arg(k)), *page, false);
    }
  }
}

void cvn_things_you_should_know_new::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  for (cvn::Control layout : {ref, mobileRef}) {
    for (const LearnMore &learn : kLearnMore) {
      const QString path = name(learn.section) + '/' + name(learn.control);
      const QString panel = name(learn.panel);
      // The path is stored after open_panel returns, because open_panel clears opener_. The
      // strings are captured by value, as the handler outlives this loop. After a tap opener_
      // stays empty, so closing moves no focus.
      cvn::guidance::on_activate(touch, layout.at(path), [this, panel, path](bool by_key) {
        open_panel(panel, by_key);
        if (by_key) opener_ = path;
      });
      const cvn::Control shown = layout.child(panel);
      cvn::guidance::on_activate(touch, shown.child(QStringLiteral("close_mc")),
                                 [this](bool by_key) { close_panel(by_key); });
      // Escape counts as a key press, so the focus may go back to the opener.
      cvn::guidance::on_escape(touch, shown, [this] { close_panel(true); });
    }
    for (const char *section : {"section1_mc", "section2_mc"})
      cvn::guidance::on_activate(touch, layout.at(name(section) + "/print_form_mc"),
                                 [this](bool) { print_form_click(); });
    const cvn::Control how = layout.child(kHowTo);
    const std::pair<const char *, int> steps[] = {{"goto_step2_mc", 2},
                                                  {"goto_step3_mc", 3},
                                                  {"back_to_step1_mc", 1},
                                                  {"back_to_step2_mc", 2}};
    for (const auto &[control, step] : steps) {
      // A plain copy, because before C++20 a lambda cannot portably capture a structured binding.
      const int to = step;
      // The step changes first, so that the control to focus is already visible. Going to step 3
      // by key focuses kStepFocus[2], back_to_step2_mc.
      cvn::guidance::on_activate(touch, how.child(name(control)), [this, to](bool by_key) {
        show_step(to);
        // The control pressed is hidden now: the focus goes on to the next step's control.
        if (by_key) now().child(kHowTo).child(name(kStepFocus[to - 1])).focus();
      });
    }
  }
}

void cvn_things_you_should_know_new::show() {
  screens().show_things_you_should_know();
}

void cvn_things_you_should_know_new::hide() {
  screens().hide_things_you_should_know();
}

void cvn_things_you_should_know_new::hide_opening_panels() {
  for (const char *section : kSections)
    mobileRef.child(name(section)).hide();
}

void cvn_things_you_should_know_new::show_opening_panels() {
  for (const char *section : kSections)
    mobileRef.child(name(section)).show();
}

void cvn_things_you_should_know_new::open_panel(const QString &panel, bool by_key) {
  // Opening the panel that is already open skips the hiding; the how-to panel still starts again
  // at step 1.
  if (!open_.isEmpty() && open_ != panel) set_both_visible(open_, false);
  open_ = panel;
  // Drops the opener of the panel before, which would otherwise get the focus when this one
  // closes.
  opener_.clear();
  if (panel == kHowTo) show_step(1);
  set_both_visible(panel, true);
  hide_opening_panels();
  // In landscape the sections stay under the panel: out of the Tab order while it is open.
  for (const char *section : kSections)
    if (QQuickItem *item = ref.child(name(section)).item()) item->setEnabled(false);
  if (by_key) now().child(panel).child(QStringLiteral("close_mc")).focus();
}

void cvn_things_you_should_know_new::close_panel(bool by_key) {
  // Makes a second close harmless: with no panel open, neither the sections nor the focus are
  // touched.
  if (open_.isEmpty()) return;
  set_both_visible(open_, false);
  open_.clear();
  show_opening_panels();
  // Undoes the disabling in open_panel. This must come before the focus call below, as an item
  // inside a disabled parent cannot take active focus in Qt Quick.
  for (const char *section : kSections)
    if (QQuickItem *item = ref.child(name(section)).item()) item->setEnabled(true);
  // The path is looked up in the layout on screen now, so the focus lands on the matching control
  // even if the device was turned while the panel was open.
  if (by_key && !opener_.isEmpty()) now().at(opener_).focus();
  opener_.clear();
}

void cvn_things_you_should_know_new::show_step(int step) {
  // The step indexes the tables as step - 1, so a value outside 1 to 3 is ignored and the current
  // step stays.
  if (step < 1 || step > 3) return;
  step_ = step;
  for (cvn::Control layout : {ref, mobileRef}) {
    cvn::Control how = layout.child(kHowTo);
    // The panel's opening lines belong to its start; later steps have the room to themselves.
    how.child(QStringLiteral("intro_mc")).set_visible(step == 1);
    for (int k = 1; k <= 3; ++k) {
      how.child(QStringLiteral("step%1_mc").arg(k)).set_visible(k == step);
      how.child(QStringLiteral("subheader%1_mc").arg(k)).set_visible(k == step);
    }
    for (int c = 0; c < 4; ++c)
      how.child(name(kStepControls[c])).set_visible(kStepShows[step - 1][c]);
    // A new step reads from its top.
    if (QObject *pane = how.item() ? how.item()->property("pane").value<QObject *>() : nullptr)
      pane->setProperty("contentY", 0);
  }
}

void cvn_things_you_should_know_new::print_form_click() {
  // Where the platform offers no browser, the press does nothing.
  if (cvn::platform::Browser *browser = context_.platform().browser)
    browser->open(QUrl(context_.settings().federal_form_url));
}

// Used for focus alone: visibility is set in the layouts directly, but the keyboard focus belongs
// in the one on screen.
cvn::Control cvn_things_you_should_know_new::now() const {
  return screens().is_portrait() ? mobileRef : ref;
}
