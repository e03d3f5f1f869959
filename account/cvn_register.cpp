#include "cvn_register.h"

#include "net/client/amf_qt.h"
#include "shell/checkbox_mc.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/screen_catalog.h"

cvn_register::cvn_register(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("register_mc"), QStringLiteral("register_mobile_mc"),
                       QStringLiteral("register_bg_mc")) {
  const cvn::Control questions = context.instance(QStringLiteral("security_questions_mc"));
  const cvn::Control questionsMobile =
      context.instance(QStringLiteral("security_questions_mobile_mc"));
  auto both_lists = [&](const char *name, cvn_combo *&landscape, cvn_combo *&portrait) {
    landscape = new cvn_combo(context, questions.child(QString::fromLatin1(name)), this);
    portrait = new cvn_combo(context, questionsMobile.child(QString::fromLatin1(name)), this);
  };
  both_lists("question1_cb", question1Box, question1BoxMobile);
  both_lists("question2_cb", question2Box, question2BoxMobile);
  both_lists("question3_cb", question3Box, question3BoxMobile);
  termsBox = new checkbox_mc(context, ref.child(QStringLiteral("terms_cb")), this);
  termsBoxMobile = new checkbox_mc(context, mobileRef.child(QStringLiteral("terms_cb")), this);
  declare_screens(context.catalog());
  register_buttons();
}

void cvn_register::declare_screens(cvn::ScreenCatalog &catalog) {
  cvn::ScreenDef registration = cvn::view_row("register", "register_mc", "register_mobile_mc",
                                              "register_bg_mc", cvn::ViewGroup::LoggedOut);
  registration.on_show = [this](bool portrait) {
    if (portrait) put_portrait_under_header();
  };
  catalog.add_view(std::move(registration));
  catalog.add_popup(cvn::popup_row("verify-email", "verify_email_panel_mc",
                                   "verify_email_panel_mobile_mc", "verify_email_bg_mc",
                                   cvn::fits::centred_box(0.9), cvn::fits::centred_box(0.9)));
  cvn::ScreenDef questions =
      cvn::popup_row("security-questions", "security_questions_mc", "security_questions_mobile_mc",
                     "security_questions_bg_mc", cvn::fits::middle_panel, cvn::fits::middle_panel);
  questions.on_show = [this](bool portrait) {
    if (portrait) context_.instance(QStringLiteral("security_questions_mobile_mc")).set_y(0);
  };
  catalog.add_popup(std::move(questions));

  catalog.add_form({.landscape = "register_mc",
                    .portrait = "register_mobile_mc",
                    .texts = {"name_txt", "email_txt", "password_txt", "confirm_password_txt"},
                    .boxes = {{termsBox, termsBoxMobile}}});
  catalog.add_form(
      {"verify_email_panel_mc", "verify_email_panel_mobile_mc", {"verification_code_txt"}});
  catalog.add_form({.landscape = "security_questions_mc",
                    .portrait = "security_questions_mobile_mc",
                    .texts = {"answer1_txt", "answer2_txt", "answer3_txt"},
                    .lists = {{question1Box, question1BoxMobile},
                              {question2Box, question2BoxMobile},
                              {question3Box, question3BoxMobile}}});
}

void cvn_register::handle_register(const amf::Value &) {}
void cvn_register::handle_email_verification(const amf::Value &) {}
void cvn_register::handle_send_verification_email() {}
void cvn_register::handle_security_saved() {}

void cvn_register::handle_security_questions(const amf::Value &reply) {
  questions_.clear();
  const auto *list = reply.get<amf::Array>();
  if (!list) return;
  for (const amf::Value &row : list->dense) {
    const amf::Value *question = row.member("question");
    if (!question || !question->get<std::string>()) continue;
    // The id goes back as it came (whole number or text) when the answers are saved.
    const amf::Value *raw_id = row.member("question_id");
    const auto id = raw_id ? cvn::net::RemoteId::from_reply(*raw_id) : std::nullopt;
    questions_.append(
        {id ? *id : cvn::net::RemoteId(), cvn::net::text_of(*question->get<std::string>())});
  }
}
