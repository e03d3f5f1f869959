// The command line: option parsing, the signing constant, and the real executable.
#include "service/cli.h"
#include "service/images/image_scripts.h"
#include "service/sessions.h"
#include "service/store/store_pages.h"

#include "net/protocol/store_receipt.h"
#include "service/smtp_url.h"

#include "image_query_support.h"
#include "png_samples.h"
#include "service_process.h"
#include "service_test_support.h"
#include "smtp_receiver.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace cvn::service {
namespace {

using fixture::call;
using fixture::packet_of;
using fixture::ServiceProcess;

TEST(CommandLine, ServeDefaultsAndOptions) {
  auto cmd = std::get<ServeCommand>(parse_command_line({}));
  EXPECT_EQ(cmd.server.port, 8443);
  EXPECT_EQ(cmd.server.bind_address, "127.0.0.1");
  EXPECT_EQ(cmd.server.max_body_bytes, 4u << 20);
  EXPECT_EQ(cmd.data_dir, "var/service");
  EXPECT_EQ(cmd.server.cert_file, "var/tls/server.pem");
  EXPECT_EQ(cmd.server.key_file, "var/tls/server.key");

  cmd = std::get<ServeCommand>(parse_command_line(
      {"serve", "--port=0", "--bind", "::1", "--data-dir", "/d", "--cert", "c.pem", "--key",
       "k.pem", "--signing-constant-file", "s.txt", "--max-body-bytes", "1024"}));
  EXPECT_EQ(cmd.server.port, 0);
  EXPECT_EQ(cmd.server.bind_address, "::1");
  EXPECT_EQ(cmd.data_dir, "/d");
  EXPECT_EQ(cmd.server.cert_file, "c.pem");
  EXPECT_EQ(cmd.server.key_file, "k.pem");
  EXPECT_EQ(cmd.signing_constant_file, std::filesystem::path("s.txt"));
  EXPECT_EQ(cmd.server.max_body_bytes, 1024u);

  cmd = std::get<ServeCommand>(parse_command_line(
      {"--max-failed-logins", "5", "--max-password-age-days=0", "--session-idle-minutes", "15"}));
  EXPECT_EQ(cmd.max_failed_logins, 5);
  EXPECT_EQ(cmd.max_password_age_days, 0);
  EXPECT_EQ(cmd.session_idle_minutes, 15);

  const ServerConfig defaults;
  EXPECT_EQ(cmd.server.request_timeout, defaults.request_timeout);
  cmd = std::get<ServeCommand>(parse_command_line({"--request-timeout-ms",
                                                   "1500",
                                                   "--idle-timeout-ms=250",
                                                   "--shutdown-grace-ms",
                                                   "0",
                                                   "--max-connections",
                                                   "10",
                                                   "--max-connections-per-address",
                                                   "3",
                                                   "--io-threads",
                                                   "4",
                                                   "--worker-threads",
                                                   "2",
                                                   "--worker-queue",
                                                   "0",
                                                   "--decode-memory-bytes",
                                                   "1000",
                                                   "--decode-reserve-bytes",
                                                   "100",
                                                   "--decode-wait-ms",
                                                   "20"}));
  using std::chrono::milliseconds;
  EXPECT_EQ(cmd.server.request_timeout, milliseconds(1500));
  EXPECT_EQ(cmd.server.idle_timeout, milliseconds(250));
  EXPECT_EQ(cmd.server.shutdown_grace, milliseconds(0));
  EXPECT_EQ(cmd.server.max_connections, 10u);
  EXPECT_EQ(cmd.server.max_connections_per_address, 3u);
  EXPECT_EQ(cmd.server.io_threads, 4);
  EXPECT_EQ(cmd.server.worker_threads, 2);
  EXPECT_EQ(cmd.server.worker_queue, 0u);
  EXPECT_EQ(cmd.server.decode_memory_bytes, 1000u);
  EXPECT_EQ(cmd.server.decode_reserve_bytes, 100u);
  EXPECT_EQ(cmd.server.decode_wait, milliseconds(20));
}

TEST(CommandLine, PublishEula) {
  auto cmd = std::get<PublishCommand>(
      parse_command_line({"publish-eula", "--data-dir", "/d", "--file", "a.txt"}));
  EXPECT_EQ(cmd.data_dir, "/d");
  EXPECT_EQ(cmd.file, "a.txt");
  EXPECT_FALSE(cmd.version);
  cmd = std::get<PublishCommand>(
      parse_command_line({"publish-eula", "--file", "a.txt", "--version", "7"}));
  EXPECT_EQ(cmd.version, 7);
}

TEST(CommandLine, BadUsageIsReportedNotGuessed) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port", "70000"},
      {"--port", "80x"},
      {"--port"},
      {"--max-body-bytes", "0"},
      {"--request-timeout-ms", "0"},
      {"--max-connections", "-1"},
      {"--io-threads", "0"},
      {"--idle-timeout-ms", "5s"},
      {"--max-failed-logins", "101"},
      {"--max-password-age-days", "-1"},
      {"--session-idle-minutes", "0"},
      {"--verbose", "yes"},
      {"launch"},
      {"publish-eula"},
      {"publish-eula", "--file", "a", "--version", "0"},
      {"publish-eula", "--port", "1"},
      {"--smtp", "http://mail.internal"},
      {"--smtp", "smtp://mail.internal:0"},
      {"user"},
      {"user", "remove", "a@b.co"},
      {"user", "unlock"},
      {"user", "unlock", "--data-dir", "/d"},
      {"user", "list", "--limit", "5"},
      {"user", "member", "a@b.co"},
      {"user", "member", "a@b.co", "yes"},
      {"user", "member", "--data-dir", "/d", "on"},
      {"outbox"},
      {"outbox", "list", "--limit", "0"},
      {"outbox", "list", "--database", "sqlite:///x"},
      {"store-public-key", "--port", "1"},
      {"--store-key"},
      {"--share-key"},
  };
  for (const auto &args : bad) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_TRUE(std::holds_alternative<UsageError>(parse_command_line(args)));
  }
  EXPECT_TRUE(std::holds_alternative<HelpCommand>(parse_command_line({"--help"})));
  EXPECT_TRUE(std::holds_alternative<HelpCommand>(parse_command_line({"publish-eula", "-h"})));
}

TEST(CommandLine, StoreKeyFileForServeAndForThePublicKey) {
  EXPECT_EQ(std::get<ServeCommand>(parse_command_line({"--store-key", "/k.pem"})).store_key_file,
            "/k.pem");
  EXPECT_FALSE(std::get<ServeCommand>(parse_command_line({})).store_key_file);
  EXPECT_EQ(std::get<ServeCommand>(parse_command_line({"--share-key", "/s.bin"})).share_key_file,
            "/s.bin");
  EXPECT_FALSE(std::get<ServeCommand>(parse_command_line({})).share_key_file);
  const auto key = std::get<StorePublicKeyCommand>(
      parse_command_line({"store-public-key", "--data-dir", "/d", "--store-key=/k.pem"}));
  EXPECT_EQ(key.data_dir, "/d");
  EXPECT_EQ(key.store_key_file, "/k.pem");
}

TEST(CommandLine, DatabaseFlagTakesAPostgresqlUrlAndWinsOverTheEnvironment) {
  const std::string url = "postgresql://svc:pw@db.internal:5432/corvane";
  auto serve = std::get<ServeCommand>(parse_command_line({"--database", url}));
  EXPECT_EQ(serve.database_url, url);
  auto publish = std::get<PublishCommand>(
      parse_command_line({"publish-eula", "--file", "a", "--database=" + url}));
  EXPECT_EQ(publish.database_url, url);
  for (const char *bad : {"sqlite:///tmp/x", "db.internal", ""})
    EXPECT_TRUE(std::holds_alternative<UsageError>(parse_command_line({"--database", bad}))) << bad;

  const std::string env_url = "postgres://other@h/db";
  EXPECT_EQ(resolve_storage("/d", url, env_url.c_str()).database_url, url);
  EXPECT_EQ(resolve_storage("/d", std::nullopt, env_url.c_str()).database_url, env_url);
  for (const char *env : {"", static_cast<const char *>(nullptr)}) {
    StorageConfig sqlite = resolve_storage("/d", std::nullopt, env);
    EXPECT_EQ(sqlite.database_url, "");
    EXPECT_EQ(sqlite.data_dir, "/d");
  }
  EXPECT_EQ(describe_storage(resolve_storage("/d", url, nullptr)),
            "PostgreSQL at postgresql://svc:***@db.internal:5432/corvane");
  EXPECT_EQ(describe_storage(resolve_storage("/d", std::nullopt, nullptr)), "SQLite in /d");
}

TEST(CommandLine, SmtpRelayAndOperatorCommands) {
  auto serve = std::get<ServeCommand>(
      parse_command_line({"--smtp", "smtp://ops:pw@mail.internal:587?starttls=required"}));
  EXPECT_EQ(serve.smtp_url, "smtp://ops:pw@mail.internal:587?starttls=required");
  EXPECT_FALSE(std::get<ServeCommand>(parse_command_line({})).smtp_url);

  using Action = OperatorCommand::Action;
  auto users = std::get<OperatorCommand>(parse_command_line({"user", "list", "--data-dir", "/d"}));
  EXPECT_EQ(users.action, Action::ListUsers);
  EXPECT_EQ(users.data_dir, "/d");
  auto unlock = std::get<OperatorCommand>(
      parse_command_line({"user", "unlock", "Lee@Example.com", "--database", "postgresql://h/db"}));
  EXPECT_EQ(unlock.action, Action::UnlockUser);
  EXPECT_EQ(unlock.email, "Lee@Example.com");
  EXPECT_EQ(unlock.database_url, "postgresql://h/db");
  auto outbox = std::get<OperatorCommand>(parse_command_line({"outbox", "list", "--limit=5"}));
  EXPECT_EQ(outbox.action, Action::ListOutbox);
  EXPECT_EQ(outbox.limit, 5);
  EXPECT_EQ(std::get<OperatorCommand>(parse_command_line({"outbox", "list"})).limit, 100);
  for (const auto &[word, member] : {std::pair{"on", true}, std::pair{"off", false}}) {
    auto set = std::get<OperatorCommand>(
        parse_command_line({"user", "member", "lee@example.com", word, "--data-dir", "/d"}));
    EXPECT_EQ(set.action, Action::SetMember);
    EXPECT_EQ(set.email, "lee@example.com");
    EXPECT_EQ(set.member, member);
    EXPECT_EQ(set.data_dir, "/d");
  }
}

TEST(SigningConstant, FileThenEnvironmentThenTheAppsDefault) {
  fixture::TempDir dir;
  std::ofstream(dir.path() / "constant") << "from-file\r\n";
  std::string source;
  EXPECT_EQ(resolve_signing_constant(dir.path() / "constant", "from-env", source), "from-file");
  EXPECT_EQ(resolve_signing_constant(std::nullopt, "from-env", source), "from-env");
  EXPECT_EQ(resolve_signing_constant(std::nullopt, "", source), "cvn-local-dev");
  EXPECT_EQ(resolve_signing_constant(std::nullopt, nullptr, source), "cvn-local-dev");
  EXPECT_EQ(source.find("cvn-local-dev"), std::string::npos);

  std::ofstream(dir.path() / "empty") << "\n";
  EXPECT_THROW(resolve_signing_constant(dir.path() / "empty", nullptr, source), std::runtime_error);
  EXPECT_THROW(resolve_signing_constant(dir.path() / "missing", nullptr, source),
               std::runtime_error);
}

// The corvane-service executable run as a child, stdout on a pipe, stderr in a file.
std::string read_file(const std::filesystem::path &p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int run_binary(const std::vector<std::string> &args, std::string &out) {
  std::string command = std::string("env -u ") + kDatabaseUrlEnv + " '" + CVN_SERVICE_BINARY + "'";
  for (const auto &a : args)
    command += " '" + a + "'";
  FILE *p = popen((command + " 2>&1").c_str(), "r");
  char buf[256];
  while (std::size_t n = fread(buf, 1, sizeof buf, p))
    out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServiceBinary, ServesPublishesAndStopsOnSigterm) {
  fixture::TempDir dir;
  ASSERT_TRUE(fixture::make_certificates(dir.path() / "tls"));
  const auto data = (dir.path() / "data").string();
  ServiceProcess service({"serve", "--port", "0", "--data-dir", data, "--cert",
                          (dir.path() / "tls" / "server.pem").string(), "--key",
                          (dir.path() / "tls" / "server.key").string()},
                         dir.path() / "stderr.txt",
                         {std::string(kSigningConstantEnv) + "=" + fixture::kTestConstant});

  const std::string line = service.read_line();
  const std::string prefix = "listening on https://127.0.0.1:";
  ASSERT_TRUE(line.starts_with(prefix)) << line << "\n" << read_file(dir.path() / "stderr.txt");
  httplib::SSLClient client("127.0.0.1", std::stoi(line.substr(prefix.size())));
  client.set_ca_cert_path((dir.path() / "tls" / "ca.pem").c_str());
  client.enable_server_certificate_verification(true);

  auto res = client.Post(std::string(kGatewayPath), packet_of(call("get_security_questions")),
                         "application/x-amf");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(fixture::decode_reply(res->body).messages.at(0).target_uri, "/1/onResult");
  res = client.Post(std::string(kGatewayPath), packet_of(call("get_eula")), "application/x-amf");
  ASSERT_TRUE(res);
  amf::Message first = fixture::decode_reply(res->body).messages.at(0);
  ASSERT_NE(first.body.member("version"), nullptr) << fixture::fault_code(first);
  EXPECT_EQ(*first.body.member("version"), amf::integer(1));

  // Publishing from another process while the service runs: the next get_eula serves
  // the new version (no read snapshot is left open between requests).
  std::ofstream(dir.path() / "terms.txt") << "Terms, second edition.\n";
  std::string out;
  EXPECT_EQ(
      run_binary(
          {"publish-eula", "--data-dir", data, "--file", (dir.path() / "terms.txt").string()}, out),
      0)
      << out;
  EXPECT_EQ(out, "published agreement version 2\n");
  res = client.Post(std::string(kGatewayPath), packet_of(call("get_eula")), "application/x-amf");
  ASSERT_TRUE(res);
  amf::Message m = fixture::decode_reply(res->body).messages.at(0);
  ASSERT_NE(m.body.member("version"), nullptr) << fixture::fault_code(m);
  EXPECT_EQ(*m.body.member("version"), amf::integer(2));
  EXPECT_EQ(fixture::text_member(m.body, "eula"), "Terms, second edition.\n");

  // The store stand-in serves its products, signed with the key serve made on its first
  // start; store-public-key prints that key's public half, which the app is set up with.
  res = client.Get(std::string(kStoreProductsPath));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_TRUE(res->body.starts_with(R"({"products":[{"product_id":"letterangina3")")) << res->body;
  out.clear();
  ASSERT_EQ(run_binary({"store-public-key", "--data-dir", data}, out), 0) << out;
  EXPECT_EQ(out.size(), protocol::kStorePublicKeyChars + 1) << out;
  EXPECT_EQ(out,
            StoreKey::load(dir.path() / "data" / kStoreKeyFileName).public_key_base64() + "\n");

  // The image scripts check their hashes with the service's signing constant: a signature
  // signed as the app signs it is stored and comes back.
  res = client.Post(
      std::string(kGatewayPath),
      packet_of(call("register", {amf::Value("Lee Hauler"), amf::Value("lee@example.com"),
                                  amf::Value("Long-haul-2024!")})),
      "application/x-amf");
  ASSERT_TRUE(res);
  const amf::Message registered = fixture::decode_reply(res->body).messages.at(0);
  const auto id = user_id_value(*registered.body.member("user_id"));
  ASSERT_TRUE(id) << fixture::fault_code(registered);
  const auto query = image_tests::query_of(image_tests::app_fields(
      {std::to_string(*id), "lee@example.com", "Long-haul-2024!"}, 0, fixture::kTestConstant));
  const auto png = png_samples::encode({30, 60, 2, 8, false});
  const std::string png_text(png_samples::as_text(png));
  res = client.Post(std::string(kStoreSignaturePath) + "?" + query, png_text, "image/png");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;
  res = client.Get(std::string(kGetSignaturePath) + "?" + query);
  ASSERT_TRUE(res);
  EXPECT_TRUE(res->body == png_text) << res->status << ", " << res->body.size() << " bytes";

  client.stop();
  EXPECT_EQ(service.stop(SIGTERM), 0);
  const std::string log = read_file(dir.path() / "stderr.txt");
  EXPECT_NE(log.find("store key: made a new one in " + data + "/store-key.pem"), std::string::npos)
      << log;
  // The key of the SSN digits' and access codes' hashes: made once, private to the service.
  EXPECT_NE(log.find("share key: made a new one in " + data + "/share-key.bin"), std::string::npos);
  const std::filesystem::path share_key = dir.path() / "data" / kShareKeyFileName;
  EXPECT_EQ(std::filesystem::file_size(share_key), ShareKey::kBytes);
  EXPECT_EQ(std::filesystem::status(share_key).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(log.find("PRIVATE KEY"), std::string::npos);
  EXPECT_NE(log.find("op=get_security_questions status=200 result=ok"), std::string::npos);
  EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos) << log;
  EXPECT_EQ(log.find(fixture::kTestConstant), std::string::npos);
  EXPECT_EQ(log.find(fixture::kTestDevice), std::string::npos);
  EXPECT_NE(log.find("POST /scripts/store-signature.php op=- status=200"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("Long-haul"), std::string::npos);
}

int port_of(const std::string &listening_line) {
  const std::string prefix = "listening on https://127.0.0.1:";
  if (!listening_line.starts_with(prefix)) return 0;
  return std::stoi(listening_line.substr(prefix.size()));
}

amf::Message post(httplib::SSLClient &client, const std::string &body) {
  auto res = client.Post(std::string(kGatewayPath), body, "application/x-amf");
  if (!res) {
    ADD_FAILURE() << httplib::to_string(res.error());
    return {};
  }
  return fixture::decode_reply(res->body).messages.at(0);
}

// Several services on one database, as behind a load balancer.
class ServicesOnOneDatabase : public fixture::EngineTest {};
INSTANTIATE_TEST_SUITE_P(Engines, ServicesOnOneDatabase, fixture::kEngines, fixture::engine_name);

TEST_P(ServicesOnOneDatabase, WhatOneWritesTheOtherReads) {
  fixture::TempDir dir;
  ASSERT_TRUE(fixture::make_certificates(dir.path() / "tls"));
  auto start = [&](const std::string &name) {
    std::vector<std::string> args = {"serve",
                                     "--port",
                                     "0",
                                     "--cert",
                                     (dir.path() / "tls" / "server.pem").string(),
                                     "--key",
                                     (dir.path() / "tls" / "server.key").string()};
    for (const std::string &o : db_->service_options())
      args.push_back(o);
    return std::make_unique<ServiceProcess>(
        args, dir.path() / (name + ".log"),
        std::vector<std::string>{std::string(kSigningConstantEnv) + "=" + fixture::kTestConstant});
  };
  // Both start together on a database nobody has migrated yet.
  auto first = start("first"), second = start("second");
  const int first_port = port_of(first->read_line());
  const int second_port = port_of(second->read_line());
  ASSERT_NE(first_port, 0) << read_file(dir.path() / "first.log");
  ASSERT_NE(second_port, 0) << read_file(dir.path() / "second.log");
  ASSERT_NE(first_port, second_port);

  auto client = [&](int port) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    c->set_ca_cert_path((dir.path() / "tls" / "ca.pem").c_str());
    c->enable_server_certificate_verification(true);
    return c;
  };
  auto to_first = client(first_port), to_second = client(second_port);
  amf::Message before = post(*to_second, packet_of(call("get_eula")));
  ASSERT_NE(before.body.member("version"), nullptr) << fixture::fault_code(before);
  EXPECT_EQ(*before.body.member("version"), amf::integer(1));

  // Another process publishes a new agreement into the shared database...
  std::ofstream(dir.path() / "terms.txt") << "Terms for every service.\n";
  std::vector<std::string> publish = {"publish-eula", "--file",
                                      (dir.path() / "terms.txt").string()};
  for (const std::string &o : db_->service_options())
    publish.push_back(o);
  std::string out;
  ASSERT_EQ(run_binary(publish, out), 0) << out;
  EXPECT_EQ(out, "published agreement version 2\n");

  // ...and both services answer it at once.
  for (auto *c : {to_first.get(), to_second.get()}) {
    amf::Message m = post(*c, packet_of(call("get_eula")));
    ASSERT_NE(m.body.member("version"), nullptr) << fixture::fault_code(m);
    EXPECT_EQ(*m.body.member("version"), amf::integer(2));
    EXPECT_EQ(fixture::text_member(m.body, "eula"), "Terms for every service.\n");
  }

  to_first->stop();
  to_second->stop();
  EXPECT_EQ(first->stop(SIGTERM), 0);
  EXPECT_EQ(second->stop(SIGTERM), 0);
  // The log names the database with its password (when it has one) masked.
  const std::string url = db_->config().database_url;
  if (url.empty()) return;
  const std::size_t user = url.find("://") + 3, at = url.find('@');
  const std::size_t colon = url.find(':', user);
  const std::string password =
      at != std::string::npos && colon < at ? url.substr(colon + 1, at - colon - 1) : "";
  for (const char *name : {"first.log", "second.log"}) {
    const std::string log = read_file(dir.path() / name);
    EXPECT_NE(log.find("PostgreSQL at " + mask_database_url(url)), std::string::npos) << log;
    if (!password.empty()) {
      EXPECT_EQ(log.find(password), std::string::npos) << log;
    }
  }
}

TEST(ServiceBinary, FailsCleanlyWithoutCertificatesOrOnBadUsage) {
  fixture::TempDir dir;
  std::string out;
  EXPECT_EQ(run_binary({"--port", "0", "--data-dir", (dir.path() / "d").string(), "--cert",
                        (dir.path() / "none.pem").string()},
                       out),
            1);
  EXPECT_NE(out.find("cannot serve"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(run_binary({"--no-such-option", "1"}, out), 2);
  EXPECT_NE(out.find("usage:"), std::string::npos);
}

// The served service writes registration mail into the Maildir of its data directory
// and logs its recipient, never the code or the password.
TEST(ServiceBinary, RegistrationMailGoesToTheDataDirectorysMaildir) {
  fixture::TempDir dir;
  ASSERT_TRUE(fixture::make_certificates(dir.path() / "tls"));
  const auto data = dir.path() / "data";
  ServiceProcess service({"serve", "--port", "0", "--data-dir", data.string(), "--cert",
                          (dir.path() / "tls" / "server.pem").string(), "--key",
                          (dir.path() / "tls" / "server.key").string()},
                         dir.path() / "stderr.txt",
                         {std::string(kSigningConstantEnv) + "=" + fixture::kTestConstant});
  const int port = port_of(service.read_line());
  ASSERT_NE(port, 0) << read_file(dir.path() / "stderr.txt");
  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path((dir.path() / "tls" / "ca.pem").c_str());
  client.enable_server_certificate_verification(true);

  const amf::Message m = post(
      client, packet_of(call("register", {amf::Value("Lee Hauler"), amf::Value("lee@example.com"),
                                          amf::Value("Long-haul-2024!")})));
  ASSERT_NE(m.body.member("user_id"), nullptr) << fixture::fault_code(m);
  std::vector<std::filesystem::path> files;
  for (const auto &e : std::filesystem::directory_iterator(data / "mail" / "new"))
    files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string message = read_file(files[0]);
  EXPECT_NE(message.find("\r\nTo: lee@example.com\r\n"), std::string::npos) << message;
  const auto at = message.find("code is ");
  ASSERT_NE(at, std::string::npos);
  const std::string code = message.substr(at + 8, 6);

  client.stop();
  EXPECT_EQ(service.stop(SIGTERM), 0);
  const std::string log = read_file(dir.path() / "stderr.txt");
  EXPECT_NE(log.find("mail: message 1 to lee@example.com"), std::string::npos) << log;
  for (const std::string &secret :
       {code, std::string("Long-haul-2024!"), std::string(fixture::kTestDevice)})
    EXPECT_EQ(log.find(secret), std::string::npos) << log;
}

// The operator's commands, run as the real binary on a database seeded through the
// storage.
class OperatorCommands : public fixture::EngineTest {
protected:
  int run(std::vector<std::string> args, std::string &out) {
    for (const std::string &o : db_->service_options())
      args.push_back(o);
    return run_binary(args, out);
  }
};
INSTANTIATE_TEST_SUITE_P(Engines, OperatorCommands, fixture::kEngines, fixture::engine_name);

constexpr UnixSeconds kSeedTime = 1'800'000'000; // 2027-01-15T08:00:00Z

TEST_P(OperatorCommands, UserListShowsEachAccountAndUnlockClearsItsFailedLogins) {
  storage().transaction([](UnitOfWork &uow) {
    const UserId lee = *uow.accounts().create(
        {"Lee Hauler", "Lee@Example.com", "$argon2id$secret-hash-1", kSeedTime});
    uow.accounts().mark_email_verified(lee);
    const UserId dana = *uow.accounts().create(
        {"Dana\tDriver\x1b[2J", "dana@example.com", "$argon2id$secret-hash-2", kSeedTime + 60});
    for (int i = 0; i < 3; ++i)
      uow.accounts().count_failed_login(dana);
    uow.security_answers().replace(dana, {{1, 1, "$argon2id$answer-hash"}});
  });

  std::string out;
  ASSERT_EQ(run({"user", "list"}, out), 0) << out;
  EXPECT_EQ(out,
            "id\temail\tname\tverified\tfailed logins\tcreated\n"
            "1\tLee@Example.com\tLee Hauler\tverified\tno failed logins\t2027-01-15T08:00:00Z\n"
            "2\tdana@example.com\tDana\\x09Driver\\x1B[2J\tnot verified\t3 failed logins\t"
            "2027-01-15T08:01:00Z\n");

  // The address matches whatever its case, as at login.
  out.clear();
  ASSERT_EQ(run({"user", "unlock", "DANA@example.COM"}, out), 0) << out;
  EXPECT_EQ(out, "user 2 dana@example.com: failed logins cleared (were 3)\n");
  EXPECT_EQ(db_->scalar("SELECT failed_logins FROM account WHERE user_id = 2"), "0");

  out.clear();
  EXPECT_EQ(run({"user", "unlock", "nobody@example.com"}, out), 1);
  EXPECT_EQ(out, "corvane-service: no account has the address nobody@example.com\n");
}

TEST_P(OperatorCommands, UserMemberTurnsMembershipOnAndOff) {
  storage().transaction([](UnitOfWork &uow) {
    uow.accounts().create({"Lee Hauler", "Lee@Example.com", "$argon2id$h", kSeedTime});
  });
  const auto member = [&] {
    return storage().read([](UnitOfWork &u) { return u.accounts().find(1)->plus_member; });
  };
  EXPECT_FALSE(member()) << "an account starts as no member";
  std::string out;
  ASSERT_EQ(run({"user", "member", "lee@EXAMPLE.com", "on"}, out), 0) << out;
  EXPECT_EQ(out, "user 1 Lee@Example.com: a member (was not a member)\n");
  EXPECT_TRUE(member());
  out.clear();
  ASSERT_EQ(run({"user", "member", "Lee@Example.com", "off"}, out), 0) << out;
  EXPECT_EQ(out, "user 1 Lee@Example.com: not a member (was a member)\n");
  EXPECT_FALSE(member());
  out.clear();
  EXPECT_EQ(run({"user", "member", "nobody@example.com", "on"}, out), 1);
  EXPECT_EQ(out, "corvane-service: no account has the address nobody@example.com\n");
}

TEST_P(OperatorCommands, OutboxListShowsEachMessagesStateAndNeverItsBody) {
  storage().transaction([](UnitOfWork &uow) {
    auto queue = [&](const std::string &to, UnixSeconds at) {
      return uow.outbox().enqueue(
          {to, "Your Corvane verification code", "your Corvane verification code is 402913.", at});
    };
    const auto relayed = queue("lee@example.com", kSeedTime);
    const auto failed = queue("nobody@example.com", kSeedTime + 60);
    const auto retrying = queue("dana@example.com", kSeedTime + 120);
    queue("new@example.com", kSeedTime + 120);
    uow.outbox().mark_sent(relayed, kSeedTime + 1);
    uow.outbox().claim_for_relay(kSeedTime + 120, kSeedTime + 420, 3);
    uow.outbox().mark_relayed(relayed, kSeedTime + 2);
    uow.outbox().record_relay_failure(failed, "RCPT: 550 5.1.1 no such user", std::nullopt,
                                      kSeedTime + 120);
    uow.outbox().record_relay_failure(retrying, "connect: Couldn't connect to server",
                                      kSeedTime + 3600, kSeedTime + 120);
  });

  std::string out;
  ASSERT_EQ(run({"outbox", "list"}, out), 0) << out;
  const std::string subject = "Your Corvane verification code";
  EXPECT_EQ(out, "id\trecipient\tqueued\tmaildir\trelay\tsubject\n"
                 "4\tnew@example.com\t2027-01-15T08:02:00Z\tnot written\tnot relayed\t" +
                     subject +
                     "\n"
                     "3\tdana@example.com\t2027-01-15T08:02:00Z\tnot written\tretry from "
                     "2027-01-15T09:00:00Z after 1 try: connect: Couldn't connect to server\t" +
                     subject +
                     "\n"
                     "2\tnobody@example.com\t2027-01-15T08:01:00Z\tnot written\tfailed "
                     "2027-01-15T08:02:00Z after 1 try: RCPT: 550 5.1.1 no such user\t" +
                     subject +
                     "\n"
                     "1\tlee@example.com\t2027-01-15T08:00:00Z\twritten 2027-01-15T08:00:01Z\t"
                     "relayed 2027-01-15T08:00:02Z\t" +
                     subject + "\n");
  EXPECT_EQ(out.find("402913"), std::string::npos);

  out.clear();
  ASSERT_EQ(run({"outbox", "list", "--limit", "1"}, out), 0) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_NE(out.find("\n4\tnew@example.com"), std::string::npos) << out;
}

TEST(OperatorCommandsOnNoData, ADirectoryWithoutADatabaseIsAnErrorAndStaysEmpty) {
  fixture::TempDir dir;
  std::string out;
  EXPECT_EQ(run_binary({"user", "list", "--data-dir", dir.path().string()}, out), 1);
  EXPECT_NE(out.find("no database in"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A service started with a relay in its environment relays the registration mail at
// once (the commit wakes it), and logs the relay's URL with the password masked.
class ServiceWithRelay : public fixture::EngineTest {};
INSTANTIATE_TEST_SUITE_P(Engines, ServiceWithRelay, fixture::kEngines, fixture::engine_name);

TEST_P(ServiceWithRelay, RelaysRegistrationMailAndStopsOnSigterm) {
  fixture::TempDir dir;
  ASSERT_TRUE(fixture::make_certificates(dir.path() / "tls"));
  fixture::SmtpReceiver receiver;
  const std::string smtp = "smtp://ops:smtp-s3cret@127.0.0.1:" + std::to_string(receiver.port());
  std::vector<std::string> args = {"serve",
                                   "--port",
                                   "0",
                                   "--data-dir",
                                   (dir.path() / "data").string(),
                                   "--cert",
                                   (dir.path() / "tls" / "server.pem").string(),
                                   "--key",
                                   (dir.path() / "tls" / "server.key").string()};
  if (const auto options = db_->service_options(); options[0] == "--database")
    args.insert(args.end(), options.begin(), options.end());
  ServiceProcess service(args, dir.path() / "stderr.txt",
                         {std::string(kSigningConstantEnv) + "=" + fixture::kTestConstant,
                          std::string(kSmtpUrlEnv) + "=" + smtp});
  const int port = port_of(service.read_line());
  ASSERT_NE(port, 0) << read_file(dir.path() / "stderr.txt");
  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path((dir.path() / "tls" / "ca.pem").c_str());
  client.enable_server_certificate_verification(true);

  const amf::Message m = post(
      client, packet_of(call("register", {amf::Value("Lee Hauler"), amf::Value("lee@example.com"),
                                          amf::Value("Long-haul-2024!")})));
  ASSERT_NE(m.body.member("user_id"), nullptr) << fixture::fault_code(m);
  ASSERT_TRUE(receiver.wait_for_messages(1, std::chrono::seconds(10)))
      << read_file(dir.path() / "stderr.txt");
  const auto got = receiver.messages();
  EXPECT_EQ(got[0].to, "lee@example.com");
  const auto at = got[0].data.find("code is ");
  ASSERT_NE(at, std::string::npos) << got[0].data;
  const std::string code = got[0].data.substr(at + 8, 6);

  client.stop();
  EXPECT_EQ(service.stop(SIGTERM), 0);
  const std::string log = read_file(dir.path() / "stderr.txt");
  EXPECT_NE(log.find("mail relay: smtp://ops:***@127.0.0.1:" + std::to_string(receiver.port())),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("mail relay: message 1 to lee@example.com relayed"), std::string::npos) << log;
  for (const std::string &secret : {code, std::string("smtp-s3cret")})
    EXPECT_EQ(log.find(secret), std::string::npos) << log;
}

} // namespace
} // namespace cvn::service
