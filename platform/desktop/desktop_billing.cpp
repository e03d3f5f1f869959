// The local service's store, as the desktop stand-in uses it (net/protocol/store_receipt.h
// has the service's side):
//
//   POST <website host>/store/purchase/
//   Content-Type: application/json
//   {"user_id": 42, "device_id": "<this installation's id>", "product_id": "sleepapnea2"}
//
//   200, Content-Type: application/json
//   {"purchase": "<JSON text>", "signature": "<Base64>"}
//
// `purchase` is the store's record of the purchase, as a JSON text inside the JSON answer:
// {"order_id": "CVN.<hex>", "user_id": 42, "product_id": "sleepapnea2", "purchased_at":
// <Unix seconds>, "state": "purchased"}. `signature` is the Base64 of its RSA signature
// (SHA-256, PKCS#1 v1.5) over the bytes of `purchase` exactly as sent, made with the
// private half of the app's store_public_key setting. The store sells only to a device that
// holds a live session of that user.
//
// Any other status, a connection that fails, or an answer without both texts is a failed
// purchase; a JSON body {"error": "<text>"} says why.
#include "platform/desktop/desktop_billing.h"

#include "platform/store_public_key.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace cvn::platform {

namespace {
const char *kNotAvailable = "The store is not available on this computer";
const char *kNotSold = "This letter is not sold in the store";
} // namespace

DesktopBilling::DesktopBilling(QStringList products, QNetworkAccessManager *network,
                               QString website_host, QObject *parent)
    : QObject(parent), products_(std::move(products)), network_(network),
      website_host_(std::move(website_host)) {}

void DesktopBilling::later(std::function<void()> fn) {
  QTimer::singleShot(0, this, std::move(fn));
}

void DesktopBilling::start_set_up(const QString &store_public_key) {
  QString why;
  set_up_ = StorePublicKey::from_base64(store_public_key, &why).has_value();
  if (set_up_)
    later([this] {
      if (events_.set_up_succeeded) events_.set_up_succeeded();
    });
  else
    later([this, why] {
      if (events_.set_up_failed) events_.set_up_failed(why);
    });
}

void DesktopBilling::query_products(const QStringList &product_ids, const QStringList &) {
  if (!set_up_) {
    later([this] {
      if (events_.products_failed) events_.products_failed(QString::fromLatin1(kNotAvailable));
    });
    return;
  }
  std::vector<StoreProduct> found;
  QStringList unknown;
  for (const QString &id : product_ids) {
    if (products_.contains(id))
      found.push_back({id, id, QStringLiteral("$0.00")}); // the local store charges nothing
    else
      unknown << id;
  }
  later([this, found, unknown] {
    for (const QString &id : unknown)
      if (events_.invalid_product) events_.invalid_product(id);
    if (events_.products_loaded) events_.products_loaded(found);
  });
}

bool DesktopBilling::purchase(const PurchaseRequest &request) {
  if (!set_up_ || !network_ || website_host_.isEmpty()) throw BillingError(kNotAvailable);
  if (!products_.contains(request.product_id) || request.quantity < 1) throw BillingError(kNotSold);
  post_purchase_to_local_store(request);
  return true;
}

void DesktopBilling::post_purchase_to_local_store(const PurchaseRequest &request) {
  QNetworkRequest post(QUrl(website_host_ + QString::fromLatin1(kPurchasePath)));
  post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  bool whole = false;
  const qint64 user_id = request.account_id.toLongLong(&whole);
  const QJsonObject body{{QStringLiteral("user_id"), whole ? QJsonValue(user_id) : QJsonValue()},
                         {QStringLiteral("device_id"), request.device_id},
                         {QStringLiteral("product_id"), request.product_id}};
  QNetworkReply *reply = network_->post(post, QJsonDocument(body).toJson(QJsonDocument::Compact));
  const QString product_id = request.product_id;
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, product_id] { purchase_answered(reply, product_id); });
}

void DesktopBilling::purchase_answered(QNetworkReply *reply, const QString &product_id) {
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
  const QString data = answer.value(QStringLiteral("purchase")).toString();
  const QString signature = answer.value(QStringLiteral("signature")).toString();
  if (reply->error() != QNetworkReply::NoError || status != 200 || data.isEmpty() ||
      signature.isEmpty()) {
    QString why = answer.value(QStringLiteral("error")).toString();
    // No answer at all, or no store at that path: the service runs without one.
    if (why.isEmpty())
      why = status == 0 || status == 404 ? QString::fromLatin1(kNotAvailable)
                                         : QStringLiteral("The store refused the purchase");
    qCInfo(lcBilling, "the local store did not sell %s (status %d)", qPrintable(product_id),
           status);
    if (events_.purchase_failed) events_.purchase_failed(why);
    return;
  }
  if (events_.purchases_updated)
    events_.purchases_updated({{product_id, TransactionState::Purchased, data, signature}});
}

} // namespace cvn::platform
