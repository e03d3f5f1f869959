// Clearance letters bought in the app store.
#pragma once

#include "service/storage/accounts.h"

#include <string>
#include <vector>

namespace cvn::service {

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
