#include "service/migrations.h"

#include "service/seed_data.h"

#include <string>

namespace cvn::service {
namespace {

void create_initial_schema(SqliteDb &db) {
  db.exec(R"sql(
    CREATE TABLE agreement (
      version      INTEGER PRIMARY KEY CHECK (version > 0),
      body         TEXT    NOT NULL CHECK (length(body) > 0),
      published_at TEXT    NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
    );
    CREATE TABLE security_question (
      question_id INTEGER PRIMARY KEY,
      question    TEXT    NOT NULL UNIQUE,
      retired     INTEGER NOT NULL DEFAULT 0 CHECK (retired IN (0, 1))
    );
  )sql");

  db.prepare("INSERT INTO agreement (version, body) VALUES (1, ?1)")
      .bind(1, kFirstAgreementText)
      .run();
  auto insert = [&db](int id, std::string_view text) {
    db.prepare("INSERT INTO security_question (question_id, question) VALUES (?1, ?2)")
        .bind(1, std::int64_t{id})
        .bind(2, text)
        .run();
  };
  int id = 1;
  for (std::string_view q : kSecurityQuestionTexts)
    insert(id++, q);
}

// Append new steps at the end; never edit one that has shipped.
constexpr Migration kMigrations[] = {
    {1, "agreements and security questions", &create_initial_schema},
};

} // namespace

std::span<const Migration> migrations() {
  return kMigrations;
}

int latest_schema_version() {
  return migrations().back().version;
}

void migrate(SqliteDb &db) {
  const int latest = latest_schema_version();
  for (const Migration &m : migrations()) {
    // The version is read again inside each write transaction: another process may
    // have migrated the same file while this one waited for the lock.
    SqliteTransaction tx(db);
    const int current = db.user_version();
    if (current > latest)
      throw StorageError("the database is at schema version " + std::to_string(current) +
                         ", newer than this service knows (" + std::to_string(latest) + ")");
    if (current >= m.version) continue;
    m.apply(db);
    db.set_user_version(m.version);
    tx.commit();
  }
}

} // namespace cvn::service
