#include "cvn_amfphp.h"

#include "app/global.h"
#include "net/client/remoting_connection.h"
#include "net/protocol/catalogue.h"
#include "net/protocol/signing.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcGateway, "corvane.gateway")

using cvn::net::SentCall;

namespace {
std::vector<amf::Value> values_of(const QVariantList &list) {
  std::vector<amf::Value> out;
  out.reserve(static_cast<std::size_t>(list.size()));
  for (const QVariant &v : list)
    out.push_back(cvn::net::to_amf(v));
  return out;
}
amf::Value text(const QString &s) {
  return amf::Value(s.toStdString());
}
amf::Value val(const QVariant &v) {
  return cvn::net::to_amf(v);
}
} // namespace

cvn_amfphp::cvn_amfphp(QNetworkAccessManager &network, const QString &gateway_url,
                       const QString &signing_constant, QObject *parent)
    : QObject(parent),
      connection_(std::make_unique<cvn::net::RemotingConnection>(network, QUrl(gateway_url))),
      signing_constant_(signing_constant.toUtf8()) {
  // Status events and security errors of the connection only take the busy indicator away.
  connect(connection_.get(), &cvn::net::RemotingConnection::status, this, &cvn_amfphp::onFault);
  connect(connection_.get(), &cvn::net::RemotingConnection::security_error, this,
          &cvn_amfphp::onFault);
}

cvn_amfphp::~cvn_amfphp() = default;

QString cvn_amfphp::generate_hash(const QString &canonical) const {
  const QByteArray utf8 = canonical.toUtf8();
  return QString::fromLatin1(cvn::protocol::generate_hash(
      std::string_view(signing_constant_.constData(), std::size_t(signing_constant_.size())),
      std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

void cvn_amfphp::send(const char *operation, std::vector<amf::Value> own, Route route) {
  const cvn::protocol::Operation *op = cvn::protocol::find_operation(operation);
  Q_ASSERT(op && op->keys.size() == own.size());
  const QString device_id = cvn::Global::getInstance().get(QStringLiteral("device_id")).toString();
  // Hashed as bytes: a round trip through QString would alter text that is not valid UTF-8.
  const std::string canonical = cvn::protocol::canonical_text_of(*op, own, device_id.toStdString());
  const QString hash = QString::fromLatin1(cvn::protocol::generate_hash(
      std::string_view(signing_constant_.constData(), std::size_t(signing_constant_.size())),
      canonical));
  const QString app_type =
      QString::fromLatin1(op->client_type.data(), qsizetype(op->client_type.size()));

  std::vector<amf::Value> args = std::move(own);
  args.push_back(text(device_id));
  args.push_back(text(app_type));
  args.push_back(text(hash));
  SentCall sent{QString::fromLatin1(operation), args, device_id, app_type, hash};

  // A call that cannot be encoded sends nothing; the connection reports it as a failed
  // call (onFault).
  const std::optional<QByteArray> packet = connection_->request(
      QStringLiteral("corvane.%1").arg(QString::fromLatin1(operation)), std::move(args));
  if (!packet) return;
  emit call_sent(sent);
  connection_->post(
      *packet, [this, route](const amf::Value &reply) { deliver(route, reply); },
      [this](const amf::Value &) { onFault(); });
}

void cvn_amfphp::deliver(const Route &route, const amf::Value &reply) {
  if (route.pass == Pass::Nowhere) return;
  QObject *owner =
      cvn::Global::getInstance().object<QObject>(QString::fromLatin1(route.controller_key));
  const bool ok =
      owner && (route.pass == Pass::WithReply
                    ? QMetaObject::invokeMethod(owner, route.handler, Q_ARG(amf::Value, reply))
                    : QMetaObject::invokeMethod(owner, route.handler));
  if (!ok) qCWarning(lcGateway) << "no handler" << route.handler << "on" << route.controller_key;
}

void cvn_amfphp::onFault() {
  if (QObject *loading = cvn::Global::getInstance().object<QObject>(QStringLiteral("loading")))
    QMetaObject::invokeMethod(loading, "hide");
}

// --- the operations, in catalogue order ---

void cvn_amfphp::get_eula() {
  send("get_eula", {}, {"eula", "handle_get_eula", Pass::WithReply});
}

void cvn_amfphp::get_security_questions() {
  send("get_security_questions", {}, {"register", "handle_security_questions", Pass::WithReply});
}

void cvn_amfphp::register_(const QString &name, const QString &email, const QString &password) {
  send("register", {text(name), text(email), text(password)},
       {"register", "handle_register", Pass::WithReply});
}

void cvn_amfphp::submit_email_verification(const QVariant &user_id, const QString &code) {
  send("submit_email_verification", {val(user_id), text(code)},
       {"register", "handle_email_verification", Pass::WithReply});
}

void cvn_amfphp::send_verification_email(const QVariant &user_id) {
  send("send_verification_email", {val(user_id)},
       {"register", "handle_send_verification_email", Pass::WithoutReply});
}

void cvn_amfphp::save_security_answers(const QVariant &user_id, const QVariant &q1,
                                       const QString &a1, const QVariant &q2, const QString &a2,
                                       const QVariant &q3, const QString &a3) {
  send("save_security_answers",
       {val(user_id), val(q1), text(a1), val(q2), text(a2), val(q3), text(a3)},
       {"register", "handle_security_saved", Pass::WithoutReply});
}

void cvn_amfphp::login(const QString &username, const QString &password) {
  send("login", {text(username), text(password)},
       {"authentication", "handle_login", Pass::WithReply});
}

void cvn_amfphp::update_password(const QString &email, const QString &password,
                                 const QString &new_password) {
  send("update_password", {text(email), text(password), text(new_password)},
       {"authentication", "handle_update_password", Pass::WithReply});
}

void cvn_amfphp::submit_security_answers(const QVariant &user_id, const QVariant &question1_id,
                                         const QVariant &question2_id, const QString &answer1,
                                         const QString &answer2) {
  send("submit_security_answers",
       {val(user_id), val(question1_id), val(question2_id), text(answer1), text(answer2)},
       {"authentication", "handle_submit_security_answers", Pass::WithReply});
}

void cvn_amfphp::logout(const QVariant &user_id) {
  send("logout", {val(user_id)}, {"authentication", "", Pass::Nowhere});
}

void cvn_amfphp::save_personal(const QVariantList &fields, const QVariant &user_id) {
  std::vector<amf::Value> own = values_of(fields);
  own.push_back(val(user_id));
  send("save_personal", std::move(own), {"personal", "handle_save_personal", Pass::WithReply});
}

void cvn_amfphp::save_medical_history(const QString &medications, const QString &surgeries,
                                      const QString &other, const QString &treating_providers,
                                      const QVariant &user_id) {
  send("save_medical_history",
       {text(medications), text(surgeries), text(other), text(treating_providers), val(user_id)},
       {"medical_history", "handle_save_medical_history", Pass::WithReply});
}

void cvn_amfphp::save_certification(const QVariantList &fields, const QVariant &user_id) {
  std::vector<amf::Value> own = values_of(fields);
  own.push_back(val(user_id));
  send("save_certification", std::move(own),
       {"certification", "handle_save_certification", Pass::WithReply});
}

void cvn_amfphp::save_qa_data(const QVariant &user_id, const QVariantList &answers,
                              const QStringList &answer_details, const QVariant &insulin_used) {
  send("save_qa_data",
       {val(user_id), val(answers), val(QVariant(answer_details)), val(insulin_used)},
       {"pass_qa_new", "", Pass::Nowhere});
}

void cvn_amfphp::get_clearance_letters(const QVariant &category_id) {
  send("get_clearance_letters", {val(category_id)},
       {"clearance", "handle_get_clearance_letters", Pass::WithReply});
}

void cvn_amfphp::send_clearance_letter(const QString &user_email, const QVariant &product_id) {
  send("send_clearance_letter", {text(user_email), val(product_id)},
       {"clearance", "", Pass::Nowhere});
}

void cvn_amfphp::email_form_link(const QVariant &user_id, const QString &user_email) {
  send("email_form_link", {val(user_id), text(user_email)}, {"get_form", "", Pass::Nowhere});
}

void cvn_amfphp::share_with_cme(const QVariant &user_id, const QString &ssn_last_four) {
  send("share_with_cme", {val(user_id), text(ssn_last_four)},
       {"send_to_cme", "handle_show", Pass::WithReply});
}

void cvn_amfphp::share_with_mc(const QVariant &user_id, const QString &ssn_last_four) {
  send("share_with_mc", {val(user_id), text(ssn_last_four)},
       {"send_to_mc", "handle_show", Pass::WithReply});
}

void cvn_amfphp::get_cme_list(const QVariant &lat, const QVariant &lng, const QVariant &page) {
  send("get_cme_list", {val(lat), val(lng), val(page)},
       {"find_cme", "handle_get_cme_list", Pass::WithReply});
}

void cvn_amfphp::get_lat_long(const QString &city, const QString &state) {
  send("get_lat_long", {text(city), text(state)},
       {"find_cme", "handle_get_lat_long", Pass::WithReply});
}
