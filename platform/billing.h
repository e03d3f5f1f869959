// The app store's in-app billing, behind one interface: set up once with the store's public
// key, asked about the clearance letter products, and handed purchase requests. What the
// store does afterwards it reports through the events the app subscribed to, between
// touches, on the user interface's thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace cvn::platform {

// Where a purchase stands, as the store reports it.
enum class TransactionState {
  Purchased,
  Purchasing,
  Deferred,
  Failed,
  Refunded,
  Restored,
  Removed,
  Cancelled,
  NotAllowed,
  // Never reported by a store: the app's own check found that the store's signed record
  // does not prove a purchase the store reported as bought.
  Unverified,
};

// One purchase of a purchases-updated report.
struct Purchase {
  QString product_id; // the store product id ("sleepapnea2")
  TransactionState state = TransactionState::Failed;
  // The store's record of the purchase as it signed it: JSON text naming at least
  // "productId". Verified against `signature` before the app sees a purchase as bought.
  QString signed_data;
  QString signature; // Base64 of the store's signature over signed_data's UTF-8 bytes
};

// What the app asks the store to sell.
struct PurchaseRequest {
  QString product_id;
  int quantity = 1;
  // Who buys, as the store may be told: the account's id at the service and this
  // installation's id (a store that knows the buyer itself ignores them).
  QString account_id;
  QString device_id;
};

// A product as the store describes it (the app shows none of this).
struct StoreProduct {
  QString product_id;
  QString title;
  QString price; // formatted by the store, currency included
};

// The store's refusal of a request, with a message the user may read.
class BillingError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The seven events; an empty function is an event nobody listens to.
struct BillingEvents {
  std::function<void()> set_up_succeeded;
  std::function<void(const QString &why)> set_up_failed;
  std::function<void(const QString &product_id)> invalid_product;
  std::function<void(const std::vector<StoreProduct> &products)> products_loaded;
  std::function<void(const QString &why)> products_failed;
  std::function<void(const std::vector<Purchase> &purchases)> purchases_updated;
  std::function<void(const QString &why)> purchase_failed;
};

class Billing {
public:
  virtual ~Billing() = default;

  // Prepares the service; the first call the app makes.
  virtual void initialise() = 0;
  // Whether this device can buy from the store at all.
  virtual bool supported() const = 0;
  // Replaces the listeners of the seven events.
  virtual void subscribe(BillingEvents events) = 0;
  // Starts the set-up; set_up_succeeded or set_up_failed follows. `store_public_key` is
  // the Base64 text of the store's RSA public key (DER SubjectPublicKeyInfo).
  virtual void start_set_up(const QString &store_public_key) = 0;
  // Asks for the products of these ids (and of these subscription ids); products_loaded,
  // invalid_product or products_failed follows.
  virtual void query_products(const QStringList &product_ids,
                              const QStringList &subscription_ids) = 0;
  // Starts a purchase; its outcome comes as purchases_updated or purchase_failed. Throws
  // BillingError when the store refuses to start it.
  virtual bool purchase(const PurchaseRequest &request) = 0;
};

} // namespace cvn::platform
