// Errors of the storage layer.
#pragma once

#include <stdexcept>

namespace cvn::service {

// Any failure to open, migrate, read or write the service's data. Its text names the
// statement or step that failed, never a bound value or a password.
class StorageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A write refused because it would break a uniqueness rule (two writers raced for the
// same key). Nothing of the unit of work was kept.
class StorageConflict : public StorageError {
public:
  using StorageError::StorageError;
};

} // namespace cvn::service
