/*
 * Turns a catalogue operation into a signed AMF packet, reads the reply back, and gives a test a
 * throwaway database to run against. A Call goes through message_of, which fills in the client
 * type and hash it lacks, and packet_of encodes the result; decode_reply, fault_code and
 * text_member take the answer apart. TestDatabase keeps SQLite in a temporary directory and
 * PostgreSQL in a schema of its own, and its destructor has to undo whichever one the constructor
 * made. EngineTest creates that database in SetUp, so db_ is empty when a case is skipped or
 * failed there.
 */
#include "service_test_support.h"

#include "net/protocol/signing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace cvn::service::fixture {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cvn-service-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so path_ can only be taken from the string
  // after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal instead of throwing, which would end the
  // process from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Call call(const std::string &operation, std::vector<amf::Value> args) {
  Call c;
  c.target = "corvane." + operation;
  c.args = std::move(args);
  return c;
}

amf::Message message_of(const Call &c) {
  // "corvane.get_eula" gives "get_eula". A target without a dot is used whole, because npos + 1
  // wraps to 0.
  std::string op_name = c.target.substr(c.target.find('.') + 1);
  const protocol::Operation *op = protocol::find_operation(op_name);
  // An operation the catalogue does not know still gets an app_type, so tests can send calls to
  // unknown names.
  std::string app_type = c.app_type.value_or(op ? std::string(op->client_type) : "cvn-android");
  // Calls with the wrong number of arguments cannot be signed; they get a dummy hash.
  const bool signable = op && op->keys.size() == c.args.size();
  // The signature covers the arguments and device_id. An app_type override is not passed in, so it
  // leaves the hash as it was.
  std::string hash = c.hash.value_or(
      signable ? protocol::generate_hash(c.constant,
                                         protocol::canonical_text_of(*op, c.args, c.device_id))
               : std::string(64, '0'));

  // The order is fixed: the operation's own arguments, then device_id, app_type and hash last.
  amf::Array array;
  array.dense = c.args;
  array.dense.emplace_back(c.device_id);
  array.dense.emplace_back(app_type);
  array.dense.emplace_back(hash);
  amf::Message m;
  m.target_uri = c.target;
  m.response_uri = c.response_uri;
  m.form = amf::BodyForm::ArgumentArray;
  m.body = std::move(array);
  return m;
}

std::string packet_of(const std::vector<Call> &calls) {
  amf::Packet p;
  for (const Call &c : calls)
    p.messages.push_back(message_of(c));
  auto bytes = amf::encode_packet(p).value.value();
  return std::string(bytes.begin(), bytes.end());
}

amf::Packet decode_reply(const std::vector<std::uint8_t> &bytes) {
  auto r = amf::decode_packet(bytes);
  EXPECT_TRUE(r.ok()) << "reply does not decode: " << amf::error_text(r.error);
  // After a failed decode the caller gets an empty packet and the test runs on, so check that
  // messages is not empty before indexing it.
  return r.value.value_or(amf::Packet{});
}

amf::Packet decode_reply(const std::string &bytes) {
  return decode_reply(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string fault_code(const amf::Message &m) {
  if (!m.target_uri.ends_with("/onStatus")) return "";
  return text_member(m.body, "faultCode");
}

std::string text_member(const amf::Value &v, const std::string &name) {
  const amf::Value *member = v.member(name);
  const auto *text = member ? member->get<std::string>() : nullptr;
  return text ? *text : "";
}

std::string engine_name(const ::testing::TestParamInfo<Engine> &info) {
  return info.param == Engine::Sqlite ? "sqlite" : "postgresql";
}

// GoogleTest finds this by argument-dependent lookup and prints the engine's name in failure
// messages.
void PrintTo(Engine engine, std::ostream *out) {
  *out << (engine == Engine::Sqlite ? "sqlite" : "postgresql");
}

namespace {

std::string env_text(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}

// A schema name no other test process will pick.
std::string fresh_schema_name() {
  // The salt is drawn once per process and the counter rises per schema: process 1234 with salt
  // 56789 makes cvn_test_1234_56789_0, then ..._1. The name goes unquoted into SQL and into a URL,
  // so keep it to lower-case letters, digits and underscores.
  static const unsigned salt = std::random_device{}();
  static std::atomic<int> counter{0};
  return "cvn_test_" + std::to_string(getpid()) + "_" + std::to_string(salt % 100000) + "_" +
         std::to_string(counter++);
}

} // namespace

TestDatabase::TestDatabase(Engine engine) : engine_(engine) {
  if (engine == Engine::Sqlite) {
    dir_.emplace();
    config_.data_dir = dir_->path() / "data";
    return;
  }
  const std::string base = env_text(kTestDatabaseUrlEnv);
  if (base.empty()) throw std::runtime_error(std::string(kTestDatabaseUrlEnv) + " is not set");
  schema_ = fresh_schema_name();
  // The schema is made over the plain URL, before config_ gets the one that names it. In that URL
  // %3D is an escaped equals sign, so the server receives -csearch_path=<schema> as a start-up
  // option.
  sql::open_postgresql(base)->execute_schema("CREATE SCHEMA " + schema_);
  // Every connection of this database works in the schema alone, and is named after
  // it in pg_stat_activity.
  config_.database_url = base + (base.find('?') == std::string::npos ? "?" : "&") +
                         "options=-csearch_path%3D" + schema_ + "&application_name=" + schema_;
}

TestDatabase::~TestDatabase() {
  // Only PostgreSQL sets schema_; for SQLite the files go when dir_ is destroyed.
  if (schema_.empty()) return;
  try {
    sql::open_postgresql(env_text(kTestDatabaseUrlEnv))
        ->execute_schema("DROP SCHEMA " + schema_ + " CASCADE");
  } catch (const std::exception &e) {
    ADD_FAILURE() << "cannot drop test schema " << schema_ << ": " << e.what();
  }
}

int TestDatabase::disconnect_all() const {
  if (engine_ == Engine::Sqlite) return 0;
  // This connection uses the base URL, without the schema as its application_name, so the query
  // does not pick out and end its own session. The count is the number of rows matched, whatever
  // pg_terminate_backend returned for them.
  auto admin = sql::open_postgresql(env_text(kTestDatabaseUrlEnv));
  return static_cast<int>(admin
                              ->query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE application_name = $1",
                                      schema_)
                              .size());
}

std::unique_ptr<sql::Connection> TestDatabase::connect() const {
  if (engine_ == Engine::Sqlite) {
    // A test may connect before open() has been called, so the directory may not exist yet.
    std::filesystem::create_directories(config_.data_dir);
    return sql::open_sqlite(database_path(config_.data_dir));
  }
  return sql::open_postgresql(config_.database_url);
}

std::string TestDatabase::scalar(const std::string &statement) const {
  // Each call makes a new connection and so sees committed data only. A NULL comes back as "" just
  // like a missing row.
  auto row = connect()->query_one(statement);
  return row && !row->is_null(0) ? row->text(0) : "";
}

std::vector<std::string> TestDatabase::service_options() const {
  if (engine_ == Engine::Sqlite) return {"--data-dir", config_.data_dir.string()};
  return {"--database", config_.database_url};
}

void EngineTest::SetUp() {
  // FAIL and GTEST_SKIP both return from here, so a derived SetUp must test db_ before using it.
  if (GetParam() == Engine::Postgres && env_text(kTestDatabaseUrlEnv).empty()) {
    if (!env_text(kRequirePostgresEnv).empty())
      FAIL() << kRequirePostgresEnv << " is set but " << kTestDatabaseUrlEnv
             << " is not: run the tests through scripts/with-postgres.sh or name a database";
    GTEST_SKIP() << "no PostgreSQL database: set " << kTestDatabaseUrlEnv
                 << " or run through scripts/with-postgres.sh";
  }
  db_.emplace(GetParam());
}

bool make_certificates(const std::filesystem::path &dir) {
  const std::string command =
      std::string("'") + CVN_CERT_SCRIPT + "' '" + dir.string() + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

std::string pdf_text(const std::string &pdf, const std::filesystem::path &dir, bool raw) {
  const std::filesystem::path file = dir / "document.pdf";
  // The temporary stream is flushed and closed at the end of this statement, before pdftotext
  // opens the file.
  std::ofstream(file, std::ios::binary) << pdf;
  const std::string command =
      std::string("pdftotext -q ") + (raw ? "-raw " : "") + file.string() + " - 2>/dev/null";
  FILE *p = ::popen(command.c_str(), "r");
  if (!p) return {};
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
    text.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << "pdftotext (poppler-utils) did not read the document";
  for (char &c : text)
    if (c == '\n' || c == '\f') c = ' ';
  std::string squeezed;
  // A space is kept only after a non-space, so "\fName:\n\nDana\n" becomes "Name: Dana ": nothing
  // in front, one space possibly left at the end.
  for (const char c : text)
    if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
  return squeezed;
}

} // namespace cvn::service::fixture
