/*
 * Turns typed method calls into signed remote calls and passes the answers to the screens that own
 * them. An operation method lists its arguments in wire order and gives send() a route, or null;
 * send() checks the list against the catalogue, hashes it with the device identifier, appends
 * three trailing values and hands the call to the transport. A result goes through deliver() to
 * the route, a fault through onFault() and refused_field(), and a call without a reply to
 * failed(). These paths share routes_, which is empty until route_replies_to() runs, so they test
 * it before use.
 */
#include "cvn_amfphp.h"

#include "net/client/amf_qt.h"
#include "net/client/remoting_transport.h"
#include "net/protocol/catalogue.h"
#include "net/protocol/signing.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGateway, "corvane.gateway")

using cvn::net::ReplyRoutes;
using cvn::net::SentCall;
using RemoteId = cvn::net::RemoteId;

namespace {
amf::Value text(const QString &s) {
  return amf::Value(s.toStdString());
}
// A default RemoteId becomes an AMF null and still takes its place in the list, so the count that
// send() checks does not change.
amf::Value id(const RemoteId &i) {
  return i.value();
}

// Builds a dense AMF array in the order of the items: the codes 1, 0, 2 become three AMF integers,
// a QStringList becomes texts, and an empty list becomes an empty array rather than null.
template <class Codes> amf::Value list_of(const Codes &items) {
  amf::Array a;
  a.dense.reserve(std::size_t(items.size()));
  for (const auto &item : items) {
    // The loop variable is a const reference, so decay strips it down to the plain type before the
    // comparison. The test has to be constexpr: with an ordinary if, both branches would have to
    // compile for both item types.
    if constexpr (std::is_same_v<std::decay_t<decltype(item)>, QString>)
      a.dense.push_back(text(item));
    else
      a.dense.push_back(amf::integer(item));
  }
  return amf::Value(std::move(a));
}

} // namespace

// The transport is held by reference and must outlive this object. The signing constant is turned
// into UTF-8 once here, since the hash works on bytes.
cvn_amfphp::cvn_amfphp(cvn::net::RemotingTransport &transport, const QString &signing_constant,
                       std::function<QString()> device_id, QObject *parent)
    : QObject(parent), transport_(transport), signing_constant_(signing_constant.toUtf8()),
      device_id_(std::move(device_id)) {}

cvn_amfphp::~cvn_amfphp() = default;

// Uses the same key bytes and hash function as send(), so both kinds of signature agree for equal
// text. The UTF-8 copy is a named local because the view passed on only borrows its bytes.
QString cvn_amfphp::generate_hash(const QString &canonical) const {
  const QByteArray utf8 = canonical.toUtf8();
  return QString::fromLatin1(cvn::protocol::generate_hash(
      std::string_view(signing_constant_.constData(), std::size_t(signing_constant_.size())),
      std::string_view(utf8.constData(), std::size_t(utf8.size()))));
}

void cvn_amfphp::send(const char *operation, std::vector<amf::Value> own, Route route,
                      std::function<void()> finished) {
  // Every operation method names a catalogue operation and passes its keys' values in
  // order; the gateway's tests hold each method to the catalogue. Should the two ever part,
  // nothing unsigned or misnumbered goes out: the call ends as failed.
  const cvn::protocol::Operation *found = cvn::protocol::find_operation(operation);
  // Compares only the number of values, not their order or meaning: login passes two, so its entry
  // must list two keys. Two swapped arguments of the same type would pass this test.
  if (!found || found->keys.size() != own.size()) {
    qCCritical(lcGateway) << "not sent:" << operation << "does not match the catalogue";
    // On this path onFault() and finished run before send() returns, while the caller is still
    // inside its operation method.
    onFault();
    if (finished) finished();
    return;
  }
  const cvn::protocol::Operation &op = *found;
  // Asked once per call, so that the hash, the argument list and the SentCall report carry the
  // same identifier. Without a device_id_ function it is an empty text, which is still sent.
  const QString device_id = device_id_ ? device_id_() : QString();
  // Hashed as bytes: a round trip through QString would alter text that is not valid UTF-8.
  const std::string canonical = cvn::protocol::canonical_text_of(op, own, device_id.toStdString());
  const QString hash = QString::fromLatin1(cvn::protocol::generate_hash(
      std::string_view(signing_constant_.constData(), std::size_t(signing_constant_.size())),
      canonical));
  // The client type is converted with its explicit length, so it need not end in a null character.
  const QString app_type =
      QString::fromLatin1(op.client_type.data(), qsizetype(op.client_type.size()));

  // The list may be moved from only now, after the canonical text has been built from it.
  std::vector<amf::Value> args = std::move(own);
  // The order of these three is part of the wire format, and FakeRemoting::Sent reads them by
  // position from the end. A login thus carries five values: username, password, device
  // identifier, client type, hash.
  args.push_back(text(device_id));
  args.push_back(text(app_type));
  args.push_back(text(hash));
  // Copies the arguments for the observers before they are moved into the transport call below.
  SentCall sent{QString::fromLatin1(operation), args, device_id, app_type, hash};

  // A call that cannot be encoded sends nothing and ends as failed; only what goes out is
  // reported to observers, just before it goes.
  transport_.call(QStringLiteral("corvane.%1").arg(QString::fromLatin1(operation)), std::move(args),
                  {.result =
                       [this, route, finished](const amf::Value &reply) {
                         // A fault reports this too, because a refusal also shows that the service
                         // can be reached; failed() does not. The notice comes before the screen's
                         // handler, and finished comes after it.
                         if (routes_) routes_->notices.service_answered();
                         deliver(route, reply);
                         if (finished) finished();
                       },
                   .fault =
                       [this, finished](const amf::Value &fault) {
                         if (routes_) routes_->notices.service_answered();
                         onFault();
                         refused_field(fault);
                         if (finished) finished();
                       },
                   .failure =
                       [this, finished](const cvn::net::CallFailure &failure) {
                         failed(failure);
                         if (finished) finished();
                       },
                   .sending = [this, sent = std::move(sent)] { emit call_sent(sent); }});
}

void cvn_amfphp::deliver(Route route, const amf::Value &reply) {
  // Tested before routes_, so an operation that expects no handling does not log a warning when
  // nothing is bound.
  if (!route) return;
  if (!routes_) {
    qCWarning(lcGateway) << "a reply came before its screen was bound; dropped";
    return;
  }
  route(*routes_, reply);
}

// Also serves calls that were never sent or got no reply, not just faults. A result does not come
// through here, so nothing in this class hides the indicator after a success.
void cvn_amfphp::onFault() {
  if (routes_) routes_->loading.hide();
}

void cvn_amfphp::refused_field(const amf::Value &fault) {
  // Reads one member of the fault as text, cut to 200 characters so that a long message from the
  // service cannot flood the notice. A missing member or one that is not a string gives an empty
  // text. The lambda hides the shared helper of the same name, hence the qualified call inside.
  auto text_of = [&fault](const char *name) {
    const amf::Value *v = fault.member(name);
    const std::string *s = v ? v->get<std::string>() : nullptr;
    return s ? cvn::net::text_of(*s).left(200) : QString();
  };
  // Other fault codes end here without a notice; for them onFault() has already hidden the
  // indicator.
  if (!routes_ || text_of("faultCode") != QLatin1String("invalid_field")) return;
  routes_->notices.field_refused(text_of("faultDetail"), text_of("faultString"));
}

void cvn_amfphp::failed(const cvn::net::CallFailure &failure) {
  onFault();
  if (!routes_) return;
  using Kind = cvn::net::CallFailure::Kind;
  // Certificate trouble gets its own notice with the reason, while a lost connection and a passed
  // deadline share one. A kind added later without a case would hide the indicator and say
  // nothing.
  switch (failure.kind) {
  case Kind::Certificate:
    routes_->notices.secure_connection_refused(failure.reason);
    break;
  case Kind::Transport:
  case Kind::Deadline:
    routes_->notices.service_unreachable();
    break;
  case Kind::Insecure:
  case Kind::Encoding:
    break; // nothing was sent: not a matter of the connection
  }
}

// --- the operations, in catalogue order ---

void cvn_amfphp::get_eula() {
  send("get_eula", {},
       [](const ReplyRoutes &r, const amf::Value &v) { r.eula.handle_get_eula(v); });
}

void cvn_amfphp::get_security_questions() {
  send("get_security_questions", {}, [](const ReplyRoutes &r, const amf::Value &v) {
    r.registration.handle_security_questions(v);
  });
}

// The trailing underscore is there because register is a C++ keyword; the name on the wire has
// none.
void cvn_amfphp::register_(const QString &name, const QString &email, const QString &password) {
  send("register", {text(name), text(email), text(password)},
       [](const ReplyRoutes &r, const amf::Value &v) { r.registration.handle_register(v); });
}

void cvn_amfphp::submit_email_verification(const RemoteId &user_id, const QString &code) {
  send("submit_email_verification", {id(user_id), text(code)},
       [](const ReplyRoutes &r, const amf::Value &v) {
         r.registration.handle_email_verification(v);
       });
}

void cvn_amfphp::send_verification_email(const RemoteId &user_id) {
  // The reply's content is dropped: the handler learns only that a result came.
  send("send_verification_email", {id(user_id)}, [](const ReplyRoutes &r, const amf::Value &) {
    r.registration.handle_send_verification_email();
  });
}

void cvn_amfphp::save_security_answers(const RemoteId &user_id, const RemoteId &q1,
                                       const QString &a1, const RemoteId &q2, const QString &a2,
                                       const RemoteId &q3, const QString &a3) {
  // Each question is followed directly by its answer, seven values in all.
  // submit_security_answers() groups the ids before the answers instead, so the two lists cannot
  // be copied from one another.
  send("save_security_answers", {id(user_id), id(q1), text(a1), id(q2), text(a2), id(q3), text(a3)},
       [](const ReplyRoutes &r, const amf::Value &) { r.registration.handle_security_saved(); });
}

void cvn_amfphp::login(const QString &username, const QString &password) {
  send("login", {text(username), text(password)},
       [](const ReplyRoutes &r, const amf::Value &v) { r.authentication.handle_login(v); });
}

void cvn_amfphp::update_password(const QString &email, const QString &password,
                                 const QString &new_password) {
  send("update_password", {text(email), text(password), text(new_password)},
       [](const ReplyRoutes &r, const amf::Value &v) {
         r.authentication.handle_update_password(v);
       });
}

void cvn_amfphp::submit_security_answers(const RemoteId &user_id, const RemoteId &question1_id,
                                         const RemoteId &question2_id, const QString &answer1,
                                         const QString &answer2) {
  // The wire wants both question ids first, then the answers in the same order, so answer1 must
  // belong to question1_id.
  send("submit_security_answers",
       {id(user_id), id(question1_id), id(question2_id), text(answer1), text(answer2)},
       [](const ReplyRoutes &r, const amf::Value &v) {
         r.authentication.handle_submit_security_answers(v);
       });
}

void cvn_amfphp::logout(const RemoteId &user_id) {
  // With a null route a result is dropped in deliver(), but service_answered() still runs and a
  // fault or failure is handled as for other calls.
  send("logout", {id(user_id)}, nullptr);
}

void cvn_amfphp::save_personal(const cvn::net::PersonalFields &f, const RemoteId &user_id) {
  // Fourteen fields and the user id make fifteen positional values. A field added to
  // PersonalFields has to be added here and in the catalogue at the same position, or send()
  // refuses the call or the values shift.
  send("save_personal",
       {text(f.first_name), text(f.middle_initial), text(f.last_name), text(f.address),
        text(f.city), text(f.state), text(f.zip), text(f.phone), text(f.gender), text(f.dob),
        text(f.license), text(f.issuing_state), text(f.clp_cdl), text(f.certificate_2years),
        id(user_id)},
       [](const ReplyRoutes &r, const amf::Value &v) { r.personal.handle_save_personal(v); });
}

void cvn_amfphp::save_medical_history(const QString &medications, const QString &surgeries,
                                      const QString &other, const QString &treating_providers,
                                      const RemoteId &user_id) {
  send("save_medical_history",
       {text(medications), text(surgeries), text(other), text(treating_providers), id(user_id)},
       [](const ReplyRoutes &r, const amf::Value &v) {
         r.medical_history.handle_save_medical_history(v);
       });
}

void cvn_amfphp::save_certification(const cvn::net::CertificationFields &f,
                                    const RemoteId &user_id) {
  // Twelve fields, then the user id: thirteen values. The dates travel as separate day, month and
  // year texts, in that order.
  send("save_certification",
       {text(f.last_exam_day), text(f.last_exam_month), text(f.last_exam_year),
        text(f.expiration_day), text(f.expiration_month), text(f.expiration_year),
        text(f.examiner_name), text(f.examiner_address), text(f.examiner_city),
        text(f.examiner_state), text(f.examiner_zip), text(f.examiner_phone), id(user_id)},
       [](const ReplyRoutes &r, const amf::Value &v) {
         r.certification.handle_save_certification(v);
       });
}

void cvn_amfphp::save_qa_data(const RemoteId &user_id, const QList<int> &answers,
                              const QStringList &answer_details, int insulin_used,
                              std::function<void()> finished) {
  // Here the user id comes first, unlike in the other saves. No route is given, so finished is how
  // the caller learns of the end; it is not told whether the save succeeded.
  send("save_qa_data",
       {id(user_id), list_of(answers), list_of(answer_details), amf::integer(insulin_used)},
       nullptr, std::move(finished));
}

void cvn_amfphp::get_clearance_letters(const RemoteId &category_id) {
  send("get_clearance_letters", {id(category_id)}, [](const ReplyRoutes &r, const amf::Value &v) {
    r.clearance.handle_get_clearance_letters(v);
  });
}

void cvn_amfphp::send_clearance_letter(const QString &user_email, const RemoteId &product_id) {
  send("send_clearance_letter", {text(user_email), id(product_id)}, nullptr);
}

void cvn_amfphp::email_form_link(const RemoteId &user_id, const QString &user_email) {
  send("email_form_link", {id(user_id), text(user_email)}, nullptr);
}

void cvn_amfphp::share_with_cme(const RemoteId &user_id, const QString &ssn_last_four) {
  send("share_with_cme", {id(user_id), text(ssn_last_four)},
       [](const ReplyRoutes &r, const amf::Value &v) { r.send_to_cme.handle_show(v); });
}

void cvn_amfphp::share_with_mc(const RemoteId &user_id, const QString &ssn_last_four) {
  send("share_with_mc", {id(user_id), text(ssn_last_four)},
       [](const ReplyRoutes &r, const amf::Value &v) { r.send_to_mc.handle_show(v); });
}

void cvn_amfphp::get_cme_list(double lat, double lng, int page) {
  // Coordinates go as AMF doubles to keep their fractions, the page as an AMF integer.
  send("get_cme_list", {amf::number(lat), amf::number(lng), amf::integer(page)},
       [](const ReplyRoutes &r, const amf::Value &v) { r.find_cme.handle_get_cme_list(v); });
}

void cvn_amfphp::get_lat_long(const QString &city, const QString &state) {
  send("get_lat_long", {text(city), text(state)},
       [](const ReplyRoutes &r, const amf::Value &v) { r.find_cme.handle_get_lat_long(v); });
}
