// The store's billing below the screens: the store public key and the check of every
// purchase the store reports, and the desktop's stand-in store.
#include "platform/desktop/desktop_billing.h"
#include "platform/fake/fake_billing.h"
#include "platform/store_public_key.h"
#include "platform/verified_billing.h"
#include "tests/app/recording_network.h"
#include "tests/support/test_store.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <openssl/ec.h>

namespace cvn::platform {
namespace {

using testing::TestStore;
using State = TransactionState;

// One key pair for the binary: making one takes a while.
const TestStore &store() {
  // Built at the first call and then shared, so every test that calls store() signs with the same
  // key and can check against the same public_key().
  static const TestStore s;
  return s;
}

TEST(StorePublicKeyTest, ReadsTheStoresRsaKeyAndRefusesAnythingElse) {
  const QString key = store().public_key();
  // The DER form of such a key takes 294 bytes, and 294 / 3 * 4 = 392 characters, with no padding.
  EXPECT_EQ(key.size(), 392) << "a 2048-bit key's SubjectPublicKeyInfo in Base64";
  EXPECT_TRUE(StorePublicKey::from_base64(key));
  EXPECT_TRUE(StorePublicKey::from_base64(key + "\n")) << "a key pasted with its line end";

  // EVP_EC_gen hands over ownership, so the deleter frees the key when the test ends. The curve
  // key is well formed and differs from an accepted one in its algorithm.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ec(EVP_EC_gen("P-256"), EVP_PKEY_free);
  // The decoded bytes let the cases below cut or extend the key itself and encode it again. The
  // text then stays valid Base64, and the refusal has to come from reading the key.
  const QByteArray der = QByteArray::fromBase64(key.toLatin1());
  const struct {
    const char *what;
    QString text;
  } refused[] = {
      {"the placeholder of the settings", "local-store-public-key"},
      {"empty", ""},
      {"Base64 of something else", QString::fromLatin1(QByteArray("not a key").toBase64())},
      {"cut short", QString::fromLatin1(der.left(200).toBase64())},
      {"with bytes after the key", QString::fromLatin1((der + "xx").toBase64())},
      {"a key that is not RSA", testing::public_key_base64(ec.get())},
      {"an RSA key under 2048 bits", TestStore(1024).public_key()},
      {"a character that is not Base64", key.left(100) + "*" + key.mid(101)},
  };
  // A refusal must also fill in the reason. `why` is new for each case, so a text left by the
  // previous one cannot satisfy the check.
  for (const auto &r : refused) {
    QString why;
    EXPECT_FALSE(StorePublicKey::from_base64(r.text, &why)) << r.what;
    EXPECT_FALSE(why.isEmpty()) << r.what;
  }
}

TEST(StorePublicKeyTest, VerifiesOnlyTheStoresSignatureOverTheVeryBytes) {
  const auto key = StorePublicKey::from_base64(store().public_key());
  ASSERT_TRUE(key);
  const QByteArray data = TestStore::record("sleepapnea2").toUtf8();
  const QString signature = store().sign(data);
  EXPECT_TRUE(key->verifies(data, signature));

  // The replacement has the same length as the original product id, so only the content differs
  // from what was signed.
  QByteArray altered = data;
  altered.replace("sleepapnea2", "sleepapnea3");
  QByteArray flipped = QByteArray::fromBase64(signature.toLatin1());
  // Flipping one bit of the decoded signature keeps its length and its Base64 form intact, which
  // leaves the signature check itself as the ground for refusal.
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  EXPECT_FALSE(key->verifies(altered, signature)) << "altered data";
  EXPECT_FALSE(key->verifies(data + " ", signature)) << "a byte more";
  EXPECT_FALSE(key->verifies(data, QString::fromLatin1(flipped.toBase64()))) << "altered signature";
  // A default TestStore makes a key pair of its own, so this signature is well formed and covers
  // the right data but belongs to another key.
  EXPECT_FALSE(key->verifies(data, TestStore().sign(data))) << "another key's signature";
  EXPECT_FALSE(key->verifies(data, "")) << "no signature";
  EXPECT_FALSE(key->verifies(data, "%%%%")) << "not Base64";
}

// Puts VerifiedBilling between a fake store and the test. Purchases raised on store_side pass
// through billing, and what comes out lands in `reported`, which holds the latest report only.
class VerifiedBillingTest : public ::testing::Test {
protected:
  void SetUp() override {
    BillingEvents events;
    events.set_up_succeeded = [this] { ++set_up; };
    events.purchases_updated = [this](const std::vector<Purchase> &p) { reported = p; };
    billing.subscribe(std::move(events));
  }
  std::vector<State> states() const {
    std::vector<State> out;
    for (const Purchase &p : reported)
      out.push_back(p.state);
    return out;
  }

  // Declared before billing, which is constructed from it; members are built in this order and
  // destroyed in reverse.
  FakeBilling store_side;
  VerifiedBilling billing{store_side};
  int set_up = 0;
  std::vector<Purchase> reported;
};

TEST_F(VerifiedBillingTest, APurchaseTheRecordDoesNotProveIsReportedUnverified) {
  billing.start_set_up(store().public_key());
  EXPECT_EQ(set_up, 1) << "the other events pass as they are";
  ASSERT_EQ(store_side.set_up_keys.size(), 1u);

  // The two cases mirror each other: `forged` keeps the genuine record under another key's
  // signature, while `altered` keeps the genuine signature over a record whose user id was
  // changed.
  Purchase forged = store().purchase("anxiety3");
  forged.signature = TestStore().sign(forged.signed_data.toUtf8());
  Purchase altered = store().purchase("anxiety3");
  altered.signed_data.replace("\"user_id\":812", "\"user_id\":813");
  Purchase other_letter = store().purchase("generic2"); // genuine, claimed for another letter
  other_letter.product_id = "brainbleed";
  Purchase unsigned_record = store().purchase("copd2");
  unsigned_record.signature.clear();
  // This record carries the store's own valid signature but names no order, so it shows that a
  // good signature alone is not enough to count as purchased.
  const QString orderless = R"({"user_id":812,"product_id":"copd2"})";
  const Purchase no_order{"copd2", State::Purchased, orderless, store().sign(orderless.toUtf8())};
  // Neither of these states claims a completed purchase, so both go through unchanged although
  // they have no record or signature.
  const Purchase cancelled{"vision2", State::Cancelled, {}, {}};
  const Purchase pending{"vision2", State::Purchasing, {}, {}};

  store_side.raise_purchases_updated({store().purchase("sleepapnea2"), forged, altered,
                                      other_letter, unsigned_record, no_order, cancelled, pending});
  // The report keeps its length and order: a purchase that fails the check is marked in its place,
  // not removed, and does not affect its neighbours.
  EXPECT_EQ(states(), (std::vector<State>{State::Purchased, State::Unverified, State::Unverified,
                                          State::Unverified, State::Unverified, State::Unverified,
                                          State::Cancelled, State::Purchasing}));
  ASSERT_EQ(reported.size(), 8u);
  EXPECT_EQ(reported[0].product_id, "sleepapnea2");
}

TEST_F(VerifiedBillingTest, WithAKeyThatDoesNotReadNoPurchaseCounts) {
  billing.start_set_up("local-store-public-key");
  EXPECT_EQ(store_side.set_up_keys, std::vector<QString>{"local-store-public-key"})
      << "the store is still asked: its own answer decides the set-up";
  store_side.raise_purchases_updated({store().purchase("sleepapnea2")});
  EXPECT_EQ(states(), std::vector<State>{State::Unverified});
}

TEST_F(VerifiedBillingTest, AnOrderReportedAgainIsNotDeliveredTwice) {
  billing.start_set_up(store().public_key());
  // Both purchases name the same product, so the test tells them apart by their signed records.
  const Purchase bought = store().purchase("sleepapnea2");
  const Purchase next = store().purchase("sleepapnea2"); // a second order of the same letter
  store_side.raise_purchases_updated({bought});
  EXPECT_EQ(states(), std::vector<State>{State::Purchased});
  // `bought` was delivered in the report before, so both of its entries are dropped here and
  // `next` alone remains. Repeats are recognised by the order, since going by product would have
  // lost `next` too.
  store_side.raise_purchases_updated({bought, next, bought});
  ASSERT_EQ(states(), std::vector<State>{State::Purchased});
  EXPECT_EQ(reported[0].signed_data, next.signed_data);
}

// --- the desktop's stand-in ---

// Runs the event loop until `done` holds, for at most a second.
template <class Fn> bool spin_until(Fn done) {
  for (int i = 0; i < 200 && !done(); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asks once more after the loop, so a condition met by the last round of events still counts.
  return done();
}

// Runs the desktop store behind the same verification layer, with a recorded network in place of a
// real one. Every event subscribed to adds a line to `heard`, so tests can check which events came
// and in what order; they clear it between steps.
class DesktopBillingTest : public ::testing::Test {
protected:
  DesktopBillingTest()
      : desktop({"sleepapnea2", "brainbleed"}, &network, "https://127.0.0.1:8443") {
    BillingEvents events;
    events.set_up_succeeded = [this] { heard << "set up"; };
    events.set_up_failed = [this](const QString &) { heard << "set-up failed"; };
    events.invalid_product = [this](const QString &id) { heard << "invalid " + id; };
    events.products_loaded = [this](const std::vector<StoreProduct> &p) {
      heard << QStringLiteral("loaded %1").arg(p.size());
    };
    events.products_failed = [this](const QString &) { heard << "products failed"; };
    events.purchases_updated = [this](const std::vector<Purchase> &p) {
      purchases = p;
      heard << "purchases";
    };
    events.purchase_failed = [this](const QString &why) { heard << "purchase failed: " + why; };
    checked.subscribe(std::move(events));
  }

  // The order matters: desktop takes the address of network, and checked is built on desktop, so
  // each must exist before the next.
  test::RecordingNetwork network;
  DesktopBilling desktop;
  VerifiedBilling checked{desktop};
  QStringList heard;
  std::vector<Purchase> purchases;
};

TEST_F(DesktopBillingTest, SetUpChecksTheKeyAndAnswersFromTheEventLoop) {
  EXPECT_TRUE(desktop.supported());
  checked.start_set_up("local-store-public-key");
  // A caller may therefore finish its own work after start_set_up before any handler runs. The
  // result arrives only once spin_until lets the event loop turn.
  EXPECT_TRUE(heard.isEmpty()) << "never from inside the call";
  ASSERT_TRUE(spin_until([&] { return !heard.isEmpty(); }));
  EXPECT_EQ(heard, QStringList{"set-up failed"});
  EXPECT_THROW(checked.purchase({"sleepapnea2", 1, {}, {}}), BillingError);
  // EXPECT_THROW does not hand over the exception, so the call is made a second time to read its
  // message.
  try {
    checked.purchase({"sleepapnea2", 1, {}, {}});
  } catch (const BillingError &e) {
    EXPECT_STREQ(e.what(), "The store is not available on this computer");
  }
  // Both purchase attempts were refused before anything was sent.
  EXPECT_TRUE(network.sent.empty());

  // A failed set-up is not final: the same object can be set up again with a readable key.
  heard.clear();
  checked.start_set_up(store().public_key());
  ASSERT_TRUE(spin_until([&] { return !heard.isEmpty(); }));
  EXPECT_EQ(heard, QStringList{"set up"});
  heard.clear();
  // Two of the three ids are on the list given to the constructor. The third is reported on its
  // own first, and the count of loaded products follows, hence two events to wait for.
  checked.query_products({"sleepapnea2", "brainbleed", "anxiety3"}, {});
  ASSERT_TRUE(spin_until([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard, (QStringList{"invalid anxiety3", "loaded 2"}));
  EXPECT_THROW(checked.purchase({"anxiety3", 1, {}, {}}), BillingError) << "not on the fixed list";
}

TEST_F(DesktopBillingTest, APurchaseIsPostedToTheLocalStoreAndItsSignedRecordComesBack) {
  checked.start_set_up(store().public_key());
  ASSERT_TRUE(spin_until([&] { return !heard.isEmpty(); }));
  heard.clear();

  const QString record = TestStore::record("brainbleed");
  // The record travels as a string inside the answer, not as nested JSON, so the exact bytes that
  // were signed reach the check.
  const QJsonObject answer{{"purchase", record}, {"signature", store().sign(record.toUtf8())}};
  network.answer({QJsonDocument(answer).toJson(), QNetworkReply::NoError});
  EXPECT_TRUE(checked.purchase({"brainbleed", 1, "812", "device-0001"}));
  ASSERT_EQ(network.sent.size(), 1u);
  EXPECT_EQ(network.sent[0].request.url().toString(), "https://127.0.0.1:8443/store/purchase/");
  EXPECT_EQ(network.sent[0].request.header(QNetworkRequest::ContentTypeHeader).toString(),
            "application/json");
  // The user id is passed in as the text "812" but must be posted as a number. Comparing parsed
  // objects keeps the order of the keys out of the test.
  EXPECT_EQ(
      QJsonDocument::fromJson(network.sent[0].body).object(),
      (QJsonObject{{"user_id", 812}, {"device_id", "device-0001"}, {"product_id", "brainbleed"}}));
  ASSERT_TRUE(spin_until([&] { return !heard.isEmpty(); }));
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].product_id, "brainbleed");
  EXPECT_EQ(purchases[0].state, TransactionState::Purchased) << "the signature holds";

  // A record signed by another key, an answer without a signature, and no store at all.
  heard.clear();
  const QJsonObject forged{{"purchase", record}, {"signature", TestStore().sign(record.toUtf8())}};
  network.answer({QJsonDocument(forged).toJson(), QNetworkReply::NoError});
  network.answer({R"({"purchase":"{}"})", QNetworkReply::NoError});
  network.answer({{}, QNetworkReply::ConnectionRefusedError});
  // The three purchases meet the three answers above in the order they were set up.
  for (int i = 0; i < 3; ++i)
    checked.purchase({"brainbleed", 1, {}, {}});
  ASSERT_TRUE(spin_until([&] { return heard.size() == 3; }));
  // The record with the wrong signature still arrives as a purchase event, marked unverified. Only
  // the other two answers end as failures, so mid(1) below skips that first event.
  EXPECT_EQ(purchases[0].state, TransactionState::Unverified);
  EXPECT_EQ(heard.mid(1),
            (QStringList{"purchase failed: The store refused the purchase",
                         "purchase failed: The store is not available on this computer"}));
}

} // namespace
} // namespace cvn::platform
