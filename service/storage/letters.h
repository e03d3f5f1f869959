// The clearance letter catalogue, and the letters bought from the store.
#pragma once

#include "service/storage/accounts.h"

#include <optional>
#include <string>
#include <vector>

namespace cvn::service {

// One letter of the catalogue: a request to the driver's doctor for what a medical
// examiner commonly asks about one condition group.
struct ClearanceLetter {
  int product_id = 0; // the website's id, which the app lists
  std::string title;  // names the condition group
  std::string model_number;
  // The store's product id; empty for a letter the app does not sell (the app then sends
  // the driver to the website).
  std::string store_product_id;
  // What the letter asks the doctor for, beyond what every letter asks, one item a line.
  std::vector<std::string> requests;
};

class ClearanceLetterStore {
public:
  virtual ~ClearanceLetterStore() = default;

  // The letters of a condition category, in the category's order; empty for an unknown one.
  virtual std::vector<ClearanceLetter> in_category(int category_id) = 0;
  // The letter the store sells under this product id.
  virtual std::optional<ClearanceLetter> by_store_product(const std::string &store_product_id) = 0;
  // Every letter the store sells, by website id.
  virtual std::vector<ClearanceLetter> sold_in_store() = 0;
};

struct Purchase {
  UserId user_id = 0;
  std::string product_id;
  std::string order_id; // the store's order identifier, unique per purchase
  UnixSeconds purchased_at = 0;
};

class PurchaseStore {
public:
  virtual ~PurchaseStore() = default;

  // Records a purchase; false (and nothing stored) when its order is already recorded.
  virtual bool record(const Purchase &purchase) = 0;
  // The user's purchases, oldest first.
  virtual std::vector<Purchase> of_user(UserId user) = 0;
};

} // namespace cvn::service
