// The examination form data of each user: named text fields of the user record, and the
// append-only history of every change to them.
#pragma once

#include "service/storage/accounts.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cvn::service {

using RecordFields = std::map<std::string, std::string>;

// What made a change: the operation (or page) that saved it, and when.
struct ChangeSource {
  std::string operation;
  UnixSeconds at = 0;
};

// One field set to one value, as the history keeps it.
struct FieldChange {
  std::int64_t id = 0; // grows in the order the changes were made
  UnixSeconds at = 0;
  std::string operation;
  std::string field;
  std::string value;
};

class ExamDataStore {
public:
  virtual ~ExamDataStore() = default;

  // Sets each given field (adding or replacing it); fields not given keep their value.
  // Every field whose value this changes (or that is new) gets a history row.
  virtual void save_fields(UserId user, const RecordFields &fields, const ChangeSource &source) = 0;
  // Every stored field of the user (empty for a user with none).
  virtual RecordFields load_fields(UserId user) = 0;
  // The user's changes, oldest first.
  virtual std::vector<FieldChange> history(UserId user) = 0;
  // The fields as they stood at the end of second `at`, replayed from the history.
  virtual RecordFields fields_at(UserId user, UnixSeconds at) = 0;
};

} // namespace cvn::service
