// The examination form data of each user: named text fields of the user record.
#pragma once

#include "service/storage/accounts.h"

#include <map>
#include <string>

namespace cvn::service {

using RecordFields = std::map<std::string, std::string>;

class ExamDataStore {
public:
  virtual ~ExamDataStore() = default;

  // Sets each given field (adding or replacing it); fields not given keep their value.
  virtual void save_fields(UserId user, const RecordFields &fields) = 0;
  // Every stored field of the user (empty for a user with none).
  virtual RecordFields load_fields(UserId user) = 0;
};

} // namespace cvn::service
