// The image transfers over HTTPS on the app's network access manager, which trusts what the
// remoting connection trusts (the process-wide TLS configuration set at start-up).
#pragma once

#include "net/client/image_transfers.h"

#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

namespace cvn::net {

// Nothing is retried. A transfer ends as failed when no byte moves for `stall_ms` (the
// remoting connection's limit); a slow one that keeps moving is let run, since a page
// photo over a weak cell link can take longer than a remote call. Addresses that are not
// valid https URLs send nothing and fail after the caller returns.
class HttpsImageTransfers : public QObject, public ImageTransfers {
  Q_OBJECT
public:
  explicit HttpsImageTransfers(QNetworkAccessManager &network, int stall_ms = kStallMs,
                               QObject *parent = nullptr);

  void store(const QUrl &address, QByteArray png, ImageStoreHandlers handlers) override;
  void fetch(const QUrl &address, ImageFetchHandlers handlers) override;

  static constexpr int kStallMs = 30000;
  // A fetched body larger than this is not a signature or a page photo: the fetch fails.
  static constexpr qint64 kMaxImageBytes = 16 << 20;

private:
  // Why the address may not be used, or an empty text.
  static QString refused(const QUrl &address);
  void fail_later(std::function<void(const QString &)> failed, QString reason);
  QNetworkReply *watch(QNetworkReply *reply);
  // The failure of a finished reply that got no usable answer, or an empty text.
  static QString transport_failure(QNetworkReply &reply);

  QNetworkAccessManager &network_;
  int stall_ms_;
};

} // namespace cvn::net
