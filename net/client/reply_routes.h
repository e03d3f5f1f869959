// Where the gateway hands each reply: one small interface per owning screen, holding the
// handlers that the operation catalogue names. Start-up binds every route at once, so a
// missing one does not compile.
#pragma once

#include "net/amf/amf_value.h"

#include <QString>

namespace cvn::net {

class EulaReplies {
public:
  virtual void handle_get_eula(const amf::Value &reply) = 0;

protected:
  ~EulaReplies() = default;
};

class RegisterReplies {
public:
  virtual void handle_security_questions(const amf::Value &reply) = 0;
  virtual void handle_register(const amf::Value &reply) = 0;
  virtual void handle_email_verification(const amf::Value &reply) = 0;
  virtual void handle_send_verification_email() = 0;
  virtual void handle_security_saved() = 0;

protected:
  ~RegisterReplies() = default;
};

class AuthenticationReplies {
public:
  virtual void handle_login(const amf::Value &reply) = 0;
  virtual void handle_update_password(const amf::Value &reply) = 0;
  virtual void handle_submit_security_answers(const amf::Value &reply) = 0;

protected:
  ~AuthenticationReplies() = default;
};

class PersonalReplies {
public:
  virtual void handle_save_personal(const amf::Value &reply) = 0;

protected:
  ~PersonalReplies() = default;
};

class MedicalHistoryReplies {
public:
  virtual void handle_save_medical_history(const amf::Value &reply) = 0;

protected:
  ~MedicalHistoryReplies() = default;
};

class CertificationReplies {
public:
  virtual void handle_save_certification(const amf::Value &reply) = 0;

protected:
  ~CertificationReplies() = default;
};

class ClearanceReplies {
public:
  virtual void handle_get_clearance_letters(const amf::Value &reply) = 0;

protected:
  ~ClearanceReplies() = default;
};

// The access code of a share, for the examiner or the motor carrier.
class ShareReplies {
public:
  virtual void handle_show(const amf::Value &reply) = 0;

protected:
  ~ShareReplies() = default;
};

class FindCmeReplies {
public:
  virtual void handle_get_cme_list(const amf::Value &reply) = 0;
  virtual void handle_get_lat_long(const amf::Value &reply) = 0;

protected:
  ~FindCmeReplies() = default;
};

// What a fault or a failed call does: the busy indicator goes away, nothing else.
class FailureReplies {
public:
  virtual void hide() = 0;

protected:
  ~FailureReplies() = default;
};

// What the driver is told about the connection itself, besides what each screen does with
// its own replies.
class ConnectionNotices {
public:
  // The service's certificate was refused: `reason` goes to the log, not to the screen.
  virtual void secure_connection_refused(const QString &reason) = 0;
  // A call got no reply: no connection, or none within its deadline.
  virtual void service_unreachable() = 0;
  // The service answered a call (a result or a fault): the connection works again.
  virtual void service_answered() = 0;
  // The service refused a value the driver typed (the fault invalid_field): `field` is the
  // argument's name, `reason` the service's text ("dob is not a real date").
  virtual void field_refused(const QString &field, const QString &reason) = 0;

protected:
  ~ConnectionNotices() = default;
};

struct ReplyRoutes {
  EulaReplies &eula;
  RegisterReplies &registration;
  AuthenticationReplies &authentication;
  PersonalReplies &personal;
  MedicalHistoryReplies &medical_history;
  CertificationReplies &certification;
  ClearanceReplies &clearance;
  ShareReplies &send_to_cme;
  ShareReplies &send_to_mc;
  FindCmeReplies &find_cme;
  FailureReplies &loading;
  ConnectionNotices &notices;
};

} // namespace cvn::net
