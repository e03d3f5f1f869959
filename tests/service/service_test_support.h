// Helpers shared by the service tests: temporary directories, signed requests, replies.
#pragma once

#include "service/storage.h"
#include "service/storage/sql.h"

#include "net/amf/amf_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cvn::service::fixture {

inline constexpr const char *kTestConstant = "test-signing-constant";
inline constexpr const char *kTestDevice = "device-7f3a9c";

// A fresh directory under the system temporary directory, removed with its contents.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::filesystem::path &path() const { return path_; }

private:
  std::filesystem::path path_;
};

// One request message: the catalogue operation, its own arguments, and the trailing
// device_id, app_type and hash. Unset fields are filled in correctly by sign().
struct Call {
  std::string target; // "corvane.get_eula"
  std::vector<amf::Value> args;
  std::string response_uri = "/1";
  std::string device_id = kTestDevice;
  std::optional<std::string> app_type; // default: the operation's client type
  std::optional<std::string> hash;     // default: the correct hash
  std::string constant = kTestConstant;
};

// A correctly signed call of a catalogue operation.
Call call(const std::string &operation, std::vector<amf::Value> args = {});

// The argument array for one call, signed unless `hash` is set.
amf::Message message_of(const Call &c);
std::string packet_of(const std::vector<Call> &calls);
inline std::string packet_of(const Call &c) {
  return packet_of(std::vector<Call>{c});
}

// Decodes a reply packet, failing the current test when it does not decode.
amf::Packet decode_reply(const std::vector<std::uint8_t> &bytes);
amf::Packet decode_reply(const std::string &bytes);

// The faultCode of an onStatus body, or "" for anything else.
std::string fault_code(const amf::Message &m);

// A text member of an object, or "" when absent or not text.
std::string text_member(const amf::Value &v, const std::string &name);

// The database engines the storage runs on. SQLite is always tested. PostgreSQL is
// tested on the database CORVANE_TEST_DATABASE_URL names (scripts/with-postgres.sh
// makes one); without it its cases are skipped, or fail when CORVANE_REQUIRE_POSTGRES
// is set, so a run that must cover both engines cannot pass on one.
enum class Engine { Sqlite, Postgres };
inline constexpr const char *kTestDatabaseUrlEnv = "CORVANE_TEST_DATABASE_URL";
inline constexpr const char *kRequirePostgresEnv = "CORVANE_REQUIRE_POSTGRES";

// Names the cases of INSTANTIATE_TEST_SUITE_P(..., fixture::kEngines, fixture::engine_name).
inline const auto kEngines = ::testing::Values(Engine::Sqlite, Engine::Postgres);
std::string engine_name(const ::testing::TestParamInfo<Engine> &info);
void PrintTo(Engine engine, std::ostream *out);

// A fresh, empty database of one engine, removed with everything in it: a temporary
// data directory for SQLite, a schema of its own in the test database for PostgreSQL
// (so tests may run in parallel). Throws when the database cannot be reached.
class TestDatabase {
public:
  explicit TestDatabase(Engine engine);
  ~TestDatabase();
  TestDatabase(const TestDatabase &) = delete;
  TestDatabase &operator=(const TestDatabase &) = delete;

  Engine engine() const { return engine_; }
  StorageConfig config() const { return config_; }
  std::unique_ptr<Storage> open() const { return open_storage(config_); }
  // A connection of its own, for looking behind the storage's back.
  std::unique_ptr<sql::Connection> connect() const;
  // The first column of the first row of one statement, as text ("" for no row).
  std::string scalar(const std::string &statement) const;
  // PostgreSQL: ends every server connection to this database, as a server restart
  // would, and returns how many there were.
  int disconnect_all() const;
  // The corvane-service options that select this database.
  std::vector<std::string> service_options() const;

private:
  Engine engine_;
  std::optional<TempDir> dir_;
  std::string schema_;
  StorageConfig config_;
};

// A fixture over both engines: SetUp makes db_ (or skips or fails the case, as above);
// storage() opens it on first use.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override;
  Storage &storage() {
    if (!storage_) storage_ = db_->open();
    return *storage_;
  }

  std::optional<TestDatabase> db_;
  std::unique_ptr<Storage> storage_;
};

// The text pdftotext (poppler-utils) reads from a PDF, its line breaks and page breaks made
// spaces and runs of spaces one; the file goes into `dir`. Fails the test when pdftotext
// cannot read it. `raw` keeps the text in the order it was drawn (pdftotext -raw).
std::string pdf_text(const std::string &pdf, const std::filesystem::path &dir, bool raw = false);

// Runs scripts/make-dev-certs.sh into `dir`; returns false when it fails.
bool make_certificates(const std::filesystem::path &dir);

} // namespace cvn::service::fixture
