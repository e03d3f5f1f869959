// The ordered schema migrations of the service database.
#pragma once

#include "service/sqlite_db.h"

#include <span>

namespace cvn::service {

// One step of the schema; `version` is the PRAGMA user_version after it has run.
struct Migration {
  int version;
  const char *summary;
  void (*apply)(SqliteDb &db);
};

// All migrations in version order, versions 1, 2, 3...
std::span<const Migration> migrations();
// The schema version this build of the service writes (the last migration's).
int latest_schema_version();

// Brings the database up to latest_schema_version(), each step in its own
// transaction. Throws StorageError when the database is newer than this build.
void migrate(SqliteDb &db);

} // namespace cvn::service
