#include "cvn_register.h"

#include "app/app_root.h"
#include "shell/checkbox_mc.h"
#include "shell/cvn_combo.h"

namespace {
// An id as the service sends it, integer or text, in its text form.
QString id_text(const amf::Value *v) {
  if (!v) return {};
  if (const auto *i = v->get<std::int32_t>()) return QString::number(*i);
  if (const auto *d = v->get<double>()) return QString::number(*d, 'g', 17);
  if (const auto *s = v->get<std::string>()) return cvn::net::text_of(*s);
  return {};
}
} // namespace

cvn_register::cvn_register(app_root &root)
    : ScreenController(root, QStringLiteral("register_mc"), QStringLiteral("register_mobile_mc"),
                       QStringLiteral("register_bg_mc")) {
  const cvn::Control questions = root.instance(QStringLiteral("security_questions_mc"));
  const cvn::Control questionsMobile =
      root.instance(QStringLiteral("security_questions_mobile_mc"));
  auto both_lists = [&](const char *name, cvn_combo *&landscape, cvn_combo *&portrait) {
    landscape = new cvn_combo(root, questions.child(QString::fromLatin1(name)), this);
    portrait = new cvn_combo(root, questionsMobile.child(QString::fromLatin1(name)), this);
  };
  both_lists("question1_cb", question1Box, question1BoxMobile);
  both_lists("question2_cb", question2Box, question2BoxMobile);
  both_lists("question3_cb", question3Box, question3BoxMobile);
  termsBox = new checkbox_mc(root, ref.child(QStringLiteral("terms_cb")), this);
  termsBoxMobile = new checkbox_mc(root, mobileRef.child(QStringLiteral("terms_cb")), this);
  register_buttons();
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
    questions_.append({id_text(row.member("question_id")), cvn::net::text_of(*question->get<std::string>())});
  }
}
