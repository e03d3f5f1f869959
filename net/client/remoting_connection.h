// One AMF remoting connection to the gateway: each call is an HTTPS POST of one packet.
#pragma once

#include "net/amf/amf_value.h"
#include "net/client/remoting_transport.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace cvn::net {

// Sends calls asynchronously on the UI thread; several may be in flight. A reply goes to
// the call's result or fault function; a call that gets no readable reply ends in its
// failure function, and is also reported as a status event (transport, or arguments the
// format cannot carry) or a security error (certificate).
class RemotingConnection : public QObject, public RemotingTransport {
  Q_OBJECT
public:
  // Calls to an address that is not https send nothing and fail. Each call's whole
  // transfer, from sending to the last byte of the reply, ends by `deadline_ms`.
  RemotingConnection(QNetworkAccessManager &network, QUrl gateway,
                     int deadline_ms = kCallDeadlineMs, QObject *parent = nullptr);

  // A call whose packet cannot be encoded (a text or list longer than AMF can carry) sends
  // nothing and fails after the caller returns, as a failed transfer would.
  void call(const QString &target, std::vector<amf::Value> arguments,
            CallHandlers handlers) override;

  static constexpr int kCallDeadlineMs = 30000;
  static constexpr qint64 kMaxReplyBytes = 8 << 20;

signals:
  void status(const QString &code, const QString &description);
  void security_error(const QString &description);

private:
  // The request packet of a call; none when it cannot be encoded, with the reason.
  std::optional<QByteArray> encode(const QString &target, std::vector<amf::Value> arguments,
                                   QString *why);
  void post(const QByteArray &packet, CallHandlers handlers);
  // Runs the failure handler after the caller returns, as a failed transfer would.
  void fail_later(CallFailure failure, CallHandlers handlers);
  void finished(QNetworkReply *reply, const CallHandlers &handlers);

  QNetworkAccessManager &network_;
  QUrl gateway_;
  int deadline_ms_;
  quint64 next_response_ = 1;
};

} // namespace cvn::net
