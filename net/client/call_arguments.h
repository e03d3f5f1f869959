// Typed arguments of the gateway's operations.
#pragma once

#include "net/amf/amf_value.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace cvn::net {

// An identifier the service hands out (a user, a security question, a letter): kept as it
// came, whole number or text, and sent back the same way.
class RemoteId {
public:
  RemoteId() = default; // sent as null
  RemoteId(std::int32_t id) : value_(id) {}
  explicit RemoteId(const QString &id) : value_(id.toStdString()) {}

  // A whole number or a text of a reply; nothing for any other kind of value (a fraction,
  // a number beyond 2^53, null).
  static std::optional<RemoteId> from_reply(const amf::Value &value);

  const amf::Value &value() const { return value_; }
  bool is_null() const { return value_.is_null_or_undefined(); }
  // The id as text ("42"), empty when null.
  QString text() const;
  bool operator==(const RemoteId &) const = default;

private:
  amf::Value value_ = amf::Value(amf::Null{});
};

// The fields of save_personal before the user id, in wire order.
struct PersonalFields {
  QString first_name, middle_initial, last_name, address, city, state, zip, phone, gender, dob,
      license, issuing_state, clp_cdl, certificate_2years;
};

// The fields of save_certification before the user id, in wire order.
struct CertificationFields {
  QString last_exam_day, last_exam_month, last_exam_year, expiration_day, expiration_month,
      expiration_year, examiner_name, examiner_address, examiner_city, examiner_state, examiner_zip,
      examiner_phone;
};

} // namespace cvn::net
