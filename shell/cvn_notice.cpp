#include "cvn_notice.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/touch_input.h"

#include <QHash>

cvn_notice::cvn_notice(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("notice_mc"), QStringLiteral("notice_mobile_mc")) {
  context.attach(*this);
  register_buttons();
}

void cvn_notice::register_buttons() {
  for (const cvn::Control &layout : {ref, mobileRef})
    context_.touch().on_click(layout.child(QStringLiteral("notice_close_mc")),
                              [this](const auto &) { dismiss(); });
}

void cvn_notice::show_notice(const QString &text, bool about_connection) {
  (about_connection ? connection_text_ : standing_text_) = text;
  display();
}

void cvn_notice::hide_notice() {
  connection_text_.clear();
  standing_text_.clear();
  display();
}

void cvn_notice::dismiss() {
  // The one on screen goes; one that waited under it comes back.
  (connection_text_.isEmpty() ? standing_text_ : connection_text_).clear();
  display();
}

void cvn_notice::display() {
  // What the connection is doing now comes first; the other waits until it is gone.
  const QString &text = connection_text_.isEmpty() ? standing_text_ : connection_text_;
  if (text.isEmpty()) {
    screens().hide_notice();
    return;
  }
  for (cvn::Control layout : {ref, mobileRef})
    layout.child(QStringLiteral("notice_txt")).set_text(text);
  screens().show_notice();
}

void cvn_notice::secure_connection_refused(const QString &) {
  // The reason is in the connection's log line; the driver gets the plain fact.
  show_notice(kInsecureConnection, true);
}

void cvn_notice::service_unreachable() {
  show_notice(kNoConnection, true);
}

void cvn_notice::field_refused(const QString &field, const QString &reason) {
  // The service names the field by its argument; the driver knows it by its label.
  static const QHash<QString, QString> kLabels = {
      {QStringLiteral("dob"), QStringLiteral("the date of birth")},
      {QStringLiteral("state"), QStringLiteral("the state")},
      {QStringLiteral("issuing_state"), QStringLiteral("the issuing state")},
      {QStringLiteral("zip"), QStringLiteral("the ZIP code")},
      {QStringLiteral("phone"), QStringLiteral("the phone number")},
      {QStringLiteral("license"), QStringLiteral("the license number")},
      {QStringLiteral("last_exam_day"), QStringLiteral("the date of your last exam")},
      {QStringLiteral("last_exam_month"), QStringLiteral("the date of your last exam")},
      {QStringLiteral("last_exam_year"), QStringLiteral("the year of your last exam")},
      {QStringLiteral("expiration_day"), QStringLiteral("the expiry date")},
      {QStringLiteral("expiration_month"), QStringLiteral("the expiry date")},
      {QStringLiteral("expiration_year"), QStringLiteral("the expiry year")},
      {QStringLiteral("examiner_state"), QStringLiteral("the examiner's state")},
  };
  QString what = reason;
  if (!field.isEmpty() && reason.startsWith(field + QLatin1Char(' ')))
    what = kLabels.value(field, field) + reason.mid(field.size());
  // Like a lost connection, it goes with the next reply: the driver mends the field and
  // saves again.
  show_notice(what.isEmpty() ? kNotSaved
                             : QStringLiteral("Not saved: ") + what +
                                   QStringLiteral(". Check it and save again."),
              true);
}

void cvn_notice::service_answered() {
  if (connection_text_.isEmpty()) return;
  connection_text_.clear();
  display();
}
