// The app's client of the "corvane" service: one method per remote operation, each taking
// the operation's own arguments, typed. Each call is signed, sent with the device
// identifier and the operation's client type, and its reply handed to the handler of the
// screen that owns the operation.
#pragma once

#include "net/amf/amf_value.h"
#include "net/client/call_arguments.h"
#include "net/client/remoting_transport.h"
#include "net/client/reply_routes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cvn::net {
class RemotingTransport;

// What one call put on the wire, for observers such as the test driver.
struct SentCall {
  QString operation;
  std::vector<amf::Value> arguments; // own arguments, then device_id, app_type, hash
  QString device_id;
  QString app_type;
  QString hash;
};
} // namespace cvn::net

class cvn_amfphp : public QObject {
  Q_OBJECT
public:
  // `device_id` is asked at the moment of every call.
  cvn_amfphp(cvn::net::RemotingTransport &transport, const QString &signing_constant,
             std::function<QString()> device_id, QObject *parent = nullptr);
  ~cvn_amfphp() override;

  // Where replies go from now on; start-up binds them before the first call.
  void route_replies_to(const cvn::net::ReplyRoutes &routes) { routes_.emplace(routes); }

  // The request hash of a canonical text (also signs the image transfers' query strings).
  QString generate_hash(const QString &canonical) const;

  using RemoteId = cvn::net::RemoteId;

  void get_eula();
  void get_security_questions();
  void register_(const QString &name, const QString &email, const QString &password);
  void submit_email_verification(const RemoteId &user_id, const QString &verification_code);
  void send_verification_email(const RemoteId &user_id);
  void save_security_answers(const RemoteId &user_id, const RemoteId &q1, const QString &a1,
                             const RemoteId &q2, const QString &a2, const RemoteId &q3,
                             const QString &a3);
  void login(const QString &username, const QString &password);
  void update_password(const QString &email, const QString &password, const QString &new_password);
  void submit_security_answers(const RemoteId &user_id, const RemoteId &question1_id,
                               const RemoteId &question2_id, const QString &answer1,
                               const QString &answer2);
  void logout(const RemoteId &user_id);
  void save_personal(const cvn::net::PersonalFields &fields, const RemoteId &user_id);
  void save_medical_history(const QString &medications, const QString &surgeries,
                            const QString &other, const QString &treating_providers,
                            const RemoteId &user_id);
  void save_certification(const cvn::net::CertificationFields &fields, const RemoteId &user_id);
  // `answers`: the answer codes of the questions; `answer_details`: their explanations.
  // `finished` runs once the call has ended (result, fault or failure).
  void save_qa_data(const RemoteId &user_id, const QList<int> &answers,
                    const QStringList &answer_details, int insulin_used,
                    std::function<void()> finished = {});
  void get_clearance_letters(const RemoteId &category_id);
  void send_clearance_letter(const QString &user_email, const RemoteId &product_id);
  void email_form_link(const RemoteId &user_id, const QString &user_email);
  void share_with_cme(const RemoteId &user_id, const QString &ssn_last_four);
  void share_with_mc(const RemoteId &user_id, const QString &ssn_last_four);
  void get_cme_list(double lat, double lng, int page);
  void get_lat_long(const QString &city, const QString &state);

signals:
  void call_sent(const cvn::net::SentCall &call);

private:
  // Hands a result to its owner's handler; null for the replies that go no further.
  using Route = void (*)(const cvn::net::ReplyRoutes &, const amf::Value &);

  // `finished`, when given, runs once the call has ended, whatever its outcome.
  void send(const char *operation, std::vector<amf::Value> own, Route route,
            std::function<void()> finished = {});
  void deliver(Route route, const amf::Value &reply);
  void onFault();
  // A refused field of a saved form goes to the notice line.
  void refused_field(const amf::Value &fault);
  // A call that got no reply: the busy indicator goes, and the driver hears why when it is
  // the connection's doing.
  void failed(const cvn::net::CallFailure &failure);

  cvn::net::RemotingTransport &transport_;
  QByteArray signing_constant_;
  std::function<QString()> device_id_;
  std::optional<cvn::net::ReplyRoutes> routes_;
};
