// The storage on both engines: migrations, reopening, refusing newer data, the areas,
// and units of work that commit or roll back as one.
#include "service/agreements.h"
#include "service/migrations.h"
#include "service/seed_data.h"
#include "service/storage.h"

#include "service_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

namespace cvn::service {
namespace {

using fixture::Engine;

TEST(SqliteStorage, IsOneFileInWalModeInADirectoryMadeOnDemand) {
  fixture::TempDir dir;
  const auto data_dir = dir.path() / "nested" / "data";
  auto storage = open_storage(data_dir);
  EXPECT_STREQ(storage->engine(), "sqlite");
  EXPECT_TRUE(std::filesystem::exists(database_path(data_dir)));
  EXPECT_EQ(sql::open_sqlite(database_path(data_dir))->query_one("PRAGMA journal_mode")->text(0),
            "wal");
  EXPECT_EQ(std::filesystem::status(data_dir).permissions(), std::filesystem::perms::owner_all);
}

TEST(SqliteStorage, DataDirectoryThatIsAFileIsAnError) {
  fixture::TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  EXPECT_THROW(open_storage(dir.path() / "file"), StorageError);
}

TEST(PostgresStorage, RefusesAnotherKindOfUrlAndMasksThePasswordWhenItCannotConnect) {
  EXPECT_THROW(open_storage(StorageConfig{{}, "mysql://u:p@h/db"}), StorageError);
  try {
    // Port 1 on loopback: nothing listens there.
    open_storage(StorageConfig{{}, "postgresql://corvane:s3cret@127.0.0.1:1/x?connect_timeout=2"});
    FAIL() << "connected to nothing";
  } catch (const StorageError &e) {
    const std::string text = e.what();
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_NE(text.find("postgresql://corvane:***@127.0.0.1:1/x"), std::string::npos) << text;
  }
}

TEST(DatabaseUrl, PasswordsAreMasked) {
  const std::pair<const char *, const char *> cases[] = {
      {"postgresql://u:pw@h:5432/db", "postgresql://u:***@h:5432/db"},
      {"postgresql://u:p%40ss@h/db?sslmode=require", "postgresql://u:***@h/db?sslmode=require"},
      {"postgres://u@h/db?password=pw&sslmode=disable",
       "postgres://u@h/db?password=***&sslmode=disable"},
      {"postgresql://h/db", "postgresql://h/db"},
      {"postgresql:///db?host=/run/pg", "postgresql:///db?host=/run/pg"},
  };
  for (const auto &[url, masked] : cases)
    EXPECT_EQ(mask_database_url(url), masked);
}

class StorageTest : public fixture::EngineTest {};
INSTANTIATE_TEST_SUITE_P(Engines, StorageTest, fixture::kEngines, fixture::engine_name);

TEST_P(StorageTest, FreshDatabaseIsMigratedAndSeeded) {
  EXPECT_EQ(storage().schema_version(), latest_schema_version());
  auto [agreement, questions] = storage().read([](UnitOfWork &uow) {
    return std::make_pair(uow.reference().latest_agreement(), uow.reference().security_questions());
  });
  ASSERT_TRUE(agreement);
  EXPECT_EQ(agreement->version, 1);
  EXPECT_EQ(agreement->text, kFirstAgreementText);
  ASSERT_EQ(questions.size(), kSecurityQuestionTexts.size());
  EXPECT_EQ(questions.front().id, 1);
  EXPECT_EQ(questions.front().text, kSecurityQuestionTexts.front());
}

TEST_P(StorageTest, ReopeningKeepsDataAndDoesNotSeedTwice) {
  publish_agreement_text(storage(), "Second terms.", std::nullopt);
  storage_.reset();

  auto storage = db_->open();
  EXPECT_EQ(storage->schema_version(), latest_schema_version());
  EXPECT_EQ(storage->read([](UnitOfWork &u) { return u.reference().latest_agreement(); })->version,
            2);
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM agreement"), "2");
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM security_question"),
            std::to_string(kSecurityQuestionTexts.size()));
}

TEST_P(StorageTest, DatabaseOfAnOlderServiceIsMigratedKeepingItsData) {
  {
    // The database as the first release left it, with an agreement published since.
    auto c = db_->connect();
    sql::Transaction tx(*c, false);
    migrations().front().apply(*c);
    c->set_schema_version(migrations().front().version);
    c->query("INSERT INTO agreement (version, body) VALUES (2, $1)", "Terms of the old days.");
    tx.commit();
  }
  EXPECT_EQ(storage().schema_version(), latest_schema_version());
  EXPECT_EQ(storage().read([](UnitOfWork &u) { return *u.reference().latest_agreement(); }).text,
            "Terms of the old days.");
  EXPECT_NO_THROW(storage().transaction([](UnitOfWork &u) {
    u.accounts().create({"N", "n@example.com", "h", 1});
  }));
}

TEST_P(StorageTest, DatabaseFromANewerServiceIsRefusedUntouched) {
  storage();
  storage_.reset();
  const int newer = latest_schema_version() + 1;
  {
    auto c = db_->connect();
    sql::Transaction tx(*c, false);
    c->set_schema_version(newer);
    tx.commit();
  }
  try {
    db_->open();
    FAIL() << "a newer database was opened";
  } catch (const StorageError &e) {
    EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
  }
  EXPECT_EQ(db_->connect()->schema_version(), newer);
}

TEST_P(StorageTest, ServicesOpeningAFreshDatabaseTogetherMigrateItOnce) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      try {
        db_->open();
      } catch (const StorageError &e) {
        ADD_FAILURE() << e.what();
      }
    });
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM agreement"), "1");
  EXPECT_EQ(db_->connect()->schema_version(), latest_schema_version());
}

TEST_P(StorageTest, UniquenessViolationsAreConflicts) {
  storage();
  auto c = db_->connect();
  EXPECT_THROW(c->query("INSERT INTO agreement (version, body) VALUES (1, $1)", "again"),
               StorageConflict);
  EXPECT_THROW(c->query("INSERT INTO agreement (version, body) VALUES ($1, $2)", 5),
               StorageError); // a value short
}

TEST_P(StorageTest, PublishedVersionIsOneAboveTheNewestOrTheOneGiven) {
  EXPECT_EQ(publish_agreement_text(storage(), "Terms two.", std::nullopt), 2);
  EXPECT_EQ(publish_agreement_text(storage(), "Terms ten.", 10), 10);
  EXPECT_EQ(publish_agreement_text(storage(), "Terms eleven.", std::nullopt), 11);

  EXPECT_THROW(publish_agreement_text(storage(), "Older.", 5), StorageError);
  EXPECT_THROW(publish_agreement_text(storage(), "Same.", 11), StorageError);
  EXPECT_THROW(publish_agreement_text(storage(), "Zero.", 0), StorageError);
  EXPECT_THROW(publish_agreement_text(storage(), " \r\n\t", std::nullopt), StorageError);
  EXPECT_THROW(publish_agreement_text(storage(), "caf\xe9", std::nullopt), StorageError);
  auto latest = storage().read([](UnitOfWork &u) { return u.reference().latest_agreement(); });
  EXPECT_EQ(latest->version, 11);
  EXPECT_EQ(latest->text, "Terms eleven.");
}

TEST_P(StorageTest, PublishedTextLosesItsByteOrderMarkAndMayComeFromAFile) {
  publish_agreement_text(storage(),
                         "\xEF\xBB\xBF"
                         "Caf\xC3\xA9 terms.",
                         std::nullopt);
  auto latest = [&] {
    return storage().read([](UnitOfWork &u) { return *u.reference().latest_agreement(); });
  };
  EXPECT_EQ(latest().text, "Caf\xC3\xA9 terms.");

  fixture::TempDir dir;
  std::ofstream(dir.path() / "terms.txt", std::ios::binary) << "Line one.\nLine two.\n";
  EXPECT_EQ(publish_agreement_file(storage(), dir.path() / "terms.txt", std::nullopt), 3);
  EXPECT_EQ(latest().text, "Line one.\nLine two.\n");
  EXPECT_THROW(publish_agreement_file(storage(), dir.path() / "missing.txt", std::nullopt),
               StorageError);
}

// What registration writes: the account, its code and the e-mail that carries the code.
UserId register_driver(UnitOfWork &uow, const std::string &email) {
  auto id = uow.accounts().create(
      {"Pat Driver", email, "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA", 1000});
  if (!id) throw StorageError("address taken");
  uow.codes().put(*id, "482913", 1000 + 900);
  uow.outbox().enqueue({email, "Your verification code", "Your code is 482913.", 1000});
  return *id;
}

TEST_P(StorageTest, AccountCodeAndEmailCommitTogetherAndRollBackTogether) {
  const UserId id = storage().transaction(
      [](UnitOfWork &uow) { return register_driver(uow, "pat@example.com"); });
  storage().read([&](UnitOfWork &uow) {
    EXPECT_TRUE(uow.accounts().find(id));
    EXPECT_EQ(uow.codes().find(id)->code, "482913");
    ASSERT_EQ(uow.outbox().pending().size(), 1u);
    EXPECT_EQ(uow.outbox().pending()[0].email.to, "pat@example.com");
  });

  struct SendFailed {};
  EXPECT_THROW(storage().transaction([](UnitOfWork &uow) {
    register_driver(uow, "sam@example.com");
    throw SendFailed{};
  }),
               SendFailed);
  // A storage error part way through (the address is taken) undoes the earlier writes too.
  EXPECT_THROW(storage().transaction([](UnitOfWork &uow) {
    uow.outbox().enqueue({"ops@example.com", "New sign-up", "...", 1001});
    register_driver(uow, "PAT@example.com");
  }),
               StorageError);

  EXPECT_EQ(db_->scalar("SELECT count(*) FROM account"), "1");
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM verification_code"), "1");
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM outbox_email"), "1");
  // The storage is still usable after the rollbacks.
  EXPECT_NO_THROW(
      storage().transaction([](UnitOfWork &uow) { register_driver(uow, "sam@example.com"); }));
}

// What only a database server has.
class PostgresServerTest : public fixture::EngineTest {};
INSTANTIATE_TEST_SUITE_P(Engines, PostgresServerTest, ::testing::Values(Engine::Postgres),
                         fixture::engine_name);

TEST_P(PostgresServerTest, ConnectionsLostWhileIdleAreReplacedWithoutFailingAUnitOfWork) {
  auto latest = [&] {
    return storage().read([](UnitOfWork &u) { return u.reference().latest_agreement()->version; });
  };
  EXPECT_EQ(latest(), 1);
  ASSERT_EQ(db_->disconnect_all(), 1);
  EXPECT_EQ(latest(), 1);
  EXPECT_EQ(publish_agreement_text(storage(), "After the restart.", std::nullopt), 2);
}

TEST_P(StorageTest, UnitsOfWorkDoNotNest) {
  EXPECT_THROW(storage().transaction([&](UnitOfWork &) {
    storage().read([](UnitOfWork &u) { return u.reference().latest_agreement(); });
  }),
               StorageError);
  EXPECT_NO_THROW(storage().read([](UnitOfWork &u) { return u.reference().latest_agreement(); }));
}

TEST_P(StorageTest, AccountsAreFoundByEmailWhateverItsCase) {
  const std::string tricky = "O'Brien \"Bob\"; DROP TABLE account; --";
  auto created = storage().transaction([&](UnitOfWork &uow) {
    return uow.accounts().create({tricky, "Bob.OBrien@Example.COM", "$argon2id$hash", 1700000000});
  });
  ASSERT_TRUE(created);
  storage().transaction([&](UnitOfWork &uow) {
    auto &accounts = uow.accounts();
    auto found = accounts.find_by_email("bob.obrien@example.com");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, *created);
    EXPECT_EQ(found->name, tricky);
    EXPECT_EQ(found->email, "Bob.OBrien@Example.COM");
    EXPECT_EQ(found->password_hash, "$argon2id$hash");
    EXPECT_FALSE(found->email_verified);
    EXPECT_EQ(found->created_at, 1700000000);
    EXPECT_EQ(found->password_changed_at, 1700000000);
    EXPECT_EQ(found->previous_password_hash, "");

    EXPECT_FALSE(accounts.create({"Other", "BOB.OBRIEN@EXAMPLE.COM", "h", 1}));
    EXPECT_FALSE(accounts.find_by_email("bob.obrien@example.org"));
    EXPECT_FALSE(accounts.find(*created + 1000));

    EXPECT_TRUE(accounts.mark_email_verified(*created));
    EXPECT_TRUE(accounts.set_password_hash(*created, "$argon2id$new", 1700000500));
    EXPECT_FALSE(accounts.mark_email_verified(*created + 1000));
    EXPECT_FALSE(accounts.set_password_hash(*created + 1000, "x", 1));
    found = accounts.find(*created);
    EXPECT_TRUE(found->email_verified);
    EXPECT_EQ(found->password_hash, "$argon2id$new");
    EXPECT_EQ(found->previous_password_hash, "$argon2id$hash");
    EXPECT_EQ(found->password_changed_at, 1700000500);
  });
}

TEST_P(StorageTest, ConcurrentRegistrationsOfOneAddressLeaveOneAccount) {
  storage();
  std::atomic<int> created{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&, i] {
      for (int n = 0; n < 10; ++n) {
        const std::string email = "driver" + std::to_string(n) + "@example.com";
        try {
          storage_->transaction([&](UnitOfWork &uow) {
            if (uow.accounts().create({"T" + std::to_string(i), email, "h", n})) ++created;
          });
        } catch (const StorageError &e) {
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto &t : threads)
    t.join();
  EXPECT_EQ(created, 10);
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM account"), "10");
}

TEST_P(StorageTest, SessionsTieAnAccountToADevice) {
  storage().transaction([](UnitOfWork &uow) {
    const UserId id = *uow.accounts().create({"A", "a@example.com", "h", 1});
    auto &sessions = uow.sessions();
    EXPECT_FALSE(sessions.find(id, "DEVICE1"));
    sessions.start(id, "DEVICE1", 100);
    sessions.start(id, "DEVICE2", 110);
    sessions.start(id, "DEVICE1", 200); // signing in again restarts it
    EXPECT_EQ(sessions.find(id, "DEVICE1")->started_at, 200);
    EXPECT_TRUE(sessions.touch(id, "DEVICE1", 250));
    EXPECT_EQ(sessions.find(id, "DEVICE1")->last_seen_at, 250);
    EXPECT_EQ(sessions.find(id, "DEVICE1")->started_at, 200);
    EXPECT_EQ(sessions.find(id, "DEVICE2")->last_seen_at, 110);
    EXPECT_FALSE(sessions.touch(id, "DEVICE3", 250));
    EXPECT_TRUE(sessions.end(id, "DEVICE1"));
    EXPECT_FALSE(sessions.end(id, "DEVICE1"));
    EXPECT_FALSE(sessions.find(id, "DEVICE1"));
    EXPECT_EQ(sessions.find(id, "DEVICE2")->device_id, "DEVICE2");
    sessions.end_all(id);
    EXPECT_FALSE(sessions.find(id, "DEVICE2"));
  });
}

TEST_P(StorageTest, WebSessionsAreFoundByTheirHashAndStaleOnesGo) {
  const auto [a, b] = storage().transaction([](UnitOfWork &uow) {
    const UserId first = *uow.accounts().create({"A", "a@example.com", "h", 1});
    const UserId second = *uow.accounts().create({"B", "b@example.com", "h", 1});
    auto &web = uow.web_sessions();
    EXPECT_FALSE(web.find("hash-1"));
    web.start("hash-1", first, 100);
    web.start("hash-2", first, 150);
    web.start("hash-3", second, 200);
    return std::pair(first, second);
  });
  EXPECT_THROW(
      storage().transaction([&](UnitOfWork &uow) { uow.web_sessions().start("hash-1", b, 300); }),
      StorageConflict);
  storage().transaction([&](UnitOfWork &uow) {
    auto &web = uow.web_sessions();
    const auto one = web.find("hash-1");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->user_id, a);
    EXPECT_EQ(one->created_at, 100);
    EXPECT_EQ(one->last_seen_at, 100);
    EXPECT_TRUE(web.touch("hash-1", 180));
    EXPECT_EQ(web.find("hash-1")->last_seen_at, 180);
    EXPECT_EQ(web.find("hash-1")->created_at, 100);
    EXPECT_FALSE(web.touch("hash-9", 180));

    // Stale: last seen before 160 (hash-2), or created before 101 (hash-1, though recent).
    EXPECT_EQ(web.end_stale(160, 101), 2);
    EXPECT_FALSE(web.find("hash-1"));
    EXPECT_FALSE(web.find("hash-2"));
    web.start("hash-4", b, 210);
    EXPECT_TRUE(web.end("hash-4"));
    EXPECT_FALSE(web.end("hash-4"));
    web.start("hash-5", a, 220);
    web.end_all(b);
    EXPECT_FALSE(web.find("hash-3"));
    EXPECT_EQ(web.find("hash-5")->user_id, a);
  });
}

TEST_P(StorageTest, AReactivationRoadBelongsToOneDeviceAndStartsOverWhenOpenedAgain) {
  storage().transaction([](UnitOfWork &uow) {
    const UserId id = *uow.accounts().create({"A", "a@example.com", "h", 1});
    auto &roads = uow.reactivations();
    EXPECT_EQ(roads.count_try(id, "DEVICE1"), 0); // no road yet
    roads.open(id, "DEVICE1", 900);
    roads.open(id, "DEVICE2", 950);
    roads.mark_code_verified(id, "DEVICE1");
    EXPECT_EQ(roads.count_try(id, "DEVICE1"), 1);
    auto road = roads.find(id, "DEVICE1");
    EXPECT_TRUE(road->code_verified);
    EXPECT_EQ(road->tries, 1);
    EXPECT_EQ(road->expires_at, 900);
    EXPECT_FALSE(roads.find(id, "DEVICE2")->code_verified);
    EXPECT_FALSE(roads.find(id, "DEVICE3"));

    roads.open(id, "DEVICE1", 1200);
    road = roads.find(id, "DEVICE1");
    EXPECT_FALSE(road->code_verified);
    EXPECT_EQ(road->tries, 0);
    EXPECT_EQ(road->expires_at, 1200);
    roads.close_all(id);
    EXPECT_FALSE(roads.find(id, "DEVICE1"));
    EXPECT_FALSE(roads.find(id, "DEVICE2"));
  });
}

TEST_P(StorageTest, ANewCodeReplacesTheOldOneAndItsTries) {
  storage().transaction([](UnitOfWork &uow) {
    const UserId id = *uow.accounts().create({"A", "a@example.com", "h", 1});
    auto &codes = uow.codes();
    EXPECT_EQ(codes.count_try(id), 0); // no code yet
    codes.put(id, "111111", 500);
    EXPECT_EQ(codes.count_try(id), 1);
    EXPECT_EQ(codes.count_try(id), 2);
    auto code = codes.find(id);
    EXPECT_EQ(code->code, "111111");
    EXPECT_EQ(code->expires_at, 500);
    EXPECT_EQ(code->tries, 2);

    codes.put(id, "222222", 900);
    code = codes.find(id);
    EXPECT_EQ(code->code, "222222");
    EXPECT_EQ(code->expires_at, 900);
    EXPECT_EQ(code->tries, 0);
    codes.remove(id);
    EXPECT_FALSE(codes.find(id));
  });
}

TEST_P(StorageTest, OutboxListsWhatIsNotSentOldestFirst) {
  storage().transaction([](UnitOfWork &uow) {
    auto &outbox = uow.outbox();
    const auto first = outbox.enqueue({"a@example.com", "One", "Body one\nwith two lines", 10});
    const auto second = outbox.enqueue({"b@example.com", "Two", "Body two", 11});
    EXPECT_LT(first, second);
    auto pending = outbox.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, first);
    EXPECT_EQ(pending[0].email.to, "a@example.com");
    EXPECT_EQ(pending[0].email.subject, "One");
    EXPECT_EQ(pending[0].email.body, "Body one\nwith two lines");
    EXPECT_EQ(pending[0].email.queued_at, 10);

    EXPECT_TRUE(outbox.mark_sent(first, 20));
    EXPECT_FALSE(outbox.mark_sent(first, 21));
    EXPECT_FALSE(outbox.mark_sent(second + 100, 21));
    pending = outbox.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, second);
  });
}

// The areas of the users' own data, each on an account of its own.
class UserDataTest : public StorageTest {
protected:
  UserId account(const std::string &email) {
    return storage().transaction([&](UnitOfWork &uow) {
      return *uow.accounts().create({"U", email, "h", 1});
    });
  }
};
INSTANTIATE_TEST_SUITE_P(Engines, UserDataTest, fixture::kEngines, fixture::engine_name);

TEST_P(UserDataTest, ExamFieldsAreSetOneByOneAndKeptPerUser) {
  const UserId a = account("a@example.com"), b = account("b@example.com");
  storage().transaction([&](UnitOfWork &uow) {
    auto &exam = uow.exam_data();
    exam.save_fields(a, {{"first_name", "Zo\xC3\xAB"}, {"medications", "none"}, {"zip", ""}},
                     {"save_personal", 100});
    exam.save_fields(a, {{"medications", "insulin, 10 units"}, {"city", "Tulsa"}},
                     {"save_medical_history", 200});
    exam.save_fields(b, {{"first_name", "Other"}}, {"save_personal", 150});
  });
  const RecordFields expected = {{"first_name", "Zo\xC3\xAB"},
                                 {"medications", "insulin, 10 units"},
                                 {"zip", ""},
                                 {"city", "Tulsa"}};
  EXPECT_EQ(storage().read([&](UnitOfWork &u) { return u.exam_data().load_fields(a); }), expected);
  EXPECT_TRUE(storage().read([](UnitOfWork &u) { return u.exam_data().load_fields(999); }).empty());
}

// The history keeps each change that changed something, in order, and answers what the
// form said at a given time; a save of the same values adds nothing.
TEST_P(UserDataTest, EveryChangeIsKeptAndTheFormCanBeReadAsItStoodOnADay) {
  const UserId a = account("a@example.com"), b = account("b@example.com");
  storage().transaction([&](UnitOfWork &uow) {
    auto &exam = uow.exam_data();
    exam.save_fields(a, {{"city", "Tulsa"}, {"zip", "74101"}}, {"save_personal", 100});
    exam.save_fields(a, {{"city", "Tulsa"}, {"zip", "74103"}}, {"save_personal", 200});
    exam.save_fields(a, {{"city", "Tulsa"}, {"zip", "74103"}}, {"save_personal", 300});
    exam.save_fields(b, {{"city", "Omaha"}}, {"save_personal", 150});
  });
  const auto history = storage().read([&](UnitOfWork &u) { return u.exam_data().history(a); });
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].field, "city");
  EXPECT_EQ(history[2].field, "zip");
  EXPECT_EQ(history[2].value, "74103");
  EXPECT_EQ(history[2].at, 200);
  EXPECT_EQ(history[2].operation, "save_personal");
  EXPECT_LT(history[1].id, history[2].id);
  const RecordFields then = {{"city", "Tulsa"}, {"zip", "74101"}};
  EXPECT_EQ(storage().read([&](UnitOfWork &u) { return u.exam_data().fields_at(a, 199); }), then);
  EXPECT_TRUE(
      storage().read([&](UnitOfWork &u) { return u.exam_data().fields_at(a, 99); }).empty());
}

TEST_P(UserDataTest, APurchaseIsRecordedOncePerOrder) {
  const UserId a = account("a@example.com");
  storage().transaction([&](UnitOfWork &uow) {
    auto &purchases = uow.purchases();
    EXPECT_TRUE(purchases.record({a, "letter_sleep_apnea", "GPA.1111", 50}));
    EXPECT_TRUE(purchases.record({a, "letter_diabetes", "GPA.2222", 40}));
    EXPECT_FALSE(purchases.record({a, "letter_diabetes", "GPA.2222", 60}));
    auto list = purchases.of_user(a);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].order_id, "GPA.2222");
    EXPECT_EQ(list[0].product_id, "letter_diabetes");
    EXPECT_EQ(list[0].purchased_at, 40);
    EXPECT_EQ(list[1].product_id, "letter_sleep_apnea");
    EXPECT_TRUE(purchases.of_user(a + 1).empty());
  });
}

TEST_P(UserDataTest, AnAccessCodeOpensOnceBeforeItsExpiry) {
  const UserId a = account("a@example.com");
  storage().transaction([&](UnitOfWork &uow) {
    auto &shares = uow.shares();
    EXPECT_TRUE(shares.put({"hash-k7q2", a, "cme", 100, 1000}));
    EXPECT_FALSE(shares.put({"hash-k7q2", a, "mc", 200, 2000})); // the hash is taken
    EXPECT_TRUE(shares.put({"hash-old", a, "mc", 50, 500}));
    auto found = shares.find("hash-k7q2");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->user_id, a);
    EXPECT_EQ(found->audience, "cme");
    EXPECT_EQ(found->created_at, 100);
    EXPECT_EQ(found->expires_at, 1000);
    EXPECT_FALSE(found->used_at);
    EXPECT_FALSE(shares.find("HASH-K7Q2"));

    EXPECT_FALSE(shares.use("hash-old", 500)); // expired at 500
    EXPECT_TRUE(shares.use("hash-k7q2", 999));
    EXPECT_FALSE(shares.use("hash-k7q2", 999)); // once
    EXPECT_EQ(shares.find("hash-k7q2")->used_at, 999);
    EXPECT_EQ(shares.count_issued(a, 50), 2);
    EXPECT_EQ(shares.count_issued(a, 51), 1);

    shares.forget_before(501); // the code that expired at 500 goes, the other stays
    EXPECT_FALSE(shares.find("hash-old"));
    EXPECT_TRUE(shares.find("hash-k7q2"));
  });
  // An audience other than the two is refused by the schema.
  EXPECT_THROW(storage().transaction([&](UnitOfWork &uow) {
    uow.shares().put({"hash-other", a, "friend", 0, 1000});
  }),
               StorageError);
}

TEST_P(UserDataTest, SsnDigestsAndWrongTriesArePerAccount) {
  const UserId a = account("a@example.com"), b = account("b@example.com");
  storage().transaction([&](UnitOfWork &uow) {
    auto &shares = uow.shares();
    EXPECT_FALSE(shares.ssn_digest(a));
    shares.set_ssn_digest(a, "digest-1", 10);
    shares.set_ssn_digest(a, "digest-2", 20); // replaces
    EXPECT_EQ(shares.ssn_digest(a), "digest-2");
    EXPECT_EQ(shares.hold_ssn_digest(a), "digest-2");
    EXPECT_FALSE(shares.ssn_digest(b));
    EXPECT_FALSE(shares.hold_ssn_digest(b));

    shares.count_wrong_try(a, 100);
    shares.count_wrong_try(a, 200);
    shares.count_wrong_try(b, 200);
    EXPECT_EQ(shares.wrong_tries(a, 100), 2);
    EXPECT_EQ(shares.wrong_tries(a, 101), 1);
    shares.forget_before(150);
    EXPECT_EQ(shares.wrong_tries(a, 0), 1);
    EXPECT_EQ(shares.wrong_tries(b, 0), 1);
  });
}

TEST_P(UserDataTest, ExaminersAreFoundInsideABoundingBox) {
  storage();
  db_->connect()->query("DELETE FROM examiner"); // the seeded directory has offices near Tulsa
  storage().transaction([](UnitOfWork &uow) {
    auto &examiners = uow.examiners();
    Examiner e{0,       "Downtown Clinic", "1 Main St", "Suite 2",  "Tulsa",  "OK",
               "74103", "918-555-0101",    36.153982,   -95.992775, "Mon-Fri"};
    const auto inside = examiners.add(e);
    e.title = "Edge Clinic";
    e.lat = 36.5; // on the box's edge
    const auto edge = examiners.add(e);
    e.title = "Far Clinic";
    e.lat = 40.712776;
    e.lon = -74.005974;
    examiners.add(e);

    auto found = examiners.in_box({36.0, 36.5, -96.5, -95.5}, 10);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, inside);
    EXPECT_EQ(found[0].title, "Downtown Clinic");
    EXPECT_EQ(found[0].address2, "Suite 2");
    EXPECT_EQ(found[0].phone, "918-555-0101");
    EXPECT_EQ(found[0].lat, 36.153982); // coordinates come back exactly
    EXPECT_EQ(found[0].lon, -95.992775);
    EXPECT_EQ(found[0].office_hours, "Mon-Fri");
    EXPECT_EQ(found[1].id, edge);
    EXPECT_EQ(examiners.in_box({36.0, 36.5, -96.5, -95.5}, 1).size(), 1u);
    EXPECT_TRUE(examiners.in_box({0, 1, 0, 1}, 10).empty());

    const auto positions = examiners.positions_in_box({36.0, 36.5, -96.5, -95.5}, 10);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].id, inside);
    EXPECT_EQ(positions[0].lat, 36.153982);
    EXPECT_EQ(positions[1].lon, -95.992775);
    // In the order asked for; an id of no examiner is left out.
    const std::int64_t ids[] = {edge, 999'999, inside, edge};
    const auto listed = examiners.by_ids(ids);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].title, "Edge Clinic");
    EXPECT_EQ(listed[1].title, "Downtown Clinic");
    EXPECT_EQ(listed[1].office_hours, "Mon-Fri");
    EXPECT_EQ(listed[2].title, "Edge Clinic");
    EXPECT_TRUE(examiners.by_ids({}).empty());
  });
}

TEST_P(UserDataTest, ImagesKeepEveryByteAndAreReplacedByName) {
  const UserId a = account("a@example.com"), b = account("b@example.com");
  Bytes png = {0x89, 'P', 'N', 'G', 0x00, 0x0d, 0x0a, 0x1a, 0xff, 0x00, 0x5c, 0x27};
  storage().transaction([&](UnitOfWork &uow) {
    uow.images().put(a, "signature", png, 10);
    uow.images().put(b, "signature", Bytes{1, 2, 3}, 10);
    uow.images().put(a, "page_1", Bytes{}, 11);
  });
  storage().transaction([&](UnitOfWork &uow) {
    auto &images = uow.images();
    EXPECT_EQ(images.get(a, "signature"), png);
    EXPECT_EQ(images.get(a, "page_1"), Bytes{});
    EXPECT_FALSE(images.get(a, "page_2"));
    EXPECT_EQ(images.stored_at(a, "signature"), 10);
    EXPECT_FALSE(images.stored_at(a, "page_2"));
    images.put(a, "signature", Bytes{9}, 12);
    EXPECT_EQ(images.get(a, "signature"), Bytes{9});
    EXPECT_EQ(images.stored_at(a, "signature"), 12);
    EXPECT_EQ(images.get(b, "signature"), (Bytes{1, 2, 3}));
  });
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
