/*
 * Asks the service for the current agreement, compares its version with the accepted one and opens
 * the popup only for a greater number. maybe_load must run first, since the reply is judged
 * against the version it keeps. Closing the popup is the acceptance: close writes the offered
 * version to the secure store.
 */
#include "cvn_eula.h"

#include "account/eula_version.h"
#include "net/client/amf_qt.h"
#include "net/client/cvn_amfphp.h"
#include "net/protocol/signing.h"
#include "platform/secure_store.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/touch_input.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcEula, "corvane.eula")

namespace {
// A reply's version as a number; NaN when it is not one, so it never compares greater.
double version_of(const amf::Value &v) {
  if (const auto *i = v.get<std::int32_t>()) return *i;
  if (const auto *d = v.get<double>()) return *d;
  if (const auto *s = v.get<std::string>()) {
    // Spaces around the number are dropped, so " 2.5 " gives 2.5, while "2.5b" and the empty text
    // give NaN.
    const QString t = cvn::net::text_of(*s).trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && !t.isEmpty() ? d : std::nan("");
  }
  return std::nan("");
}
} // namespace

cvn_eula::cvn_eula(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("eula_mc"), QStringLiteral("eula_mobile_mc"),
                       QStringLiteral("eula_bg_mc")) {
  context.catalog().add_popup(cvn::popup_row("eula", "eula_mc", "eula_mobile_mc", "eula_bg_mc",
                                             cvn::fits::middle_panel, cvn::fits::full_width_panel));
  register_buttons();
}

void cvn_eula::register_buttons() {
  for (const cvn::Control &layout : {ref, mobileRef})
    context_.touch().on_click(layout.child(QStringLiteral("close_btn")),
                              [this](const auto &) { close(); });
}

void cvn_eula::maybe_load(double accepted_version) {
  // Kept before the request goes out, because handle_get_eula compares with it.
  accepted_version_ = accepted_version;
  for (cvn::Control layout : {ref, mobileRef})
    layout.set_data_state(cvn::DataState::Loading);
  context_.gateway().get_eula();
}

void cvn_eula::handle_get_eula(const amf::Value &reply) {
  const amf::Value *version = reply.member("version");
  if (!version) return;
  const double offered = version_of(*version);
  // Written as a negated "less than" so that NaN stops here too: with 2 accepted, an offer of 2 or
  // of "abc" returns and 3 goes on. Turned into >=, the test would let NaN through.
  if (!(accepted_version_ < offered)) return;
  const amf::Value *text = reply.member("eula");
  const QString agreement =
      text && text->get<std::string>() ? cvn::net::text_of(*text->get<std::string>()) : QString();
  // An agreement offered without its words shows what belongs there, never a blank frame.
  for (cvn::Control layout : {ref, mobileRef}) {
    layout.child(QStringLiteral("eula_txt")).set_text(agreement);
    layout.set_data_state(agreement.trimmed().isEmpty() ? cvn::DataState::Empty
                                                        : cvn::DataState::Ready);
  }
  screens().show_eula();
  offered_version_ = offered;
}

// Stores the version as text. The popup is gone before the write, so a failed write is only logged
// and does not hold the user up.
void cvn_eula::close() {
  screens().hide_eula();
  const QByteArray text =
      QString::fromStdString(cvn::protocol::number_text(offered_version_)).toUtf8();
  if (!context_.secure_store().write(QString::fromLatin1(cvn::kEulaVersionKey), text))
    qCWarning(lcEula) << "the accepted agreement version could not be stored";
}
