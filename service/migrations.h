// The ordered schema migrations of the service database, the same on every engine.
#pragma once

#include "service/storage/sql.h"

#include <span>

namespace cvn::service {

// One step of the schema; `version` is the schema version after it has run.
struct Migration {
  int version;
  const char *summary;
  void (*apply)(sql::Connection &c);
};

// All migrations in version order, versions 1, 2, 3...
std::span<const Migration> migrations();
// The schema version this build of the service writes (the last migration's).
int latest_schema_version();

// Brings the database up to latest_schema_version(), each step in its own transaction
// under the engine's migration lock, so services starting together on one database
// apply each step once. Throws StorageError when the database is newer than this build.
void migrate(sql::Connection &c);

} // namespace cvn::service
