// One AMF remoting connection to the gateway: each call is an HTTPS POST of one packet.
#pragma once

#include "net/amf/amf_value.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace cvn::net {

// Sends calls asynchronously on the UI thread; several may be in flight. A reply goes to
// the call's result or fault function; transport failures, and calls whose arguments
// cannot be encoded, are reported as status events, certificate failures as security
// errors.
class RemotingConnection : public QObject {
  Q_OBJECT
public:
  using ResultFn = std::function<void(const amf::Value &)>;

  RemotingConnection(QNetworkAccessManager &network, QUrl gateway, QObject *parent = nullptr);

  // The request packet of a call: `target` is "service.operation", `arguments` go out
  // as its argument array. When the packet cannot be encoded (a text or list longer
  // than AMF can carry) there is none: the failure is reported as a status event
  // "NetConnection.Call.Failed", after the caller returns as a transport failure would be.
  std::optional<QByteArray> request(const QString &target, std::vector<amf::Value> arguments);
  // Posts a packet from request(); the reply goes to one of the functions.
  void post(const QByteArray &packet, ResultFn on_result, ResultFn on_fault);
  // request() then post(); false when nothing was sent.
  bool call(const QString &target, std::vector<amf::Value> arguments, ResultFn on_result,
            ResultFn on_fault);

  static constexpr int kTransferTimeoutMs = 30000;
  static constexpr qint64 kMaxReplyBytes = 8 << 20;

signals:
  void status(const QString &code, const QString &description);
  void security_error(const QString &description);

private:
  void finished(QNetworkReply *reply, const ResultFn &on_result, const ResultFn &on_fault);

  QNetworkAccessManager &network_;
  QUrl gateway_;
  quint64 next_response_ = 1;
};

} // namespace cvn::net
