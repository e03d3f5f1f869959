#include "service/migrations.h"

#include "service/finder/examiner_offices.h"
#include "service/finder/gazetteer.h"
#include "service/letters/letter_catalogue.h"
#include "service/seed_data.h"

#include <algorithm>
#include <string>
#include <vector>

namespace cvn::service {
namespace {

void create_initial_schema(sql::Connection &c) {
  c.execute_schema(R"sql(
    CREATE TABLE agreement (
      version      INTEGER PRIMARY KEY CHECK (version > 0),
      body         TEXT    NOT NULL CHECK (length(body) > 0),
      published_at TEXT    NOT NULL DEFAULT {now}
    );
    CREATE TABLE security_question (
      question_id INTEGER PRIMARY KEY,
      question    TEXT    NOT NULL UNIQUE,
      retired     INTEGER NOT NULL DEFAULT 0 CHECK (retired IN (0, 1))
    );
  )sql");

  c.query("INSERT INTO agreement (version, body) VALUES (1, $1)", kFirstAgreementText);
  int id = 1;
  for (std::string_view q : kSecurityQuestionTexts)
    c.query("INSERT INTO security_question (question_id, question) VALUES ($1, $2)", id++, q);
}

// Times are Unix seconds (BIGINT); flags are INTEGER 0 or 1, the same on both engines.
void create_account_and_user_data(sql::Connection &c) {
  c.execute_schema(R"sql(
    CREATE TABLE account (
      user_id        {id},
      name           TEXT    NOT NULL,
      email          TEXT    NOT NULL,
      email_key      TEXT    NOT NULL UNIQUE,
      password_hash  TEXT    NOT NULL,
      email_verified INTEGER NOT NULL DEFAULT 0 CHECK (email_verified IN (0, 1)),
      created_at     BIGINT  NOT NULL
    );
    CREATE TABLE device_session (
      user_id    BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      device_id  TEXT   NOT NULL,
      started_at BIGINT NOT NULL,
      PRIMARY KEY (user_id, device_id)
    );
    CREATE TABLE verification_code (
      user_id    BIGINT  PRIMARY KEY REFERENCES account (user_id) ON DELETE CASCADE,
      code       TEXT    NOT NULL,
      expires_at BIGINT  NOT NULL,
      tries      INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE outbox_email (
      email_id  {id},
      recipient TEXT   NOT NULL,
      subject   TEXT   NOT NULL,
      body      TEXT   NOT NULL,
      queued_at BIGINT NOT NULL,
      sent_at   BIGINT
    );
    CREATE INDEX outbox_email_pending ON outbox_email (email_id) WHERE sent_at IS NULL;
    CREATE TABLE exam_field (
      user_id BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      name    TEXT   NOT NULL,
      value   TEXT   NOT NULL,
      PRIMARY KEY (user_id, name)
    );
    CREATE TABLE purchase (
      order_id     TEXT   PRIMARY KEY,
      user_id      BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      product_id   TEXT   NOT NULL,
      purchased_at BIGINT NOT NULL
    );
    CREATE INDEX purchase_user ON purchase (user_id);
    CREATE TABLE access_code (
      code       TEXT   PRIMARY KEY,
      user_id    BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      audience   TEXT   NOT NULL CHECK (audience IN ('cme', 'mc')),
      expires_at BIGINT NOT NULL
    );
    CREATE TABLE examiner (
      examiner_id {id},
      title       TEXT NOT NULL,
      address     TEXT NOT NULL,
      address2    TEXT NOT NULL,
      city        TEXT NOT NULL,
      state       TEXT NOT NULL,
      zip         TEXT NOT NULL,
      phone       TEXT NOT NULL,
      lat         DOUBLE PRECISION NOT NULL,
      lon         DOUBLE PRECISION NOT NULL
    );
    CREATE INDEX examiner_position ON examiner (lat, lon);
    CREATE TABLE image (
      user_id   BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      name      TEXT   NOT NULL,
      bytes     {blob} NOT NULL,
      stored_at BIGINT NOT NULL,
      PRIMARY KEY (user_id, name)
    );
  )sql");
}

// Sessions end after an idle time, so each records its last call; failed_logins counts
// the wrong passwords since the last good one.
void add_session_activity(sql::Connection &c) {
  c.execute_schema(R"sql(
    ALTER TABLE device_session ADD COLUMN last_seen_at BIGINT NOT NULL DEFAULT 0;
    UPDATE device_session SET last_seen_at = started_at;
    ALTER TABLE account ADD COLUMN failed_logins INTEGER NOT NULL DEFAULT 0;
  )sql");
}

// Each account's three security questions, the answers kept as hashes only.
void add_security_answers(sql::Connection &c) {
  c.execute_schema(R"sql(
    CREATE TABLE security_answer (
      user_id     BIGINT  NOT NULL REFERENCES account (user_id),
      position    INTEGER NOT NULL,
      question_id INTEGER NOT NULL REFERENCES security_question (question_id),
      answer_hash TEXT    NOT NULL,
      PRIMARY KEY (user_id, position)
    );
  )sql");
}

// A password older than the service allows must be changed, and a login with the one
// before the last change is told when it changed; a locked account's road back is open
// to one device for a while.
void add_password_history_and_reactivation(sql::Connection &c) {
  c.execute_schema(R"sql(
    ALTER TABLE account ADD COLUMN password_changed_at BIGINT NOT NULL DEFAULT 0;
    UPDATE account SET password_changed_at = created_at;
    ALTER TABLE account ADD COLUMN previous_password_hash TEXT NOT NULL DEFAULT '';
    CREATE TABLE reactivation (
      user_id       BIGINT  NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      device_id     TEXT    NOT NULL,
      expires_at    BIGINT  NOT NULL,
      code_verified INTEGER NOT NULL DEFAULT 0 CHECK (code_verified IN (0, 1)),
      tries         INTEGER NOT NULL DEFAULT 0,
      PRIMARY KEY (user_id, device_id)
    );
  )sql");
}

// Every change to a user's examination fields, kept for good: the operation that made
// it, when, the field and its new value. The fields saved before the history existed
// become its first rows.
void add_exam_field_history(sql::Connection &c) {
  c.execute_schema(R"sql(
    CREATE TABLE exam_field_change (
      change_id  {id},
      user_id    BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      changed_at BIGINT NOT NULL,
      operation  TEXT   NOT NULL,
      name       TEXT   NOT NULL,
      value      TEXT   NOT NULL
    );
    CREATE INDEX exam_field_change_user ON exam_field_change (user_id, change_id);
    INSERT INTO exam_field_change (user_id, changed_at, operation, name, value)
      SELECT user_id, 0, 'before history', name, value FROM exam_field ORDER BY user_id, name;
  )sql");
}

// Each message's state with the SMTP relay, apart from the Maildir's sent_at: the relay
// claims a due message by moving its next_relay_at past a lease, so relays on one
// database never send one message twice, and one that stopped mid-send is picked up
// again when the lease runs out.
void add_outbox_relay_state(sql::Connection &c) {
  c.execute_schema(R"sql(
    ALTER TABLE outbox_email ADD COLUMN relay_attempts INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE outbox_email ADD COLUMN next_relay_at BIGINT NOT NULL DEFAULT 0;
    ALTER TABLE outbox_email ADD COLUMN relayed_at BIGINT;
    ALTER TABLE outbox_email ADD COLUMN relay_failed_at BIGINT;
    ALTER TABLE outbox_email ADD COLUMN last_relay_error TEXT NOT NULL DEFAULT '';
    CREATE INDEX outbox_email_relay_due ON outbox_email (next_relay_at)
      WHERE relayed_at IS NULL AND relay_failed_at IS NULL;
  )sql");
}

// The website's sessions, found by a hash of the browser's token (never the token itself).
// Each ends after an idle time and at the latest some hours after it was created, and
// stale rows are removed as new sessions start, so the table holds only recent sessions.
void add_web_sessions(sql::Connection &c) {
  c.execute_schema(R"sql(
    CREATE TABLE web_session (
      token_hash   TEXT   PRIMARY KEY,
      user_id      BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      created_at   BIGINT NOT NULL,
      last_seen_at BIGINT NOT NULL
    );
    CREATE INDEX web_session_user ON web_session (user_id);
  )sql");
}

// The clearance letter catalogue and the categories that list it; membership, which gets
// every letter without a purchase; and files sent with a message, with what a message is
// for (so the cap on codes counts codes only: every message queued so far was a code).
void add_clearance_letters(sql::Connection &c) {
  c.execute_schema(R"sql(
    CREATE TABLE clearance_letter (
      product_id       INTEGER PRIMARY KEY,
      title            TEXT    NOT NULL,
      model_number     TEXT    NOT NULL,
      store_product_id TEXT    UNIQUE,
      requests         TEXT    NOT NULL
    );
    CREATE TABLE clearance_letter_category (
      category_id INTEGER NOT NULL,
      product_id  INTEGER NOT NULL REFERENCES clearance_letter (product_id),
      position    INTEGER NOT NULL,
      PRIMARY KEY (category_id, product_id)
    );
    ALTER TABLE account ADD COLUMN plus_member INTEGER NOT NULL DEFAULT 0
      CHECK (plus_member IN (0, 1));
    ALTER TABLE outbox_email ADD COLUMN attachment_name TEXT;
    ALTER TABLE outbox_email ADD COLUMN attachment_type TEXT;
    ALTER TABLE outbox_email ADD COLUMN attachment {blob};
    ALTER TABLE outbox_email ADD COLUMN purpose TEXT NOT NULL DEFAULT '';
    UPDATE outbox_email SET purpose = 'code';
  )sql");
  int position = 0;
  for (const LetterSeed &letter : letter_seeds()) {
    std::string requests;
    for (std::string_view line : letter.requests)
      requests.append(line).append("\n");
    const sql::Value store_id = letter.store_id.empty() ? sql::Value(sql::Null{})
                                                        : sql::Value(std::string(letter.store_id));
    const sql::Value values[] = {std::int64_t{letter.product_id}, std::string(letter.title),
                                 letter_model_number(letter.product_id), store_id, requests};
    c.query("INSERT INTO clearance_letter (product_id, title, model_number, store_product_id, "
            "requests) VALUES ($1, $2, $3, $4, $5)",
            std::span<const sql::Value>(values));
    for (int category : letter.categories)
      c.query("INSERT INTO clearance_letter_category (category_id, product_id, position) "
              "VALUES ($1, $2, $3)",
              category, letter.product_id, position);
    ++position;
  }
}

// Sharing the completed form: an access code is kept only as its keyed hash, with when it was
// made and when it was used (a code opens the form once); each account's last four SSN
// digits only as a keyed hash; and the wrong tries at confirming them, which a share counts.
// The first access_code table held codes as they were and was never written to.
void add_form_sharing(sql::Connection &c) {
  c.execute_schema(R"sql(
    DROP TABLE access_code;
    CREATE TABLE access_code (
      code_hash  TEXT   PRIMARY KEY,
      user_id    BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      audience   TEXT   NOT NULL CHECK (audience IN ('cme', 'mc')),
      created_at BIGINT NOT NULL,
      expires_at BIGINT NOT NULL,
      used_at    BIGINT
    );
    CREATE INDEX access_code_user ON access_code (user_id, created_at);
    CREATE TABLE ssn_check (
      user_id  BIGINT PRIMARY KEY REFERENCES account (user_id) ON DELETE CASCADE,
      digest   TEXT   NOT NULL,
      saved_at BIGINT NOT NULL
    );
    CREATE TABLE share_try (
      user_id  BIGINT NOT NULL REFERENCES account (user_id) ON DELETE CASCADE,
      tried_at BIGINT NOT NULL
    );
    CREATE INDEX share_try_user ON share_try (user_id, tried_at);
  )sql");
}

// Each examiner's office hours; the strip of latitude it is filed under (latitude_band,
// examiners.h), so a search reads a box as one short index run per strip; and the
// directory the service starts with: offices made up at real towns of every state
// (examiner_offices.h), written many rows per statement so a new database is ready in
// milliseconds on either engine.
void add_examiner_directory(sql::Connection &c) {
  c.execute_schema(R"sql(
    ALTER TABLE examiner ADD COLUMN office_hours TEXT NOT NULL DEFAULT '';
    ALTER TABLE examiner ADD COLUMN lat_band BIGINT NOT NULL DEFAULT 0;
    CREATE INDEX examiner_band ON examiner (lat_band, lon, lat, examiner_id);
  )sql");
  // Computed here rather than in SQL: floor() is not in every SQLite build.
  for (const sql::Row &row : c.query("SELECT examiner_id, lat FROM examiner"))
    c.query("UPDATE examiner SET lat_band = $1 WHERE examiner_id = $2", latitude_band(row.real(1)),
            row.integer(0));
  const std::vector<Examiner> offices =
      generate_examiner_offices(*us_places(), kDirectoryOffices, kDirectorySeed);
  constexpr std::size_t kRowsPerStatement = 20; // SQLite finds each $N by a linear search
  constexpr std::size_t kColumns = 11;
  for (std::size_t first = 0; first < offices.size(); first += kRowsPerStatement) {
    const std::size_t rows = std::min(kRowsPerStatement, offices.size() - first);
    std::string statement = "INSERT INTO examiner (title, address, address2, city, state, zip, "
                            "phone, lat, lon, office_hours, lat_band) VALUES ";
    std::vector<sql::Value> values;
    values.reserve(rows * kColumns);
    for (std::size_t r = 0; r < rows; ++r) {
      statement += r ? ", (" : "(";
      for (std::size_t col = 1; col <= kColumns; ++col)
        statement += "$" + std::to_string(r * kColumns + col) + (col < kColumns ? ", " : ")");
      const Examiner &e = offices[first + r];
      for (sql::Value v :
           {sql::Value(e.title), sql::Value(e.address), sql::Value(e.address2), sql::Value(e.city),
            sql::Value(e.state), sql::Value(e.zip), sql::Value(e.phone), sql::Value(e.lat),
            sql::Value(e.lon), sql::Value(e.office_hours), sql::Value(latitude_band(e.lat))})
        values.push_back(std::move(v));
    }
    c.query(statement, std::span<const sql::Value>(values));
  }
}

// Append new steps at the end; never edit one that has shipped.
constexpr Migration kMigrations[] = {
    {1, "agreements and security questions", &create_initial_schema},
    {2, "accounts, sessions, codes, outbox and the users' data", &create_account_and_user_data},
    {3, "session activity and failed logins", &add_session_activity},
    {4, "security answers", &add_security_answers},
    {5, "password history and reactivation", &add_password_history_and_reactivation},
    {6, "examination field history", &add_exam_field_history},
    {7, "the outbox's SMTP relay state", &add_outbox_relay_state},
    {8, "website sessions", &add_web_sessions},
    {9, "clearance letters, membership and attachments", &add_clearance_letters},
    {10, "form sharing: hashed access codes, SSN digests and tries", &add_form_sharing},
    {11, "examiner office hours and the seeded examiner directory", &add_examiner_directory},
};

} // namespace

std::span<const Migration> migrations() {
  return kMigrations;
}

int latest_schema_version() {
  return migrations().back().version;
}

void migrate(sql::Connection &c) {
  const int latest = latest_schema_version();
  for (const Migration &m : migrations()) {
    // The version is read again inside each transaction, under the lock: another
    // process may have migrated the same database while this one waited.
    sql::Transaction tx(c, false);
    c.lock_for_migration();
    const int current = c.schema_version();
    if (current > latest)
      throw StorageError("the database is at schema version " + std::to_string(current) +
                         ", newer than this service knows (" + std::to_string(latest) + ")");
    if (current >= m.version) continue;
    m.apply(c);
    c.set_schema_version(m.version);
    tx.commit();
  }
}

} // namespace cvn::service
