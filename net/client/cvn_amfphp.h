// The app's client of the "corvane" service: one method per remote operation. Each call is
// signed, sent with the device identifier and the operation's client type, and its reply
// handed to the handler of the controller that owns the operation.
#pragma once

#include "net/amf/amf_value.h"
#include "net/client/amf_qt.h"

#include <QObject>
#include <QVariant>
#include <memory>

class QNetworkAccessManager;

namespace cvn::protocol {
struct Operation;
}

namespace cvn::net {
class RemotingConnection;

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
  cvn_amfphp(QNetworkAccessManager &network, const QString &gateway_url,
             const QString &signing_constant, QObject *parent = nullptr);
  ~cvn_amfphp() override;

  // The request hash of a canonical text (also signs the image transfers' query strings).
  QString generate_hash(const QString &canonical) const;

  void get_eula();
  void get_security_questions();
  void register_(const QString &name, const QString &email, const QString &password);
  void submit_email_verification(const QVariant &user_id, const QString &verification_code);
  void send_verification_email(const QVariant &user_id);
  void save_security_answers(const QVariant &user_id, const QVariant &q1, const QString &a1,
                             const QVariant &q2, const QString &a2, const QVariant &q3,
                             const QString &a3);
  void login(const QString &username, const QString &password);
  void update_password(const QString &email, const QString &password, const QString &new_password);
  void submit_security_answers(const QVariant &user_id, const QVariant &question1_id,
                               const QVariant &question2_id, const QString &answer1,
                               const QString &answer2);
  void logout(const QVariant &user_id);
  // Fields in their wire order: first_name ... certificate_2years (14 values).
  void save_personal(const QVariantList &fields, const QVariant &user_id);
  void save_medical_history(const QString &medications, const QString &surgeries,
                            const QString &other, const QString &treating_providers,
                            const QVariant &user_id);
  // Fields in their wire order: last_exam_day ... examiner_phone (12 values).
  void save_certification(const QVariantList &fields, const QVariant &user_id);
  void save_qa_data(const QVariant &user_id, const QVariantList &answers,
                    const QStringList &answer_details, const QVariant &insulin_used);
  void get_clearance_letters(const QVariant &category_id);
  void send_clearance_letter(const QString &user_email, const QVariant &product_id);
  void email_form_link(const QVariant &user_id, const QString &user_email);
  void share_with_cme(const QVariant &user_id, const QString &ssn_last_four);
  void share_with_mc(const QVariant &user_id, const QString &ssn_last_four);
  void get_cme_list(const QVariant &lat, const QVariant &lng, const QVariant &page);
  void get_lat_long(const QString &city, const QString &state);

signals:
  void call_sent(const cvn::net::SentCall &call);

private:
  // How a reply travels on: to a handler with the reply, without it, or nowhere.
  enum class Pass { WithReply, WithoutReply, Nowhere };
  struct Route {
    const char *controller_key;
    const char *handler;
    Pass pass;
  };

  void send(const char *operation, std::vector<amf::Value> own, Route route);
  void deliver(const Route &route, const amf::Value &reply);
  void onFault();

  std::unique_ptr<cvn::net::RemotingConnection> connection_;
  QByteArray signing_constant_;
};
