// Reference data every client reads before it has an account.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cvn::service {

// One published version of the licence agreement.
struct Agreement {
  int version = 0;
  std::string text;
};

// One question a user may pick to recover an account.
struct SecurityQuestion {
  int id = 0;
  std::string text;
};

// The licence agreements and the security questions.
class ReferenceStore {
public:
  virtual ~ReferenceStore() = default;

  // The agreement with the highest version, or nothing when none is published.
  virtual std::optional<Agreement> latest_agreement() = 0;
  // Stores a new agreement and returns its version: `version` when given (it must be
  // above every published version), otherwise one above the highest.
  virtual int publish_agreement(const std::string &text, std::optional<int> version) = 0;

  // The questions offered to users, in id order.
  virtual std::vector<SecurityQuestion> security_questions() = 0;
};

} // namespace cvn::service
