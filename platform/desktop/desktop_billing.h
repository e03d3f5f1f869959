// The desktop's stand-in for the app store's billing: a desktop has no store of its own,
// so the stand-in sells from a fixed list of products and buys from the small store of the
// local service, which signs each purchase record as a real store would (the format is at
// the top of desktop_billing.cpp). Its events arrive from the event loop, never from
// inside the call that caused them.
#pragma once

#include "platform/billing.h"

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace cvn::platform {

class DesktopBilling final : public QObject, public Billing {
  Q_OBJECT
public:
  // The path of the local service's store endpoint, under the website host.
  static constexpr const char *kPurchasePath = "/store/purchase/";

  // Sells `products` (store product ids). Purchases are posted to `website_host` through
  // `network` (borrowed); with no network, or no host, nothing can be bought.
  DesktopBilling(QStringList products, QNetworkAccessManager *network, QString website_host,
                 QObject *parent = nullptr);

  void initialise() override {}
  bool supported() const override { return true; }
  void subscribe(BillingEvents events) override { events_ = std::move(events); }
  // Succeeds when the key reads as the store's RSA public key.
  void start_set_up(const QString &store_public_key) override;
  void query_products(const QStringList &product_ids, const QStringList &subscription_ids) override;
  bool purchase(const PurchaseRequest &request) override;

  bool is_set_up() const { return set_up_; }

private:
  // Posts the purchase to the local service's store; its answer becomes purchases_updated
  // or purchase_failed.
  void post_purchase_to_local_store(const PurchaseRequest &request);
  void purchase_answered(QNetworkReply *reply, const QString &product_id);
  // Runs `fn` from the event loop.
  void later(std::function<void()> fn);

  QStringList products_;
  QNetworkAccessManager *network_;
  QString website_host_;
  BillingEvents events_;
  bool set_up_ = false;
};

} // namespace cvn::platform
