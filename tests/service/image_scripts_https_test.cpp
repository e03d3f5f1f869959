// The four image scripts through the real HTTPS server on loopback, on both engines: the
// signature and a form page stored and fetched back byte for byte; every refusal leaving
// nothing stored; wrong passwords counting towards the login's lock; the body cap enforced
// while the body is read; and no query string in the log.
#include "service/images/image_scripts.h"

#include "image_query_support.h"
#include "png_samples.h"
#include "website_fixture.h"

namespace cvn::service::website_tests {
namespace {

using image_tests::app_fields;
using image_tests::query_of;
using image_tests::QueryFields;
using image_tests::Sender;
using image_tests::with;
using png_samples::Bytes;

constexpr const char *kEmail = "dana.k@example.com";
// A plus, a space, an é and a euro sign: each travels in its own way.
constexpr const char *kPassword = "Pl+s sp\xc3\xa9"
                                  "ce\xe2\x82\xac!1";

std::string path_of(std::string_view p) {
  return std::string(p);
}

class ImageScriptsOverHttps : public WebsiteOverHttps {
protected:
  void SetUp() override {
    WebsiteOverHttps::SetUp();
    if (!db_) return;
    dana_ = account_with(kEmail, kPassword);
    lee_ = account_with("lee@example.com", kOldPassword);
  }

  UserId account_with(const std::string &email, const std::string &password) {
    const PasswordHasher hasher(PasswordCost::weak_for_tests());
    return storage().transaction([&](UnitOfWork &uow) {
      return *uow.accounts().create({"Dana Driver", email, hasher.hash(password), time_->now()});
    });
  }
  Sender dana(const std::string &password = kPassword) const {
    return {std::to_string(dana_), kEmail, password};
  }
  QueryFields fields(const Sender &s, int page) const {
    return app_fields(s, page, fixture::kTestConstant);
  }

  fixture::RawResponse store(std::string_view path, const QueryFields &f, const Bytes &png,
                             const std::string &type = "image/png") {
    return exchange(request("POST", path_of(path) + "?" + query_of(f),
                            "Content-Type: " + type + "\r\n",
                            std::string(png_samples::as_text(png))));
  }
  fixture::RawResponse fetch(std::string_view path, const QueryFields &f) {
    return exchange(request("GET", path_of(path) + "?" + query_of(f)));
  }
  int stored_images() { return std::stoi(db_->scalar("SELECT count(*) FROM image")); }
  // The login reply's signature_exists, which tells the app to fetch the signature; nothing
  // when the reply has no such boolean.
  std::optional<bool> signature_exists() {
    auto res = client()->Post(std::string(kGatewayPath),
                              packet_of(call("login", {amf::Value(std::string(kEmail)),
                                                       amf::Value(std::string(kPassword))})),
                              "application/x-amf");
    if (!res) return std::nullopt;
    const amf::Packet reply = fixture::decode_reply(res->body);
    const amf::Value *member =
        reply.messages.empty() ? nullptr : reply.messages[0].body.member("signature_exists");
    const bool *value = member ? member->get<bool>() : nullptr;
    return value ? std::optional<bool>(*value) : std::nullopt;
  }

  UserId dana_ = 0, lee_ = 0;
  const Bytes signature_ = png_samples::encode({120, 300, 2, 8, false});
  const Bytes page_ = png_samples::encode({230, 300, 6, 8, true});
};
INSTANTIATE_TEST_SUITE_P(Engines, ImageScriptsOverHttps, fixture::kEngines, fixture::engine_name);

TEST_P(ImageScriptsOverHttps, TheSignatureAndAPageAreStoredAndFetchedBackAsSent) {
  auto none = fetch(kGetSignaturePath, fields(dana(), 0));
  EXPECT_EQ(none.status, 404);
  EXPECT_EQ(none.headers["cache-control"], "no-store");

  EXPECT_EQ(signature_exists(), false);
  EXPECT_EQ(store(kStoreFormPath, fields(dana(), 1), page_).status, 200);
  EXPECT_EQ(signature_exists(), false); // a form page is not a signature

  auto stored = store(kStoreSignaturePath, fields(dana(), 0), signature_);
  EXPECT_EQ(stored.status, 200) << stored.body;
  EXPECT_EQ(signature_exists(), true);
  auto back = fetch(kGetSignaturePath, fields(dana(), 0));
  EXPECT_EQ(back.status, 200);
  EXPECT_EQ(back.headers["content-type"], "image/png");
  EXPECT_EQ(back.headers["cache-control"], "no-store");
  EXPECT_EQ(back.body, png_samples::as_text(signature_));

  ASSERT_GT(page_.size(), 16u * 1024) << "past the limit of the website's forms";
  EXPECT_EQ(store(kStoreFormPath, fields(dana(), 3), page_).status, 200);
  EXPECT_EQ(fetch(kGetFormPath, fields(dana(), 3)).body, png_samples::as_text(page_));
  EXPECT_EQ(fetch(kGetFormPath, fields(dana(), 2)).status, 404);

  // A new signature replaces the old one; the names are the service's own.
  EXPECT_EQ(store(kStoreSignaturePath, fields(dana(), 0), page_).status, 200);
  EXPECT_EQ(fetch(kGetSignaturePath, fields(dana(), 0)).body, png_samples::as_text(page_));
  EXPECT_EQ(db_->scalar("SELECT count(*) FROM image WHERE user_id = " + std::to_string(dana_) +
                        " AND name IN ('signature', 'page-1', 'page-3')"),
            "3");
  EXPECT_EQ(stored_images(), 3);
  // Another account sees none of them.
  const Sender lee{std::to_string(lee_), "lee@example.com", kOldPassword};
  EXPECT_EQ(fetch(kGetSignaturePath, fields(lee, 0)).status, 404);
}

TEST_P(ImageScriptsOverHttps, EveryRefusalStoresNothingAndTheLogHoldsNoQuery) {
  const Bytes png = page_;
  Bytes truncated(png.begin(), png.begin() + png.size() / 2);
  Bytes corrupt = png_samples::file_of([&] {
    auto chunks = png_samples::chunks_of(png);
    for (auto &c : chunks)
      if (c.type == "IDAT") c.data[c.data.size() / 2] ^= 0x5a;
    return chunks;
  }());
  const Bytes huge_header =
      png_samples::file_of({{"IHDR", png_samples::header(100000, 100000, 8, 6)},
                            {"IDAT", png_samples::deflate(Bytes(64, 0))},
                            {"IEND", {}}});
  const Bytes bomb = png_samples::file_of({{"IHDR", png_samples::header(64, 64, 8, 2)},
                                           {"IDAT", png_samples::deflated_zeros(64u << 20)},
                                           {"IEND", {}}});
  Sender as_lee = dana(); // Dana's name and password, Lee's id, signed as the app would
  as_lee.user_id = std::to_string(lee_);

  const auto page = fields(dana(), 3);
  struct Row {
    const char *name;
    std::string_view path;
    std::string query; // as sent
    Bytes body;
    std::string type;
    int status;
  };
  const Row rows[] = {
      {"a wrong hash", kStoreFormPath, query_of(with(page, "hash", std::string(64, 'a').c_str())),
       png, "image/png", 403},
      {"another user's id", kStoreFormPath, query_of(fields(as_lee, 3)), png, "image/png", 403},
      {"a wrong password", kStoreFormPath, query_of(fields(dana("Wrong-pass1!"), 3)), png,
       "image/png", 403},
      {"no page_num", kStoreFormPath, query_of(with(page, "page_num", nullptr)), png, "image/png",
       400},
      {"page 6", kStoreFormPath, query_of(with(page, "page_num", "6")), png, "image/png", 400},
      {"a page signed for the signature's app type", kStoreFormPath,
       query_of(with(fields(dana(), 0), "page_num", "3")), png, "image/png", 400},
      {"a malformed escape", kStoreFormPath, query_of(page) + "note=%zz&", png, "image/png", 400},
      {"a JPEG", kStoreFormPath, query_of(page), png, "image/jpeg", 415},
      {"no body", kStoreFormPath, query_of(page), {}, "image/png", 422},
      {"a truncated PNG", kStoreFormPath, query_of(page), truncated, "image/png", 422},
      {"a corrupt PNG", kStoreFormPath, query_of(page), corrupt, "image/png", 422},
      {"100000 x 100000 declared", kStoreSignaturePath, query_of(fields(dana(), 0)), huge_header,
       "image/png", 422},
      {"an inflation bomb", kStoreSignaturePath, query_of(fields(dana(), 0)), bomb, "image/png",
       422},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    auto res = exchange(request("POST", path_of(row.path) + "?" + row.query,
                                "Content-Type: " + row.type + "\r\n",
                                std::string(png_samples::as_text(row.body))));
    EXPECT_EQ(res.status, row.status) << res.body;
    EXPECT_EQ(res.headers["cache-control"], "no-store");
  }
  auto get_at_store = exchange(request("GET", path_of(kStoreFormPath) + "?" + query_of(page)));
  EXPECT_EQ(get_at_store.status, 405);
  EXPECT_EQ(get_at_store.headers["allow"], "POST");
  EXPECT_EQ(stored_images(), 0);

  stop(); // every request line is written
  const auto log = lines(server_log_);
  int image_lines = 0;
  for (const std::string &line : log) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find('?'), std::string::npos);
    for (const auto &[key, value] : page)
      if (key != "format" && key != "page_num" && key != "user_id") { // digits in any line
        EXPECT_EQ(line.find(image_tests::app_encode(value)), std::string::npos) << key;
      }
    EXPECT_EQ(line.find("password"), std::string::npos);
    if (line.find(" /scripts/store-") != std::string::npos) ++image_lines;
  }
  EXPECT_EQ(image_lines, static_cast<int>(std::size(rows)) + 1);
}

TEST_P(ImageScriptsOverHttps, WrongPasswordsCountTowardsTheLoginsLock) {
  const auto wrong = fields(dana("Wrong-pass1!"), 0);
  for (int i = 0; i < kMaxFailedLogins - 1; ++i)
    EXPECT_EQ(fetch(kGetSignaturePath, wrong).status, 403);
  EXPECT_EQ(account(dana_).failed_logins, kMaxFailedLogins - 1);
  EXPECT_EQ(fetch(kGetSignaturePath, fields(dana(), 0)).status, 404); // right: the count restarts
  EXPECT_EQ(account(dana_).failed_logins, 0);

  for (int i = 0; i < kMaxFailedLogins; ++i)
    EXPECT_EQ(store(kStoreSignaturePath, wrong, signature_).status, 403);
  auto locked = store(kStoreSignaturePath, fields(dana(), 0), signature_);
  EXPECT_EQ(locked.status, 403);
  EXPECT_NE(locked.body.find("locked"), std::string::npos);
  EXPECT_EQ(login_error(kEmail, kPassword), "account_locked");
  EXPECT_EQ(stored_images(), 0);
}

TEST_P(ImageScriptsOverHttps, TheBodyCapIsEnforcedWhileTheBodyIsRead) {
  const std::size_t cap = ImageScriptSettings{}.max_body_bytes;
  const std::string target = path_of(kStoreSignaturePath) + "?" + query_of(fields(dana(), 0));
  {
    // Declared past the cap: answered once the headers are in, with none of the body sent.
    TlsClient c(*trust_, port_);
    ASSERT_TRUE(c.handshake());
    ASSERT_TRUE(c.send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                       "Content-Type: image/png\r\nContent-Length: " + std::to_string(cap + 1) +
                       "\r\n\r\n"));
    auto res = c.read_response();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_TRUE(res->closes());
  }
  {
    // Chunked: refused as soon as the chunks pass the cap, though the body has not ended.
    TlsClient c(*trust_, port_);
    ASSERT_TRUE(c.handshake());
    ASSERT_TRUE(c.send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                       "Content-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    for (std::size_t sent = 0; sent <= cap; sent += 0x10000)
      ASSERT_TRUE(c.send(chunk));
    auto res = c.read_response();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_TRUE(res->closes());
  }
  EXPECT_EQ(stored_images(), 0);
}

} // namespace
} // namespace cvn::service::website_tests
