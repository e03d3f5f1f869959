// The service's persistent data behind one interface, so the database engine can change.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cvn::service {

// Any failure to open, migrate, read or write the service's data.
class StorageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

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

// Everything the operation handlers read and write. Implementations are thread-safe.
class Storage {
public:
  virtual ~Storage() = default;

  // The schema version the data is at (after migrations).
  virtual int schema_version() = 0;

  // The agreement with the highest version, or nothing when none is published.
  virtual std::optional<Agreement> latest_agreement() = 0;
  // Stores a new agreement and returns its version: `version` when given (it must be
  // above every published version), otherwise one above the highest.
  virtual int publish_agreement(const std::string &text, std::optional<int> version) = 0;

  // The questions offered to users, in id order.
  virtual std::vector<SecurityQuestion> security_questions() = 0;
};

// The database file inside a data directory.
std::filesystem::path database_path(const std::filesystem::path &data_dir);

// Opens (creating the directory and database when missing) and migrates the data in
// `data_dir`. Throws StorageError, also for data written by a newer service.
std::unique_ptr<Storage> open_storage(const std::filesystem::path &data_dir);

} // namespace cvn::service
