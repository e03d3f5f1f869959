/*
 * Carries a new user from the registration form through e-mail verification to the security
 * questions. Each step works the same way: a tap checks the fields and sets their error notes, the
 * loading sign goes up, the gateway is called, and the matching reply handler takes the sign down
 * and opens the next screen. A successful registration is handed to the login controller, which
 * stores the user record; the later steps take their user id from that record. Values to submit
 * are read from the landscape copies, which relies on the two layouts being mirrored.
 */
#include "cvn_register.h"

#include "account/cvn_authentication.h"
#include "net/client/amf_qt.h"
#include "net/client/cvn_amfphp.h"
#include "shell/alerts.h"
#include "shell/checkbox_mc.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/cvn_loading.h"
#include "shell/keyboard_pan.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

#include <QQuickItem>
#include <QScopeGuard>

cvn_register::cvn_register(cvn::ScreenContext &context, cvn_authentication &login)
    : ScreenController(context, QStringLiteral("register_mc"), QStringLiteral("register_mobile_mc"),
                       QStringLiteral("register_bg_mc")),
      login_(login), password_note_(ref, mobileRef) {
  // The questions popup is an instance of its own and not a child of the register view, so its
  // parts are looked up from here and not through ref and mobileRef.
  const cvn::Control questions = context.instance(QStringLiteral("security_questions_mc"));
  const cvn::Control questionsMobile =
      context.instance(QStringLiteral("security_questions_mobile_mc"));
  // Makes one list for each layout from the same child name, so the two halves of a pair cannot be
  // mixed up.
  auto both_lists = [&](const char *name, cvn_combo *&landscape, cvn_combo *&portrait) {
    landscape = new cvn_combo(context, questions.child(QString::fromLatin1(name)), this);
    portrait = new cvn_combo(context, questionsMobile.child(QString::fromLatin1(name)), this);
  };
  both_lists("question1_cb", question1Box, question1BoxMobile);
  both_lists("question2_cb", question2Box, question2BoxMobile);
  both_lists("question3_cb", question3Box, question3BoxMobile);
  termsBox = new checkbox_mc(context, ref.child(QStringLiteral("terms_cb")), this);
  termsBoxMobile = new checkbox_mc(context, mobileRef.child(QStringLiteral("terms_cb")), this);
  // The order is fixed: the pans use the portrait lists made above, declare_screens dereferences
  // both pans and registers the lists and boxes.
  declare_pans();
  declare_screens(context.catalog());
  register_buttons();
}

// Only the portrait layouts are moved. On a screen 1000 high the register view goes up to -100 and
// the questions popup to -300.
void cvn_register::declare_pans() {
  // The register view rises from under the header until its top stands a tenth of the
  // screen above the screen's top edge, which brings both password fields above the
  // keyboard.
  register_pan_ = new cvn::KeyboardPan(
      context_, mobileRef, [this] { return screens().get_header_height_portrait(); },
      [this] { return -0.1 * screens().get_portrait_height(); }, this);
  register_pan_->up_on_focus(
      {QStringLiteral("password_txt"), QStringLiteral("confirm_password_txt")});
  register_pan_->down_on_focus({QStringLiteral("email_txt")});
  register_pan_->down_on_tap({refBG});
  register_pan_->down_on_page_tap();

  // The security questions popup rises three tenths of the screen from its place at the
  // top, bringing the second and third answers above the keyboard.
  const cvn::Control popup = questions_layout(true);
  // This popup rests at 0, the top of the screen, so it needs no header height as the register
  // view does.
  questions_pan_ = new cvn::KeyboardPan(
      context_, popup, [] { return 0.0; },
      [this] { return -0.3 * screens().get_portrait_height(); }, this);
  questions_pan_->up_on_focus({QStringLiteral("answer2_txt"), QStringLiteral("answer3_txt")});
  questions_pan_->down_on_focus({QStringLiteral("answer1_txt")});
  // A tap on the background or on the opener of any of the three portrait lists brings the popup
  // down again.
  QList<cvn::Control> taps{context_.instance(QStringLiteral("security_questions_bg_mc"))};
  for (const cvn_combo *list : {question1BoxMobile, question2BoxMobile, question3BoxMobile})
    taps.append(list->control().child(QStringLiteral("open_mc"))); // after the list opens
  questions_pan_->down_on_tap(taps);
  questions_pan_->down_on_page_tap();
}

void cvn_register::declare_screens(cvn::ScreenCatalog &catalog) {
  cvn::ScreenDef registration = cvn::view_row("register", "register_mc", "register_mobile_mc",
                                              "register_bg_mc", cvn::ViewGroup::LoggedOut);
  // A view left raised when it was last hidden would otherwise come back shifted; the questions
  // popup gets the same treatment below.
  registration.on_show = undo_pan_on_show(*register_pan_, /*clear_focus_in_landscape=*/false);
  catalog.add_view(std::move(registration));
  catalog.add_popup(cvn::popup_row("verify-email", "verify_email_panel_mc",
                                   "verify_email_panel_mobile_mc", "verify_email_bg_mc",
                                   cvn::fits::centred_box(0.9), cvn::fits::centred_box(0.9)));
  cvn::ScreenDef questions = cvn::popup_row(
      "security-questions", "security_questions_mc", "security_questions_mobile_mc",
      "security_questions_bg_mc", cvn::fits::middle_panel, cvn::fits::full_width_panel);
  // In portrait the popup's place is the top of the screen.
  questions.on_show = undo_pan_on_show(*questions_pan_, /*clear_focus_in_landscape=*/false);
  catalog.add_popup(std::move(questions));

  // Pairs each field and box with its twin in the other layout. check_name, check_email,
  // check_password and check_terms read the landscape half only, so a field missing here would be
  // judged without what was typed in portrait.
  catalog.add_form({.landscape = "register_mc",
                    .portrait = "register_mobile_mc",
                    .texts = {"name_txt", "email_txt", "password_txt", "confirm_password_txt"},
                    .boxes = {{termsBox, termsBoxMobile}}});
  catalog.add_form(
      {"verify_email_panel_mc", "verify_email_panel_mobile_mc", {"verification_code_txt"}});
  // The lists are paired as well as the answers, since save_answers_click reads the chosen
  // questions from the landscape lists.
  catalog.add_form({.landscape = "security_questions_mc",
                    .portrait = "security_questions_mobile_mc",
                    .texts = {"answer1_txt", "answer2_txt", "answer3_txt"},
                    .lists = {{question1Box, question1BoxMobile},
                              {question2Box, question2BoxMobile},
                              {question3Box, question3BoxMobile}}});
}

void cvn_register::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  for (const cvn::Control &layout : {ref, mobileRef}) {
    touch.on_click(layout.child(QStringLiteral("register_mc")),
                   [this](const auto &) { register_click(); });
    touch.on_click(layout.child(QStringLiteral("have_account_mc")),
                   [this](const auto &) { screens().show_login(); });
    touch.on_click(layout.child(QStringLiteral("terms_link_mc")), [this](const auto &) {
      context_.open_website_page(QStringLiteral("/terms-and-conditions/"));
    });
    touch.on_click(layout.child(QStringLiteral("privacy_link_mc")), [this](const auto &) {
      context_.open_website_page(QStringLiteral("/privacy-policy/"));
    });
    // A note that shows is checked again as the driver mends the field.
    touch.on_key_release(layout.child(QStringLiteral("name_txt")), [this](int) {
      if (shown_now(QStringLiteral("name_error_mc"))) check_name();
    });
    touch.on_key_release(layout.child(QStringLiteral("email_txt")), [this](int) {
      if (shown_now(QStringLiteral("email_error_mc"))) check_email();
    });
    // Only takes the mismatch note away, once the two texts agree; it is raised by check_password.
    // Both texts are taken from the layout in use, so they are compared as the user sees them.
    touch.on_key_release(layout.child(QStringLiteral("confirm_password_txt")), [this](int) {
      if (shown_now(QStringLiteral("confirm_password_error_mc")) &&
          text_now(QStringLiteral("confirm_password_txt")) ==
              text_now(QStringLiteral("password_txt")))
        set_both_visible(QStringLiteral("confirm_password_error_mc"), false);
    });
    // After the box's own click, which toggles it.
    touch.on_click(layout.child(QStringLiteral("terms_cb")), [this](const auto &) {
      if (shown_now(QStringLiteral("terms_error_mc"))) check_terms();
    });
    const cvn::Control password = layout.child(QStringLiteral("password_txt"));
    touch.on_click(password, [this](const auto &) { password_note_.show(true); });
    // Marks the note's rows on each key, and removes the password error when all five rules hold.
    // A failing rule does not raise the error here, which waits for the register button.
    touch.on_key_release(password, [this](int) {
      if (password_note_.mark(text_now(QStringLiteral("password_txt"))).all())
        set_both_visible(QStringLiteral("password_error_mc"), false);
    });
    // The signal is connected only when the control has an item behind it; using `this` as the
    // context ends the connection together with this object.
    if (QQuickItem *item = password.item())
      connect(item, &QQuickItem::activeFocusChanged, this,
              [this](bool focused) { password_note_.show(focused); });
  }
  for (bool portrait : {false, true})
    touch.on_click(questions_layout(portrait).child(QStringLiteral("save_mc")),
                   [this](const auto &) { save_answers_click(); });
  for (bool portrait : {false, true}) {
    const cvn::Control popup = verify_layout(portrait);
    touch.on_click(popup.child(QStringLiteral("verify_mc")),
                   [this](const auto &) { verify_click(); });
    touch.on_click(popup.child(QStringLiteral("resend_mc")),
                   [this](const auto &) { resend_click(); });
    touch.on_click(popup.child(QStringLiteral("cancel_mc")),
                   [this](const auto &) { cancel_click(); });
  }
}

void cvn_register::show() {
  screens().show_register();
}

void cvn_register::hide() {
  screens().hide_register();
}

// Sets the note as well as returning the result, in both directions, so the same call serves the
// button and the correction while typing. The other checks follow this pattern.
bool cvn_register::check_name() {
  const bool ok = !ref.child(QStringLiteral("name_txt")).text().isEmpty();
  set_both_visible(QStringLiteral("name_error_mc"), !ok);
  return ok;
}

bool cvn_register::check_email() {
  // As typed: unlike sign-in, no lower-casing.
  const bool ok = cvn::holds_email_address(ref.child(QStringLiteral("email_txt")).text().trimmed());
  set_both_visible(QStringLiteral("email_error_mc"), !ok);
  return ok;
}

// Judges the rules and the repetition separately, so both notes can show at once. "Abcdefg1!x" has
// ten characters and one of each kind, and passes when repeated exactly; two empty fields agree
// with each other but fail the rules.
bool cvn_register::check_password() {
  const QString password = ref.child(QStringLiteral("password_txt")).text();
  const bool rules = password_note_.mark(password).all();
  set_both_visible(QStringLiteral("password_error_mc"), !rules);
  const bool same = ref.child(QStringLiteral("confirm_password_txt")).text() == password;
  set_both_visible(QStringLiteral("confirm_password_error_mc"), !same);
  return rules && same;
}

bool cvn_register::check_terms() {
  const bool ok = termsBox->is_checked();
  set_both_visible(QStringLiteral("terms_error_mc"), !ok);
  return ok;
}

// Sends the form only when all four checks pass.
void cvn_register::register_click() {
  password_note_.show(false);
  if (screens().is_portrait()) screens().clear_keyboard_focus();
  const QString email = ref.child(QStringLiteral("email_txt")).text().trimmed();
  // Every check runs, so every note is set on every tap.
  const bool name = check_name(), address = check_email(), password = check_password(),
             terms = check_terms();
  if (!(name && address && password && terms)) return;
  context_.loading().show();
  context_.gateway().register_(ref.child(QStringLiteral("name_txt")).text(), email,
                               ref.child(QStringLiteral("password_txt")).text());
}

// An `error` that is absent, empty or not a text counts as success. A refusal returns early with
// the fields untouched, so the user can correct them and try again.
void cvn_register::handle_register(const amf::Value &reply) {
  context_.loading().hide();
  const amf::Value *error = reply.member("error");
  if (error && error->get<std::string>() && !error->get<std::string>()->empty()) {
    const std::string &why = *error->get<std::string>();
    // An address already in use raises two notes: the general one on the field and the one that
    // gives the reason.
    if (why == "duplicate_email") {
      set_both_visible(QStringLiteral("email_error_mc"), true);
      set_both_visible(QStringLiteral("duplicate_email_error_mc"), true);
    } else if (why == "invalid_email") {
      set_both_visible(QStringLiteral("email_error_mc"), true);
    } else if (why == "invalid_password") {
      set_both_visible(QStringLiteral("password_error_mc"), true);
    }
    return;
  }
  // All six notes go down, including those that only the service can raise, so the form is clean
  // if it is opened again.
  for (const char *note : {"name_error_mc", "email_error_mc", "duplicate_email_error_mc",
                           "password_error_mc", "confirm_password_error_mc", "terms_error_mc"})
    set_both_visible(QString::fromLatin1(note), false);
  password_note_.reset();
  hide();
  for (const char *field : {"name_txt", "email_txt", "password_txt", "confirm_password_txt"})
    set_both_text(QString::fromLatin1(field), {});
  // Both copies are unchecked explicitly, so neither layout keeps an agreement given by an earlier
  // user.
  termsBox->uncheck();
  termsBoxMobile->uncheck();
  // Comes last, after the form is hidden and emptied, because handle_login opens the next screen.
  // The reply is read there like a login reply: with email_verified at "0" the user is stored and
  // the verification popup opens.
  login_.handle_login(reply);
}

cvn::Control cvn_register::verify_layout(bool portrait) const {
  return context_.instance(portrait ? QStringLiteral("verify_email_panel_mobile_mc")
                                    : QStringLiteral("verify_email_panel_mc"));
}

// The verification popup lies outside ref and mobileRef, so its notes need this helper. It sets
// both layouts, and a note therefore survives a turn of the device.
void cvn_register::set_verify_note(const char *name, bool shown) {
  for (bool portrait : {false, true})
    verify_layout(portrait).child(QString::fromLatin1(name)).set_visible(shown);
}

// Read afresh for each request and not kept here, so it follows the record that handle_login
// stored. It is of use only once that has happened.
cvn::net::RemoteId cvn_register::user_id() const {
  return context_.user_record().user_id();
}

// Clears the "sent again" note at every tap, so it does not stand beside the result of the new
// attempt. An empty code raises the error note and ends without a call.
void cvn_register::verify_click() {
  set_verify_note("verification_resent_mc", false);
  const QString code = verify_layout(false).child(QStringLiteral("verification_code_txt")).text();
  if (code.isEmpty()) {
    set_verify_note("error_mc", true);
    return;
  }
  set_verify_note("error_mc", false);
  context_.loading().show();
  context_.gateway().submit_email_verification(user_id(), code);
}

// A refusal keeps the popup and the typed code in place; success empties the code, closes the
// popup and takes its notes down before the next screen is chosen.
void cvn_register::handle_email_verification(const amf::Value &reply) {
  context_.loading().hide();
  const amf::Value *error = reply.member("error");
  if (error && error->get<std::string>() && !error->get<std::string>()->empty()) {
    // The two notes are set as opposites, so exactly one shows: "invalid_code" gives the failed
    // note, other error text gives the old-code note.
    const bool invalid = *error->get<std::string>() == "invalid_code";
    set_verify_note("verification_failed_mc", invalid);
    set_verify_note("old_code_mc", !invalid);
    return;
  }
  for (bool portrait : {false, true})
    verify_layout(portrait).child(QStringLiteral("verification_code_txt")).set_text({});
  screens().hide_verify_email();
  for (const char *note : {"error_mc", "verification_failed_mc", "old_code_mc"})
    set_verify_note(note, false);
  const amf::Value *setup = reply.member("security_questions_setup");
  // Only the text "1" and the whole number 1 count as set up. An absent field, a 0 or another type
  // leads to the security questions.
  const bool has_questions =
      setup && ((setup->get<std::string>() && *setup->get<std::string>() == "1") ||
                (setup->get<std::int32_t>() && *setup->get<std::int32_t>() == 1));
  if (has_questions)
    screens().show_reactivate_account();
  else
    screens().show_security_questions();
}

void cvn_register::resend_click() {
  context_.loading().show();
  context_.gateway().send_verification_email(user_id());
}

// The loading sign from resend_click comes down here, and the note goes up only now, when the
// service has answered and not when the button is tapped.
void cvn_register::handle_send_verification_email() {
  context_.loading().hide();
  set_verify_note("verification_resent_mc", true);
}

// Leaves the popup without calling the service. The code is emptied in both layouts, so a
// half-typed one is not there the next time.
void cvn_register::cancel_click() {
  for (const char *note : {"verification_resent_mc", "old_code_mc", "error_mc"})
    set_verify_note(note, false);
  for (bool portrait : {false, true})
    verify_layout(portrait).child(QStringLiteral("verification_code_txt")).set_text({});
  screens().hide_verify_email();
}

// Landscape comes first in each pair and the pairs run in question order; save_answers_click
// relies on both when it takes .first of entries 0, 1 and 2.
std::vector<std::pair<cvn_combo *, cvn_combo *>> cvn_register::question_lists() const {
  return {{question1Box, question1BoxMobile},
          {question2Box, question2BoxMobile},
          {question3Box, question3BoxMobile}};
}

cvn::Control cvn_register::questions_layout(bool portrait) const {
  return context_.instance(portrait ? QStringLiteral("security_questions_mobile_mc")
                                    : QStringLiteral("security_questions_mc"));
}

void cvn_register::set_questions_note(const QString &name, bool shown) {
  for (bool portrait : {false, true})
    questions_layout(portrait).child(name).set_visible(shown);
}

// "0" is the value of the "Select a question" entry, so this puts the lists back to nothing
// chosen. handle_security_questions places that entry in them before calling here.
void cvn_register::reset_questions() {
  for (const auto &[landscape, portrait] : question_lists()) {
    landscape->set_selected(QStringLiteral("0"));
    portrait->set_selected(QStringLiteral("0"));
  }
}

// Checks three answers and three choices, sets the notes for all of them, and only then decides
// whether to send, so one tap shows everything still missing.
void cvn_register::save_answers_click() {
  if (screens().is_portrait()) screens().clear_keyboard_focus();
  const cvn::Control form = questions_layout(false); // the landscape copy is submitted
  bool ok = true;
  QString answers[3];
  // The array counts from 0 and the control names from 1: k = 0 reads answer1_txt and sets
  // answer1_error_mc.
  for (int k = 0; k < 3; ++k) {
    const QString field = QStringLiteral("answer%1_txt").arg(k + 1);
    answers[k] = form.child(field).text();
    set_questions_note(QStringLiteral("answer%1_error_mc").arg(k + 1), answers[k].isEmpty());
    ok &= !answers[k].isEmpty();
  }
  // Values compare as text, so the number 0 and the text "0" are one.
  const auto lists = question_lists();
  const QString q1 = lists[0].first->selected_value(), q2 = lists[1].first->selected_value(),
                q3 = lists[2].first->selected_value();
  const QString none = QStringLiteral("0");
  // Each choice is compared with those before it, so a repeat is marked on the later list. With
  // "4", "4" and "7" only the second is bad; with "4", "7" and "4" only the third; with all three
  // left at "0" each one is.
  const bool bad1 = q1 == none || q1.isEmpty();
  const bool bad2 = q2 == none || q2.isEmpty() || q2 == q1;
  const bool bad3 = q3 == none || q3.isEmpty() || q3 == q1 || q3 == q2;
  set_questions_note(QStringLiteral("question1_error_mc"), bad1);
  set_questions_note(QStringLiteral("question2_error_mc"), bad2);
  set_questions_note(QStringLiteral("unique_error2_mc"), bad2);
  set_questions_note(QStringLiteral("question3_error_mc"), bad3);
  set_questions_note(QStringLiteral("unique_error3_mc"), bad3);
  if (!ok || bad1 || bad2 || bad3) return;
  // The ids go back as the question list gave them (whole number or text).
  auto id_of = [this](const QString &value) {
    for (const SecurityQuestion &q : questions_)
      if (q.question_id.text() == value) return q.question_id;
    return cvn::net::RemoteId(value);
  };
  context_.loading().show();
  context_.gateway().save_security_answers(user_id(), id_of(q1), answers[0], id_of(q2), answers[1],
                                           id_of(q3), answers[2]);
}

// Empties the answers in both layouts and sets the lists back, so they are not left readable in
// the popup, then opens the dashboard and shows the tips on it.
void cvn_register::handle_security_saved() {
  // Any reply counts as saved.
  for (bool portrait : {false, true}) {
    questions_layout(portrait).hide();
    for (int k = 1; k <= 3; ++k)
      questions_layout(portrait).child(QStringLiteral("answer%1_txt").arg(k)).set_text({});
  }
  reset_questions();
  context_.loading().hide();
  screens().hide_security_questions();
  screens().show_dashboard();
  context_.alert_box().showalert(kSecurityTipsTitle, kSecurityTips);
}

// Rebuilds the question list from the reply and fills all six lists from it. The old questions go
// first, so an unusable reply leaves none rather than the earlier ones.
void cvn_register::handle_security_questions(const amf::Value &reply) {
  questions_.clear();
  // The lists are filled however the reply reads: with no questions they hold only the
  // first option, and the popup says the questions belong there.
  const auto fill_lists = qScopeGuard([this] {
    QList<cvn::ComboItem> options{{QStringLiteral("Select a question"), QStringLiteral("0")}};
    // The option's value is the id as text, the same form that id_of compares when the answers are
    // saved.
    for (const SecurityQuestion &q : questions_)
      options.append({q.question, q.question_id.text()});
    for (const auto &[landscape, portrait] : question_lists()) {
      for (cvn_combo *list : {landscape, portrait}) {
        list->load_data(options);
        list->set_lines(2);
      }
    }
    // Must follow load_data, since the entry with the value "0" has to be in the lists before it
    // can be selected.
    reset_questions();
    for (bool portrait : {false, true})
      questions_layout(portrait).set_data_state(questions_.isEmpty() ? cvn::DataState::Empty
                                                                     : cvn::DataState::Ready);
  });
  const auto *list = reply.get<amf::Array>();
  // A reply that is not an array ends here; the guard then leaves the lists with their first
  // option and sets the Empty state.
  if (!list) return;
  for (const amf::Value &row : list->dense) {
    const amf::Value *question = row.member("question");
    // A row without a text question has nothing to show in the list and is skipped; the rows after
    // it are still read.
    if (!question || !question->get<std::string>()) continue;
    // The id goes back as it came (whole number or text) when the answers are saved.
    const amf::Value *raw_id = row.member("question_id");
    const auto id = raw_id ? cvn::net::RemoteId::from_reply(*raw_id) : std::nullopt;
    questions_.append(
        {id ? *id : cvn::net::RemoteId(), cvn::net::text_of(*question->get<std::string>())});
  }
}
