// The SQLite storage: schema migrations, reopening, refusing newer data, agreements.
#include "service/agreements.h"
#include "service/migrations.h"
#include "service/seed_data.h"
#include "service/storage.h"

#include "service_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <thread>

namespace cvn::service {
namespace {

// Runs one statement on the database file with a connection of its own.
std::string raw_query(const std::filesystem::path &data_dir, const std::string &sql) {
  sqlite3 *db = nullptr;
  EXPECT_EQ(sqlite3_open(database_path(data_dir).c_str(), &db), SQLITE_OK);
  std::string out;
  sqlite3_exec(
      db, sql.c_str(),
      [](void *p, int, char **values, char **) {
        *static_cast<std::string *>(p) = values[0] ? values[0] : "";
        return 0;
      },
      &out, nullptr);
  sqlite3_close(db);
  return out;
}

TEST(Storage, FreshDatabaseIsMigratedAndSeeded) {
  fixture::TempDir dir;
  const auto data_dir = dir.path() / "nested" / "data";
  auto storage = open_storage(data_dir);

  EXPECT_TRUE(std::filesystem::exists(database_path(data_dir)));
  EXPECT_EQ(storage->schema_version(), latest_schema_version());
  EXPECT_EQ(raw_query(data_dir, "PRAGMA journal_mode"), "wal");

  auto agreement = storage->latest_agreement();
  ASSERT_TRUE(agreement);
  EXPECT_EQ(agreement->version, 1);
  EXPECT_EQ(agreement->text, kFirstAgreementText);
  auto questions = storage->security_questions();
  ASSERT_EQ(questions.size(), kSecurityQuestionTexts.size());
  EXPECT_EQ(questions.front().id, 1);
  EXPECT_EQ(questions.front().text, kSecurityQuestionTexts.front());
}

TEST(Storage, ReopeningKeepsDataAndDoesNotSeedTwice) {
  fixture::TempDir dir;
  open_storage(dir.path())->publish_agreement("Second terms.", std::nullopt);

  auto storage = open_storage(dir.path());
  EXPECT_EQ(storage->schema_version(), latest_schema_version());
  EXPECT_EQ(storage->latest_agreement()->version, 2);
  EXPECT_EQ(raw_query(dir.path(), "SELECT count(*) FROM agreement"), "2");
  EXPECT_EQ(storage->security_questions().size(), kSecurityQuestionTexts.size());
}

TEST(Storage, DatabaseFromANewerServiceIsRefusedUntouched) {
  fixture::TempDir dir;
  open_storage(dir.path());
  const int newer = latest_schema_version() + 1;
  raw_query(dir.path(), "PRAGMA user_version = " + std::to_string(newer));

  try {
    open_storage(dir.path());
    FAIL() << "a newer database was opened";
  } catch (const StorageError &e) {
    EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
  }
  EXPECT_EQ(raw_query(dir.path(), "PRAGMA user_version"), std::to_string(newer));
}

TEST(Storage, ServicesOpeningAFreshDatabaseTogetherMigrateItOnce) {
  fixture::TempDir dir;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      try {
        open_storage(dir.path());
      } catch (const StorageError &e) {
        ADD_FAILURE() << e.what();
      }
    });
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(raw_query(dir.path(), "SELECT count(*) FROM agreement"), "1");
}

TEST(Storage, DataDirectoryThatIsAFileIsAnError) {
  fixture::TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  EXPECT_THROW(open_storage(dir.path() / "file"), StorageError);
}

class PublishAgreement : public ::testing::Test {
protected:
  fixture::TempDir dir_;
  std::unique_ptr<Storage> storage_ = open_storage(dir_.path());
};

TEST_F(PublishAgreement, VersionIsOneAboveTheNewestOrTheOneGiven) {
  EXPECT_EQ(publish_agreement_text(*storage_, "Terms two.", std::nullopt), 2);
  EXPECT_EQ(publish_agreement_text(*storage_, "Terms ten.", 10), 10);
  EXPECT_EQ(publish_agreement_text(*storage_, "Terms eleven.", std::nullopt), 11);
  EXPECT_EQ(storage_->latest_agreement()->text, "Terms eleven.");

  EXPECT_THROW(publish_agreement_text(*storage_, "Older.", 5), StorageError);
  EXPECT_THROW(publish_agreement_text(*storage_, "Same.", 11), StorageError);
  EXPECT_THROW(publish_agreement_text(*storage_, "Zero.", 0), StorageError);
  EXPECT_EQ(storage_->latest_agreement()->version, 11);
}

TEST_F(PublishAgreement, TextMustBeNonBlankUtf8AndLosesItsByteOrderMark) {
  EXPECT_THROW(publish_agreement_text(*storage_, " \r\n\t", std::nullopt), StorageError);
  EXPECT_THROW(publish_agreement_text(*storage_, "caf\xe9", std::nullopt), StorageError);
  EXPECT_EQ(storage_->latest_agreement()->version, 1);

  publish_agreement_text(*storage_,
                         "\xEF\xBB\xBF"
                         "Caf\xC3\xA9 terms.",
                         std::nullopt);
  EXPECT_EQ(storage_->latest_agreement()->text, "Caf\xC3\xA9 terms.");
}

TEST_F(PublishAgreement, FromAFile) {
  std::ofstream(dir_.path() / "terms.txt", std::ios::binary) << "Line one.\nLine two.\n";
  EXPECT_EQ(publish_agreement_file(*storage_, dir_.path() / "terms.txt", std::nullopt), 2);
  EXPECT_EQ(storage_->latest_agreement()->text, "Line one.\nLine two.\n");
  EXPECT_THROW(publish_agreement_file(*storage_, dir_.path() / "missing.txt", std::nullopt),
               StorageError);
}

TEST(Utf8, AcceptsWellFormedAndRefusesTheRest) {
  struct Case {
    const char *bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xC3\xA9", true},              // U+00E9
      {"\xE2\x82\xAC", true},          // U+20AC
      {"\xF0\x9F\x9A\x9A", true},      // U+1F69A
      {"\xF4\x8F\xBF\xBF", true},      // U+10FFFF
      {"\xC0\x80", false},             // overlong NUL
      {"\xE0\x80\xAF", false},         // overlong '/'
      {"\xED\xA0\x80", false},         // surrogate
      {"\xF4\x90\x80\x80", false},     // above U+10FFFF
      {"\xE2\x82", false},             // cut short
      {"\x80", false},                 // stray continuation
      {"\xC3\x28", false},             // bad continuation
      {"\xF8\x88\x80\x80\x80", false}, // five-byte form
  };
  for (const Case &c : cases)
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

} // namespace
} // namespace cvn::service
