// The billing service as the app sees it: the store's own, with every purchase it reports
// as bought checked against the store public key first. A purchase whose signature does
// not hold, or whose signed record names another product or no order, reaches the app as
// unverified. An order already reported as bought in this run is not reported again, so a
// store that repeats its report does not deliver the letter twice.
#pragma once

#include "platform/billing.h"
#include "platform/store_public_key.h"

#include <QSet>
#include <optional>

namespace cvn::platform {

class VerifiedBilling final : public Billing {
public:
  // `store` is borrowed and outlives this.
  explicit VerifiedBilling(Billing &store) : store_(store) {}
  // The store may outlive the app that listened to it: it is left with no listeners.
  ~VerifiedBilling() override {
    if (subscribed_) store_.subscribe({});
  }
  VerifiedBilling(const VerifiedBilling &) = delete;
  VerifiedBilling &operator=(const VerifiedBilling &) = delete;

  void initialise() override { store_.initialise(); }
  bool supported() const override { return store_.supported(); }
  void subscribe(BillingEvents events) override;
  // Keeps the key for the checks (a key that does not read vouches for no purchase), then
  // hands it on.
  void start_set_up(const QString &store_public_key) override;
  void query_products(const QStringList &product_ids,
                      const QStringList &subscription_ids) override {
    store_.query_products(product_ids, subscription_ids);
  }
  bool purchase(const PurchaseRequest &request) override { return store_.purchase(request); }

  // The purchases with every unproven Purchased one turned to Unverified, and without the
  // orders already reported.
  std::vector<Purchase> checked(const std::vector<Purchase> &purchases);

private:
  // The order id of the signed record when it proves `purchase`; empty when it does not.
  QString proven_order(const Purchase &purchase) const;

  Billing &store_;
  std::optional<StorePublicKey> key_;
  bool subscribed_ = false;
  QSet<QString> delivered_orders_;
};

} // namespace cvn::platform
