// A Billing for tests: records every call in order, answers the set-up as told, lets the
// test raise each of the store's events, and can refuse purchases.
#pragma once

#include "platform/billing.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace cvn::platform {

class FakeBilling final : public Billing {
public:
  // How start_set_up is answered: at once with either event, or not until the test says.
  enum class SetUp { succeeds, fails, waits };

  void initialise() override {
    log.push_back(QStringLiteral("initialise"));
    if (throw_on_initialise) throw BillingError("the billing service did not start");
  }
  bool supported() const override {
    log.push_back(QStringLiteral("supported"));
    return supported_;
  }
  void subscribe(BillingEvents e) override {
    log.push_back(QStringLiteral("subscribe"));
    events = std::move(e);
  }
  void start_set_up(const QString &store_public_key) override {
    log.push_back(QStringLiteral("start_set_up"));
    set_up_keys.push_back(store_public_key);
    if (set_up == SetUp::succeeds) raise_set_up_succeeded();
    if (set_up == SetUp::fails) raise_set_up_failed(QStringLiteral("billing is unavailable"));
  }
  void query_products(const QStringList &product_ids,
                      const QStringList &subscription_ids) override {
    log.push_back(QStringLiteral("query_products"));
    queries.push_back({product_ids, subscription_ids});
  }
  bool purchase(const PurchaseRequest &request) override {
    log.push_back(QStringLiteral("purchase"));
    purchases.push_back(request);
    if (refuse_purchase) throw BillingError(refuse_purchase->toStdString());
    return true;
  }

  void raise_set_up_succeeded() { raise(events.set_up_succeeded); }
  void raise_set_up_failed(const QString &why) { raise(events.set_up_failed, why); }
  void raise_invalid_product(const QString &id) { raise(events.invalid_product, id); }
  void raise_products_loaded(const std::vector<StoreProduct> &p) {
    raise(events.products_loaded, p);
  }
  void raise_products_failed(const QString &why) { raise(events.products_failed, why); }
  void raise_purchases_updated(const std::vector<Purchase> &p) {
    raise(events.purchases_updated, p);
  }
  void raise_purchase_failed(const QString &why) { raise(events.purchase_failed, why); }

  bool supported_ = true;
  bool throw_on_initialise = false;
  SetUp set_up = SetUp::succeeds;
  // When set, purchase throws a BillingError with this message.
  std::optional<QString> refuse_purchase;

  mutable std::vector<QString> log; // every call, by its name, in order
  BillingEvents events;
  std::vector<QString> set_up_keys;
  struct Query {
    QStringList product_ids, subscription_ids;
  };
  std::vector<Query> queries;
  std::vector<PurchaseRequest> purchases;

private:
  template <class Fn, class... Args> static void raise(const Fn &fn, const Args &...args) {
    if (fn) fn(args...);
  }
};

} // namespace cvn::platform
