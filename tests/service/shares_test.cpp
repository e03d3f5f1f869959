// Delivering and sharing the completed form through the gateway, on both engines: access
// codes given only for the SSN digits the account saved, the same empty reply for every
// refusal, wrong digits capped per account, the session rule, and the form link mailed only
// to the account's own address.
#include "service/form_sharing.h"

#include "accounts_fixture.h"

#include <thread>

namespace cvn::service::account_tests {
namespace {

constexpr const char *kEmail = "share@example.com";
constexpr const char *kDigits = "4821";
constexpr const char *kDownloadLink =
    "https://127.0.0.1:8443/my-account/?cvn_action=download-completed-federal-form";

// Each test starts from an account for kEmail with no digits saved. share() returns the whole
// message, for tests that look at the target or the fault, while share_result() returns just the
// reply's value.
class SharesTest : public RegisteredUserTest {
protected:
  SharesTest() : RegisteredUserTest(kEmail) {}
  // What the account page stores when the driver saves the digits.
  void save_digits(UserId user, const std::string &digits) {
    // Writes straight to storage, not through the gateway. The digest takes the user id as well as
    // the digits, so it must be made for the same account it is stored under.
    storage().transaction([&](UnitOfWork &uow) {
      uow.shares().set_ssn_digest(user, ssn_digest(*settings_.share_key, user, digits),
                                  time_->now());
    });
  }
  // The digits are an amf::Value so that a test can also send a number or a null.
  amf::Message share(const std::string &op, amf::Value digits,
                     const std::string &device = fixture::kTestDevice) {
    return send(op, {id_, std::move(digits)}, device);
  }
  amf::Value share_result(const std::string &op, const std::string &digits) {
    return result(op, {id_, amf::Value(digits)});
  }
  int rows(const std::string &table) {
    // count(*) yields a row even for an empty table, so stoi has a number to read.
    return std::stoi(db_->scalar("SELECT count(*) FROM " + table));
  }
};
INSTANTIATE_TEST_SUITE_P(Engines, SharesTest, fixture::kEngines, fixture::engine_name);

// Only a boolean false counts. A reply with a code and a fault body are both objects, so
// get<bool>() gives null and neither passes for a refusal.
bool is_refusal(const amf::Value &reply) {
  const auto *b = reply.get<bool>();
  return b && !*b;
}

TEST_P(SharesTest, TheRightDigitsGiveACodeKeptOnlyAsItsHash) {
  save_digits(user(), kDigits);
  // The alphabet leaves out I, L, O, 0 and 1, which are easily mistaken for one another.
  const std::regex shape("[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}");
  std::set<std::string> codes;
  for (const char *op : {"share_with_cme", "share_with_mc"}) {
    const amf::Value reply = share_result(op, kDigits);
    const std::string code = text_member(reply, "access_code");
    EXPECT_TRUE(std::regex_match(code, shape)) << code;
    ASSERT_NE(reply.member("seconds_left"), nullptr);
    EXPECT_EQ(*reply.member("seconds_left")->get<std::int32_t>(), 3600);
    codes.insert(code);

    // The hash is taken over the canonical form of the code, not the text as shown, so the lookup
    // below succeeds only if the service stored the hash of that same form.
    const std::string hash = access_code_hash(*settings_.share_key, *canonical_access_code(code));
    const auto stored = storage().read([&](UnitOfWork &u) { return u.shares().find(hash); });
    ASSERT_TRUE(stored) << op;
    EXPECT_EQ(stored->user_id, user());
    EXPECT_EQ(stored->audience, std::string(op) == "share_with_cme" ? "cme" : "mc");
    // Exact equality relies on the test clock standing still between the call and this check.
    EXPECT_EQ(stored->expires_at, time_->now() + 3600);
  }
  EXPECT_EQ(codes.size(), 2u);
  // Looks for the code both as shown and without its hyphen: "ABCD-EFGH" is also tried as
  // "ABCDEFGH".
  for (const std::string &code : codes)
    for (const std::string &digits : {code, code.substr(0, 4) + code.substr(5)})
      EXPECT_EQ(db_->scalar("SELECT count(*) FROM access_code WHERE code_hash = '" + digits + "'"),
                "0");
}

TEST_P(SharesTest, WrongMissingOrMalformedDigitsGetTheEmptyReply) {
  // Before any digits are saved, even the ones the driver means are refused.
  EXPECT_TRUE(is_refusal(share_result("share_with_cme", kDigits)));
  // From here on the account has digits, so a refusal below is down to the value sent.
  save_digits(user(), kDigits);
  // The escaped bytes are an Arabic-Indic four in UTF-8, and the literal is split because "821"
  // would otherwise be read as part of the hex escape. The integer 4821 has the right digits but
  // the wrong type.
  const amf::Value refused[] = {
      amf::Value("4820"),
      amf::Value(""),
      amf::Value("482"),
      amf::Value("48210"),
      amf::Value("48 1"),
      amf::Value("\xd9\xa4"
                 "821"),
      amf::Value(" 4821"),
      amf::integer(4821),
      amf::Value(amf::Null{}),
  };
  for (const amf::Value &digits : refused) {
    amf::Message m = share("share_with_mc", digits);
    // A refusal arrives as an ordinary result, not as an onStatus fault.
    EXPECT_EQ(m.target_uri, "/1/onResult") << fault_code(m);
    EXPECT_TRUE(is_refusal(m.body));
  }
  EXPECT_EQ(rows("access_code"), 0);
  // A code is nine characters, 4 + 1 + 4. It is still given after ten refusals, which a cap of
  // five wrong tries allows only if fewer than five of them were counted.
  EXPECT_EQ(text_member(share_result("share_with_mc", kDigits), "access_code").size(), 9u);
}

TEST_P(SharesTest, FiveWrongTriesInAnHourStopEveryShareOfTheAccount) {
  save_digits(user(), kDigits);
  const amf::Value other = register_user("other@example.com", kOtherDevice);
  save_digits(*other.get<std::int32_t>(), "1111");
  // Three of these tries go to share_with_mc and two to share_with_cme, so the limit is reached
  // only if both operations share one count.
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(is_refusal(share_result(i % 2 ? "share_with_cme" : "share_with_mc", "0000")));
  EXPECT_TRUE(is_refusal(share_result("share_with_cme", kDigits))); // the right ones too
  // Another account's tries are its own.
  EXPECT_FALSE(text_member(result("share_with_cme", {other, amf::Value("1111")}, kOtherDevice),
                           "access_code")
                   .empty());
  // Twenty minutes on, the account is still blocked. This refused call must not start a new hour,
  // or the share at minute 61 would fail as well.
  time_->advance(20 * 60);
  EXPECT_TRUE(is_refusal(share_result("share_with_cme", kDigits)));
  time_->advance(41 * 60); // an hour after the first wrong try
  // Sharing needs a session, so the test signs in again after the clock has moved, leaving the
  // wrong tries as the only thing that could refuse it.
  result("login", {amf::Value(kEmail), amf::Value(kPassword)});
  EXPECT_FALSE(text_member(share_result("share_with_cme", kDigits), "access_code").empty());
}

TEST_P(SharesTest, WrongTriesSentAllAtOnceAreCheckedNoMoreThanFive) {
  save_digits(user(), kDigits);
  std::vector<std::thread> threads;
  std::atomic<int> ready{0}, empty{0};
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&] {
      fixture::Call c = call("share_with_cme", {id_, amf::Value("0000")});
      // The packet is built before the barrier, so that the threads spend their shared moment
      // inside handle() and not on signing.
      const std::string packet = packet_of(c);
      ++ready;
      while (ready < 16)
        std::this_thread::yield();
      const amf::Packet reply = fixture::decode_reply(gateway_->handle(packet).bytes);
      // A fault or an undecodable reply is not counted, so it shows up as a total below 16.
      if (reply.messages.size() == 1 && is_refusal(reply.messages[0].body)) ++empty;
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_EQ(empty, 16);
  // Sixteen refusals but five recorded tries: counting the earlier tries and adding a new one must
  // be a single atomic step. If they were separate, several threads could each see four tries and
  // all go on to check the digits.
  EXPECT_EQ(rows("share_try"), 5);
}

TEST_P(SharesTest, CodesPerAccountAreCappedAtTenAnHour) {
  save_digits(user(), kDigits);
  for (int i = 0; i < 10; ++i)
    EXPECT_FALSE(text_member(share_result("share_with_cme", kDigits), "access_code").empty()) << i;
  // The ten codes were for share_with_cme and the eleventh request is for share_with_mc, so the
  // cap spans both operations.
  EXPECT_TRUE(is_refusal(share_result("share_with_mc", kDigits)));
  EXPECT_EQ(rows("access_code"), 10);
}

TEST_P(SharesTest, OnlyTheDeviceHoldingTheSessionMayShareOrMailTheLink) {
  save_digits(user(), kDigits);
  const amf::Value other = register_user("other@example.com", kOtherDevice);
  // Another user's id from this device, and this user's id from another device.
  for (const auto &[id, device] : {std::pair{other, std::string(fixture::kTestDevice)},
                                   std::pair{id_, std::string(kOtherDevice)}}) {
    for (const char *op : {"share_with_cme", "share_with_mc"})
      EXPECT_EQ(fault_code(send(op, {id, amf::Value(kDigits)}, device)), "not_signed_in") << op;
    EXPECT_EQ(fault_code(send("email_form_link", {id, amf::Value(kEmail)}, device)),
              "not_signed_in");
  }
  // After logout even the device that held the session is refused.
  result("logout", {id_});
  EXPECT_EQ(fault_code(share("share_with_cme", amf::Value(kDigits))), "not_signed_in");
  EXPECT_EQ(rows("access_code"), 0);
  // The refused calls left no try behind either, so a device without the session cannot use up the
  // account's five.
  EXPECT_EQ(rows("share_try"), 0);
}

TEST_P(SharesTest, TheFormLinkGoesOnlyToTheAccountsOwnAddress) {
  const std::size_t before = mail_files().size();
  register_user("victim@example.com", kOtherDevice);
  // Registering writes mail of its own, so the count is taken again here to serve as the baseline
  // for the refused requests.
  const std::size_t with_victim = mail_files().size();
  EXPECT_EQ(fault_code(send("email_form_link", {id_, amf::Value("victim@example.com")})),
            "not_signed_in");
  EXPECT_EQ(fault_code(send("email_form_link", {id_, amf::Value("")})), "not_signed_in");
  EXPECT_EQ(mail_files().size(), with_victim);

  // The address as typed may differ in case; the link goes to the one registered.
  EXPECT_EQ(*result("email_form_link", {id_, amf::Value("Share@Example.COM")}).get<bool>(), true);
  const auto mails = mail_files();
  ASSERT_EQ(mails.size(), with_victim + 1);
  // Shows that mail_files() does grow when mail is written; without that, the unchanged count
  // above would prove nothing.
  ASSERT_GT(with_victim, before);
  const auto link = std::find_if(mails.begin(), mails.end(), [](const std::string &m) {
    return m.find(kDownloadLink) != std::string::npos;
  });
  ASSERT_NE(link, mails.end());
  // The line breaks on both sides pin the whole header line, so the address must be the registered
  // lower-case one with nothing added.
  EXPECT_NE(link->find("\r\nTo: share@example.com\r\n"), std::string::npos);
  const auto lines = log_lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string &l) {
    return l.find("to share@example.com written") != std::string::npos;
  }));

  // The link already sent and these nine make ten, so the next request is the eleventh.
  for (int i = 1; i < 10; ++i)
    result("email_form_link", {id_, amf::Value(kEmail)});
  EXPECT_EQ(fault_code(send("email_form_link", {id_, amf::Value(kEmail)})), "too_many_form_links");
  // The ten links were sent without the clock being advanced, so exactly 3600 seconds is enough
  // for all of them to stop counting.
  time_->advance(3600);
  result("login", {amf::Value(kEmail), amf::Value(kPassword)});
  EXPECT_EQ(*result("email_form_link", {id_, amf::Value(kEmail)}).get<bool>(), true);
}

} // namespace
} // namespace cvn::service::account_tests
