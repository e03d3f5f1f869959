// The store stand-in: its key, the products it sells, and purchases made by a signed-in
// device, answered signed as the app's billing layer checks them and honoured by
// send_clearance_letter; on both engines.
#include "service/json_reader.h"
#include "service/store/store_pages.h"
#include "service/website/website.h"

#include "net/protocol/store_receipt.h"

#include "accounts_fixture.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

namespace cvn::service::account_tests {
namespace {

TEST(StoreBase64, EncodesAndRefusesAnythingNotCanonical) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto &[bytes, text] : cases) {
    EXPECT_EQ(protocol::base64_encode(bytes), text);
    std::string back;
    EXPECT_TRUE(protocol::base64_decode(text, back)) << text;
    EXPECT_EQ(back, bytes);
  }
  std::string out;
  for (const char *bad : {"Zg=", "Zg", "Z===", "Zh==", "Zm9v\n", "Zm 9", "Zg==Zg==", "Zm-v"})
    EXPECT_FALSE(protocol::base64_decode(bad, out)) << bad;
}

TEST(StoreKeyFile, IsMadeOncePrivateAndSignsWhatItsPublicHalfVerifies) {
  fixture::TempDir dir;
  const fs::path file = dir.path() / kStoreKeyFileName;
  bool made = false;
  const StoreKey key = StoreKey::load_or_create(file, made);
  EXPECT_TRUE(made);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string public_key = key.public_key_base64();
  EXPECT_EQ(public_key.size(), protocol::kStorePublicKeyChars);
  EXPECT_EQ(StoreKey::load_or_create(file, made).public_key_base64(), public_key);
  EXPECT_FALSE(made);

  const std::string text = R"({"order_id":"CVN.00","product_id":"vision2"})";
  const std::string signature = key.sign_base64(text);
  EXPECT_TRUE(protocol::verify_store_purchase(text, signature, public_key));
  std::string tampered_signature = signature;
  tampered_signature[10] = tampered_signature[10] == 'A' ? 'B' : 'A';
  bool other_made = false;
  const std::string other_key =
      StoreKey::load_or_create(dir.path() / "other.pem", other_made).public_key_base64();
  const struct {
    const char *why;
    std::string text, signature, key;
  } refused[] = {
      {"an altered text", text + " ", signature, public_key},
      {"an altered signature", text, tampered_signature, public_key},
      {"another key", text, signature, other_key},
      {"a key that is not Base64", text, signature, public_key.substr(1)},
      {"a key that is not a key", text, signature, protocol::base64_encode("not a key")},
      {"no signature", text, "", public_key},
  };
  for (const auto &r : refused)
    EXPECT_FALSE(protocol::verify_store_purchase(r.text, r.signature, r.key)) << r.why;

  // Not a key, and a key too small, are refused when loaded.
  std::ofstream(dir.path() / "junk.pem") << "-----BEGIN PRIVATE KEY-----\nAAAA\n";
  EXPECT_THROW(StoreKey::load(dir.path() / "junk.pem"), std::runtime_error);
  EXPECT_THROW(StoreKey::load(dir.path() / "missing.pem"), std::runtime_error);
  EVP_PKEY *small = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024));
  FILE *out = std::fopen((dir.path() / "small.pem").c_str(), "w");
  PEM_write_PrivateKey(out, small, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  EVP_PKEY_free(small);
  EXPECT_THROW(StoreKey::load(dir.path() / "small.pem"), std::runtime_error);
}

class StoreTest : public AccountsTest {
protected:
  void SetUp() override {
    AccountsTest::SetUp();
    if (!db_) return;
    bool made = false;
    key_ = std::make_shared<const StoreKey>(
        StoreKey::load_or_create(dir_.path() / kStoreKeyFileName, made));
    WebsiteSettings s;
    s.accounts.clock = time_;
    s.accounts.session_idle_seconds = kIdle;
    s.accounts.password_cost = PasswordCost::weak_for_tests();
    s.store_key = key_;
    website_.emplace(storage(), s);
    id_ = register_user("buyer@example.com");
  }
  UserId user() const { return *id_.get<std::int32_t>(); }

  WebResponse web(const std::string &method, std::string_view path, std::string body = "",
                  std::string content_type = "application/json") {
    IncomingWebRequest in;
    in.method = method;
    in.target = std::string(path);
    in.content_type = std::move(content_type);
    in.body = std::move(body);
    in.client_address = "127.0.0.1";
    return website_->handle(in);
  }
  std::string purchase_body(const std::string &product,
                            const std::string &device = fixture::kTestDevice) const {
    return R"({"user_id":)" + std::to_string(user()) + R"(,"device_id":")" + device +
           R"(","product_id":")" + product + R"("})";
  }

  std::shared_ptr<const StoreKey> key_;
  std::optional<Website> website_;
  amf::Value id_;
};
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, fixture::kEngines, fixture::engine_name);

TEST_P(StoreTest, ProductsAreTheStoreIdsOfTheLettersTheAppSells) {
  const WebResponse r = web("GET", kStoreProductsPath);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/json");
  const auto parsed = json::parse(r.body);
  ASSERT_TRUE(parsed) << r.body;
  std::vector<std::string> ids;
  for (const json::Value &p : *parsed->member("products")->get<json::Array>())
    ids.push_back(*p.member("product_id")->get<std::string>());
  const std::vector<std::string> expected = {"letterangina3",
                                             "anticoagulanttherapy3",
                                             "anxiety3",
                                             "aorticmitralregurgitation3",
                                             "aorticmitralstenosis3",
                                             "arrhythmia2",
                                             "bipolardisorder2",
                                             "coronarybypasscabg2",
                                             "chantix2",
                                             "depression2",
                                             "diabetes2",
                                             "hearingaudiometric2",
                                             "hypertension2",
                                             "medicationcondition2",
                                             "myocardialinfaraction2",
                                             "orthoneuroconditions2",
                                             "pacemaker2",
                                             "generic2",
                                             "parkinsonsdisease2",
                                             "pneumothorax2",
                                             "precutaneouscoronary2",
                                             "prostheticvaluereplacement2",
                                             "pulmonaryemboli2",
                                             "copd2",
                                             "sleepapnea2",
                                             "stroke2",
                                             "strokeintsub2",
                                             "traumaticbraininjury2",
                                             "tuberculosis2",
                                             "urinalysisabnormal2",
                                             "vertigo2",
                                             "vision2",
                                             "visionneedexam2",
                                             "brainbleed",
                                             "transientischemicattack2",
                                             "brainspinetumors2",
                                             "meningitisencephilitis2",
                                             "peripheralneuropathy2",
                                             "syncope2"};
  EXPECT_EQ(ids, expected);
}

TEST_P(StoreTest, APurchaseIsRecordedSignedAndThenHonouredBySendClearanceLetter) {
  EXPECT_EQ(fault_code(send("send_clearance_letter",
                            {amf::Value("buyer@example.com"), amf::Value("sleepapnea2")})),
            "not_allowed");

  const WebResponse r = web("POST", kStorePurchasePath, purchase_body("sleepapnea2"));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.header("Cache-Control"), "no-store");
  const auto reply = json::parse(r.body);
  ASSERT_TRUE(reply) << r.body;
  const std::string text = *reply->member("purchase")->get<std::string>();
  const std::string signature = *reply->member("signature")->get<std::string>();
  EXPECT_TRUE(protocol::verify_store_purchase(text, signature, key_->public_key_base64()));

  const auto purchase = json::parse(text);
  ASSERT_TRUE(purchase) << text;
  const std::string order = *purchase->member("order_id")->get<std::string>();
  EXPECT_TRUE(std::regex_match(order, std::regex("CVN\\.[0-9a-f]{32}"))) << order;
  EXPECT_EQ(text, R"({"order_id":")" + order + R"(","user_id":)" + std::to_string(user()) +
                      R"(,"product_id":"sleepapnea2","purchased_at":)" +
                      std::to_string(time_->now()) + R"(,"state":"purchased"})");
  const auto bought = storage().read([&](UnitOfWork &u) { return u.purchases().of_user(user()); });
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].order_id, order);

  // Another purchase is another order.
  const WebResponse again = web("POST", kStorePurchasePath, purchase_body("sleepapnea2"));
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body.find(order), std::string::npos);

  EXPECT_EQ(
      send("send_clearance_letter", {amf::Value("buyer@example.com"), amf::Value("sleepapnea2")})
          .target_uri,
      "/1/onResult");
}

TEST_P(StoreTest, OnlyASignedInDeviceBuysAndOnlyWhatIsSold) {
  register_user("other@example.com", kOtherDevice);
  const std::string me = std::to_string(user());
  const struct {
    const char *why;
    std::string body;
    int status;
    const char *error;
  } cases[] = {
      {"not JSON", "user_id=1", 400, "bad_request"},
      {"not an object", "[1,2]", 400, "bad_request"},
      {"trailing bytes", purchase_body("vision2") + "x", 400, "bad_request"},
      {"no product", R"({"user_id":)" + me + R"(,"device_id":"device-7f3a9c"})", 400,
       "bad_request"},
      {"user id as text",
       R"({"user_id":")" + me +
           R"(","device_id":"device-7f3a9c",)"
           R"("product_id":"vision2"})",
       400, "bad_request"},
      {"a fractional user id",
       R"({"user_id":1.5,"device_id":"device-7f3a9c",)"
       R"("product_id":"vision2"})",
       400, "bad_request"},
      {"nested too deep", R"({"user_id":[[[1]]]})", 400, "bad_request"},
      {"another device", purchase_body("vision2", "device-unknown-0001"), 401, "not_signed_in"},
      {"another account's device", purchase_body("vision2", kOtherDevice), 401, "not_signed_in"},
      {"a letter the app does not sell", purchase_body("asthma"), 404, "unknown_product"},
  };
  for (const auto &c : cases) {
    const WebResponse r = web("POST", kStorePurchasePath, c.body);
    EXPECT_EQ(r.status, c.status) << c.why;
    EXPECT_EQ(r.body, std::string(R"({"error":")") + c.error + "\"}") << c.why;
  }
  EXPECT_EQ(web("POST", kStorePurchasePath, purchase_body("vision2"), "text/plain").status, 415);
  EXPECT_EQ(web("GET", kStorePurchasePath).status, 405);

  time_->advance(kIdle); // the session has ended
  EXPECT_EQ(web("POST", kStorePurchasePath, purchase_body("vision2")).status, 401);
  EXPECT_TRUE(storage().read([&](UnitOfWork &u) { return u.purchases().of_user(user()); }).empty());
}

} // namespace
} // namespace cvn::service::account_tests
