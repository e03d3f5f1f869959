/*
 * Runs the questionnaire from one state object and one question number, both shown on the
 * landscape and portrait layouts together. A tap on an answer changes the state, redraws the looks
 * from it and sends the whole state to the service; moving between questions changes only the
 * number and redraws the page. The more-information page reads and writes the explanation of the
 * current question. Saves go out one at a time, with changes made meanwhile gathered into one
 * later call. Both portrait pages have their own keyboard pan, which must exist before the screens
 * are declared.
 */
#include "cvn_pass_qa_new.h"

#include "exam/questionnaire_table.h"
#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/keyboard_pan.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

#include <QPointer>
#include <QQuickItem>

using Answer = cvn::QuestionnaireState::Answer;

namespace {

// Looks of an answer button: plain unless it is the stored answer.
constexpr int kPlain = 1, kChosen = 2;
// The response panel's looks: nothing to say, and the answer to a no.
constexpr int kEmptyResponse = 1, kNoResponse = 2;

// Paired by index with the Answer arrays in register_buttons() and show_insulin(). A changed order
// here alone would make a button store one answer and light up for another.
const char *const kAnswerButtons[] = {"yes_mc", "no_mc", "not_sure_mc"};
const QString kCompletedForm =
    QStringLiteral("/my-account/?cvn_action=download-completed-federal-form");

} // namespace

cvn_pass_qa_new::cvn_pass_qa_new(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("q_a_new_mc"), QStringLiteral("q_a_new_mobile_mc"),
                       QStringLiteral("qa_bg_mc")) {
  // The pans come first because declare_screens() dereferences both pointers for its on_show
  // hooks.
  declare_pans();
  declare_screens();
  register_buttons();
  goto_page();
}

void cvn_pass_qa_new::declare_screens() {
  cvn::ScreenCatalog &catalog = context_.catalog();
  cvn::ScreenDef qa =
      cvn::view_row("qa", "q_a_new_mc", "q_a_new_mobile_mc", "qa_bg_mc", cvn::ViewGroup::LoggedIn);
  qa.background_under_logo = true;
  qa.on_show = undo_pan_on_show(*pan_, /*clear_focus_in_landscape=*/false);
  catalog.add_view(std::move(qa));
  cvn::ScreenDef completed =
      cvn::view_row("qa-completed", "q_a_completed_mc", "q_a_completed_mobile_mc",
                    "q_a_completed_bg_mc", cvn::ViewGroup::LoggedIn);
  completed.background_under_logo = true;
  catalog.add_view(std::move(completed));
  cvn::ScreenDef more_info = cvn::view_row(
      "qa-more-info", "qa_more_info_mc", "qa_more_info_mobile_mc", "qa_more_info_bg_mc",
      cvn::ViewGroup::LoggedIn,
      {0.9, cvn::FitRule::Limit::UnderLogo, 0.9, cvn::FitRule::Left::Centre,
       cvn::FitRule::Top::Centre},
      {0.9, cvn::FitRule::Limit::None, 0, cvn::FitRule::Left::Centre, cvn::FitRule::Top::Centre});
  more_info.on_show = undo_pan_on_show(*more_info_pan_, /*clear_focus_in_landscape=*/false);
  catalog.add_view(std::move(more_info));
  // The two typed entries are mirrored between their layouts; save_more_info() depends on this for
  // "answer_txt".
  catalog.add_form({"q_a_new_mc", "q_a_new_mobile_mc", {"number_entry_txt"}});
  catalog.add_form({"qa_more_info_mc", "qa_more_info_mobile_mc", {"answer_txt"}});
}

// The soft keyboard would cover the lower part of either portrait page: each rises, from
// under the header, by a share of the screen height less the header, while its entry has
// the focus, and comes back down when the entry loses it.
void cvn_pass_qa_new::declare_pans() {
  auto header = [this] { return screens().get_header_height_portrait(); };
  // With a height of 1000, a header of 100 and a share of 0.4, the page goes to 100 - (400 - 100)
  // = -200; a share of 0.3 gives -100. The inner function does the sum when called, so it uses the
  // sizes of that moment.
  auto raised_by = [this, header](qreal share) {
    return [this, header, share] {
      return header() - (share * screens().get_portrait_height() - header());
    };
  };
  const cvn::Control more_info_portrait = more_info_layouts().second;
  pan_ = new cvn::KeyboardPan(context_, mobileRef, header, raised_by(0.4), this);
  more_info_pan_ = new cvn::KeyboardPan(context_, more_info_portrait, header, raised_by(0.3), this);
  const std::pair<cvn::KeyboardPan *, cvn::Control> entries[] = {
      {pan_, mobileRef.child(QStringLiteral("number_entry_txt"))},
      {more_info_pan_, more_info_portrait.child(QStringLiteral("answer_txt"))}};
  for (const auto &[pan, entry] : entries) {
    pan->up_on_focus({entry.name()});
    if (QQuickItem *item = entry.item())
      connect(item, &QQuickItem::activeFocusChanged, this, [this, pan](bool focused) {
        // Gaining the focus is handled by up_on_focus(). If another trigger has already lowered
        // the page, there is nothing left to undo.
        if (focused || !pan->is_panned()) return;
        pan->pan_down();
        screens().clear_keyboard_focus();
      });
  }
  // A tap on either page's background brings down whichever page is up.
  const QList<cvn::Control> backgrounds{refBG, mobileRef.child(QStringLiteral("bg_mc")),
                                        context_.instance(QStringLiteral("qa_more_info_bg_mc")),
                                        more_info_portrait.child(QStringLiteral("bg_mc"))};
  pan_->down_on_tap(backgrounds);
  more_info_pan_->down_on_tap(backgrounds);
}

// Landscape comes first and portrait second; callers pick by .first and .second, so the order
// matters.
std::pair<cvn::Control, cvn::Control> cvn_pass_qa_new::more_info_layouts() const {
  return {context_.instance(QStringLiteral("qa_more_info_mc")),
          context_.instance(QStringLiteral("qa_more_info_mobile_mc"))};
}

void cvn_pass_qa_new::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  const Answer answers[] = {Answer::Yes, Answer::No, Answer::NotSure};
  for (const cvn::Control &layout : {ref, mobileRef}) {
    // Go needs to know which layout was tapped, because skip() reads that layout's own entry.
    const bool portrait = layout == mobileRef;
    for (int k = 0; k < 3; ++k) {
      const Answer a = answers[k];
      touch.on_click(layout.child(QString::fromLatin1(kAnswerButtons[k])),
                     [this, a](const auto &) { answer(a); });
      // The insulin buttons have the same names as the main answer buttons, so they are reached
      // through their panel, as in "insulin_used_mc/yes_mc".
      touch.on_click(layout.at(QStringLiteral("insulin_used_mc/") + kAnswerButtons[k]),
                     [this, a](const auto &) { insulin(a); });
    }
    touch.on_click(layout.child(QStringLiteral("next_mc")), [this](const auto &) { next(); });
    touch.on_click(layout.child(QStringLiteral("prev_mc")), [this](const auto &) { previous(); });
    touch.on_click(layout.child(QStringLiteral("skip_mc")),
                   [this, portrait](const auto &) { skip(portrait); });
    touch.on_click(layout.child(QStringLiteral("purchase_mc")),
                   [this](const auto &) { open_letters(); });
    touch.on_click(layout.child(QStringLiteral("more_info_mc")),
                   [this](const auto &) { open_more_info(); });
  }
  const auto [more_info, more_info_portrait] = more_info_layouts();
  for (const cvn::Control &layout : {more_info, more_info_portrait})
    touch.on_click(layout.child(QStringLiteral("save_response_mc")),
                   [this](const auto &) { save_more_info(); });
  for (const char *completed : {"q_a_completed_mc", "q_a_completed_mobile_mc"}) {
    const cvn::Control layout = context_.instance(QString::fromLatin1(completed));
    // next() leaves current_question at 32 when it opens the completed page, so going back from
    // there shows the last question again.
    touch.on_click(layout.child(QStringLiteral("return_q_a_mc")),
                   [this](const auto &) { screens().show_qa(); });
    touch.on_click(layout.child(QStringLiteral("download_btn")),
                   [this](const auto &) { context_.open_website_page(kCompletedForm); });
  }
}

bool cvn_pass_qa_new::is_panned() const {
  return pan_->is_panned();
}

bool cvn_pass_qa_new::is_more_info_panned() const {
  return more_info_pan_->is_panned();
}

void cvn_pass_qa_new::show() {
  screens().show_qa();
}

void cvn_pass_qa_new::hide() {
  screens().hide_qa();
}

void cvn_pass_qa_new::init_data() {
  save_waiting_ = false; // a change of the last driver's never goes out under this one
  state_ = cvn::QuestionnaireState::from_record(context_.user_record());
  goto_page();
}

void cvn_pass_qa_new::reset() {
  // save_in_flight_ is left as it is: a call already sent still ends through its callback, and a
  // save made before then has to wait for it.
  save_waiting_ = false;
  current_question = 1;
  goto_page();
}

void cvn_pass_qa_new::goto_page() {
  const QString number = QString::number(current_question);
  set_both_text(QStringLiteral("number_txt"), number);
  set_both_text(QStringLiteral("number_entry_txt"), number);
  // The constructor gets here before bind_texts() can have been called. Calling an empty
  // std::function would throw, so the text stays blank until a later goto_page().
  set_both_text(QStringLiteral("question_txt"),
                texts_.help ? texts_.help(current_question) : QString());
  show_answer_looks();
}

// Draws everything that depends on the stored answer, on both layouts. It reads only state_ and
// current_question, so it can be called again after any change to either.
void cvn_pass_qa_new::show_answer_looks() {
  const int given = state_.answer(current_question);
  const auto row = cvn::questionnaire::question_row(current_question);
  const bool yes = given == Answer::Yes;
  for (const cvn::Control &layout : {ref, mobileRef}) {
    layout.child(QStringLiteral("yes_mc")).set_look(yes ? kChosen : kPlain);
    cvn::Control(layout)
        .child(QStringLiteral("no_mc"))
        .set_look(given == Answer::No ? kChosen : kPlain);
    cvn::Control(layout)
        .child(QStringLiteral("not_sure_mc"))
        .set_look(given == Answer::NotSure ? kChosen : kPlain);
  }
  // A yes takes the look from the question's table row and a no takes look 2. Not sure, no answer
  // yet, or a yes to a question without a row all give the empty look 1.
  const int look = yes && row ? row->yes_look : given == Answer::No ? kNoResponse : kEmptyResponse;
  for (const cvn::Control &layout : {ref, mobileRef})
    layout.child(QStringLiteral("response_mc")).set_look(look);
  // The letter link needs both a yes and a row that names a letter, while the more-information
  // button needs only the yes.
  set_both_visible(QStringLiteral("purchase_mc"), yes && row && !row->letter_path.empty());
  set_both_visible(QStringLiteral("more_info_mc"), yes);
  show_insulin();
}

void cvn_pass_qa_new::show_insulin() {
  // The insulin sub-question belongs to question 13 and appears only while that is answered yes;
  // insulin() tests the same condition.
  const bool shown = current_question == 13 && state_.answer(13) == Answer::Yes;
  set_both_visible(QStringLiteral("insulin_used_mc"), shown);
  if (!shown) return;
  const Answer answers[] = {Answer::Yes, Answer::No, Answer::NotSure};
  for (const cvn::Control &layout : {ref, mobileRef})
    for (int k = 0; k < 3; ++k)
      layout.at(QStringLiteral("insulin_used_mc/") + kAnswerButtons[k])
          .set_look(state_.insulin_used == answers[k] ? kChosen : kPlain);
}

// One save in flight at a time: two sent together could be stored in either order, and the
// older state would then overwrite the newer one. A change made meanwhile is sent when the
// call in flight ends, with the whole state of that moment (which holds every change).
void cvn_pass_qa_new::save() {
  if (save_in_flight_) {
    save_waiting_ = true;
    return;
  }
  // Set before the call is made: if the callback ran during the call and the flag were set
  // afterwards, it would stay up and hold back every later save.
  save_in_flight_ = true;
  // For three quick taps, the first sends at once, the second and third only set save_waiting_,
  // and the end of the first call sends one more with both changes. The QPointer covers a call
  // that ends after this object is gone; it is tested before any member is touched.
  context_.gateway().save_qa_data(context_.user_record().user_id(), state_.responses,
                                  state_.additional_info_answers, state_.insulin_used,
                                  [this, alive = QPointer<cvn_pass_qa_new>(this)] {
                                    if (!alive) return;
                                    save_in_flight_ = false;
                                    if (!save_waiting_) return;
                                    // Cleared before save() starts the next call, so only a change
                                    // made during that call leads to yet another.
                                    save_waiting_ = false;
                                    save();
                                  });
}

void cvn_pass_qa_new::pan_down() {
  pan_->pan_down();
}

void cvn_pass_qa_new::answer(Answer tapped) {
  state_.tap(current_question, tapped);
  // The looks are drawn from the state after tap() and not from the tapped button, so they show
  // what is about to be saved.
  show_answer_looks();
  save();
}

void cvn_pass_qa_new::insulin(Answer tapped) {
  // Ignores a tap that arrives when the sub-question does not apply, so an insulin answer is
  // stored only beside a yes to question 13.
  if (current_question != 13 || state_.answer(13) != Answer::Yes) return;
  state_.insulin_used = tapped;
  show_insulin();
  save();
  pan_down();
}

void cvn_pass_qa_new::next() {
  pan_down();
  // The number goes no higher than 32: from 31 it moves to 32, and from 32 the completed page
  // opens with the number unchanged.
  if (current_question < 32) {
    ++current_question;
    goto_page();
  } else {
    screens().show_qa_completed();
  }
}

void cvn_pass_qa_new::previous() {
  pan_down();
  // On question 1 the tap still lowers the page but changes nothing else.
  if (current_question <= 1) return;
  --current_question;
  goto_page();
}

int cvn_pass_qa_new::question_for_entry(const QString &entry) {
  bool whole = false;
  // " 7 " gives 7, "45" gives 32, and "0", "2.5" or an empty entry gives 1. The 64-bit type lets a
  // long number such as 10000000000 still count as above 32; one too long even for that fails to
  // convert and gives 1.
  const qlonglong n = entry.trimmed().toLongLong(&whole);
  if (!whole || n < 1) return 1;
  return n > 32 ? 32 : static_cast<int>(n);
}

void cvn_pass_qa_new::skip(bool portrait_layout) {
  const cvn::Control layout = portrait_layout ? mobileRef : ref;
  // Read before goto_page() writes the settled number back into both entries: after a typed 45,
  // both show 32.
  current_question = question_for_entry(layout.child(QStringLiteral("number_entry_txt")).text());
  if (portrait_layout) pan_down();
  goto_page();
}

void cvn_pass_qa_new::open_letters() {
  const auto row = cvn::questionnaire::question_row(current_question);
  pan_down();
  // Without a table row or a bound function there are no letters to show, and the tap only lowers
  // the page.
  if (!row || !show_clearance_letters_) return;
  show_clearance_letters_(cvn::questionnaire::letter_category(row->letter_path));
}

void cvn_pass_qa_new::open_more_info() {
  const auto [more_info, more_info_portrait] = more_info_layouts();
  const QString prompt = texts_.prompt ? texts_.prompt(current_question) : QString();
  // Both layouts are filled before the page appears, so it opens with the stored explanation in
  // either orientation. Question n is kept at index n - 1: question 13 uses index 12.
  for (cvn::Control layout : {more_info, more_info_portrait}) {
    layout.child(QStringLiteral("question_txt")).set_text(prompt);
    layout.child(QStringLiteral("answer_txt"))
        .set_text(state_.additional_info_answers.value(current_question - 1));
  }
  pan_down();
  screens().show_qa_more_info();
}

// The page keeps no question number of its own. Opening and saving both go by current_question, so
// it must not change in between, or the explanation would be stored under another question.
void cvn_pass_qa_new::save_more_info() {
  // The landscape copy is read; mirroring keeps it equal to what was typed.
  state_.additional_info_answers[current_question - 1] =
      more_info_layouts().first.child(QStringLiteral("answer_txt")).text();
  save();
  screens().show_qa();
}
