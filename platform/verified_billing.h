// The billing service as the app sees it: the store's own, with every purchase it reports
// as bought checked against the store public key first. A purchase whose signature does
// not hold, or whose signed record names another product, reaches the app as failed.
#pragma once

#include "platform/billing.h"
#include "platform/store_public_key.h"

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

  // The purchases with every unproven Purchased one turned to Failed.
  std::vector<Purchase> checked(std::vector<Purchase> purchases) const;

private:
  bool proven(const Purchase &purchase) const;

  Billing &store_;
  std::optional<StorePublicKey> key_;
  bool subscribed_ = false;
};

} // namespace cvn::platform
