/*
 * Stands between the app and the store and filters purchase reports on their way through.
 * Subscribing wraps the purchase listener, set-up supplies the key, and later reports are checked
 * against both the key and the orders already seen. Until a key has been read, a purchase reported
 * as bought comes out as unverified. The orders seen are kept in memory, for the life of this
 * object.
 */
#include "platform/verified_billing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBilling, "corvane.billing")

namespace cvn::platform {

void VerifiedBilling::subscribe(BillingEvents events) {
  // Everything passes as the store raised it but the purchases, which are checked first.
  auto updated = std::move(events.purchases_updated);
  if (updated)
    events.purchases_updated =
        [this, updated = std::move(updated)](const std::vector<Purchase> &purchases) {
          updated(checked(purchases));
        };
  // The wrapped listener captures this, which is why the destructor has to take the listeners back
  // from the store.
  store_.subscribe(std::move(events));
  subscribed_ = true;
}

void VerifiedBilling::start_set_up(const QString &store_public_key) {
  QString why;
  // The key is in place before the store starts, so a purchase reported during set-up can already
  // be checked.
  key_ = StorePublicKey::from_base64(store_public_key, &why);
  if (!key_) qCWarning(lcBilling, "%s: no purchase can be accepted", qPrintable(why));
  store_.start_set_up(store_public_key);
}

std::vector<Purchase> VerifiedBilling::checked(const std::vector<Purchase> &purchases) {
  std::vector<Purchase> out;
  out.reserve(purchases.size());
  for (Purchase p : purchases) {
    if (p.state == TransactionState::Purchased) {
      const QString order = proven_order(p);
      if (order.isEmpty()) {
        // The record itself is never logged: it identifies the buyer's order.
        qCWarning(lcBilling, "a purchase of %s is not signed by the store: not accepted",
                  qPrintable(p.product_id));
        p.state = TransactionState::Unverified;
      } else if (delivered_orders_.contains(order)) {
        continue;
      } else {
        delivered_orders_.insert(order);
      }
    }
    out.push_back(std::move(p));
  }
  return out;
}

QString VerifiedBilling::proven_order(const Purchase &purchase) const {
  const QByteArray data = purchase.signed_data.toUtf8();
  if (!key_ || !key_->verifies(data, purchase.signature)) return {};
  // A genuine record of one letter must not buy another.
  const QJsonDocument record = QJsonDocument::fromJson(data);
  if (!record.isObject() || purchase.product_id.isEmpty() ||
      record.object().value(QStringLiteral("product_id")).toString() != purchase.product_id)
    return {};
  // A missing order_id, or one that is not text, gives an empty string, which the caller treats as
  // unproven.
  return record.object().value(QStringLiteral("order_id")).toString();
}

} // namespace cvn::platform
