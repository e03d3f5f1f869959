// The user record: the last login reply (a refused login keeps its `user` part), replaced
// by every login and by the replies of the form saves. Every screen reads its fields by
// name; a field the service left out reads as absent.
#pragma once

#include "net/amf/amf_value.h"
#include "net/client/call_arguments.h"

#include <QObject>
#include <QString>
#include <optional>

namespace cvn {

class UserRecord : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // None before the first login reply, or after a refusal without a `user` part.
  const std::optional<amf::Value> &value() const { return value_; }
  bool has_value() const { return value_.has_value(); }
  void replace(std::optional<amf::Value> record) { value_ = std::move(record); }
  // A form save's reply becomes the record; the screens that show a summary of it (the
  // dashboard) hear of it.
  void replace_with_saved(const amf::Value &reply);

  // The field itself; null when absent (or when there is no record).
  const amf::Value *member(const char *field) const;
  // The field as text: texts as they are, whole numbers in decimal; empty when absent or of
  // another kind.
  QString text(const char *field) const;
  bool present(const char *field) const { return member(field) != nullptr; }
  // The record's user_id as the service sent it; null when it has none.
  net::RemoteId user_id() const;

signals:
  void saved();

private:
  std::optional<amf::Value> value_;
};

} // namespace cvn
