// The gateway client: what each call puts on the wire, and where each reply goes.
#include "net/amf/amf_codec.h"
#include "net/client/cvn_amfphp.h"
#include "net/client/remoting_connection.h"
#include "net/protocol/catalogue.h"
#include "net/protocol/signing.h"
#include "tests/app/recording_network.h"

#include <QCoreApplication>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using cvn::test::RecordingNetwork;

namespace {

// Drives the gateway client through a network double that records each request and plays back
// prepared replies. A call is turned into an AMF packet, which the tests decode again to check its
// target, its arguments and its signature. The reply is matched to its call by the number in its
// target, such as /1/onResult for the first call, and ends at a handler of the recorder. Replies
// must be prepared before the calls they answer, and the event loop must run before the recorder
// is read. Two further tests use the connection alone, for calls that must never be sent.
constexpr char kConstant[] = "test-constant";
constexpr char kDevice[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
const QString kGateway = QStringLiteral("https://127.0.0.1:9/amfphp/Amfphp/index.php");

// Stands in for every screen the gateway hands replies to, noting which handler heard what.
class Recorder final : public cvn::net::EulaReplies,
                       public cvn::net::RegisterReplies,
                       public cvn::net::AuthenticationReplies,
                       public cvn::net::PersonalReplies,
                       public cvn::net::MedicalHistoryReplies,
                       public cvn::net::CertificationReplies,
                       public cvn::net::ClearanceReplies,
                       public cvn::net::ShareReplies,
                       public cvn::net::FindCmeReplies,
                       public cvn::net::FailureReplies,
                       public cvn::net::ConnectionNotices {
public:
  // Names of the screens' handlers in the order they ran, including hide, which stands for a
  // failed call.
  QStringList heard;
  // Kept apart from heard, so a test can require exactly one hide and separately state what the
  // driver was told.
  QStringList notices;
  // Filled only by handlers that receive a value. Its positions therefore don't line up with
  // heard: handle_send_verification_email adds a name there and nothing here.
  std::vector<amf::Value> replies;

  void handle_get_eula(const amf::Value &v) override { note("handle_get_eula", v); }
  void handle_security_questions(const amf::Value &v) override {
    note("handle_security_questions", v);
  }
  void handle_register(const amf::Value &v) override { note("handle_register", v); }
  void handle_email_verification(const amf::Value &v) override {
    note("handle_email_verification", v);
  }
  void handle_send_verification_email() override { heard << "handle_send_verification_email"; }
  void handle_security_saved() override { heard << "handle_security_saved"; }
  void handle_login(const amf::Value &v) override { note("handle_login", v); }
  void handle_update_password(const amf::Value &v) override { note("handle_update_password", v); }
  void handle_submit_security_answers(const amf::Value &v) override {
    note("handle_submit_security_answers", v);
  }
  void handle_save_personal(const amf::Value &v) override { note("handle_save_personal", v); }
  void handle_save_medical_history(const amf::Value &v) override {
    note("handle_save_medical_history", v);
  }
  void handle_save_certification(const amf::Value &v) override {
    note("handle_save_certification", v);
  }
  void handle_get_clearance_letters(const amf::Value &v) override {
    note("handle_get_clearance_letters", v);
  }
  void handle_show(const amf::Value &v) override { note("handle_show", v); }
  void handle_get_cme_list(const amf::Value &v) override { note("handle_get_cme_list", v); }
  void handle_get_lat_long(const amf::Value &v) override { note("handle_get_lat_long", v); }
  void hide() override { heard << "hide"; }
  // What the driver is told about the connection, apart from the screens' handlers.
  void secure_connection_refused(const QString &) override {
    notices << "secure_connection_refused";
  }
  void service_unreachable() override { notices << "service_unreachable"; }
  void service_answered() override { notices << "service_answered"; }
  void field_refused(const QString &field, const QString &reason) override {
    notices << "field_refused " + field + ": " + reason;
  }

  // The same recorder fills every place, so a reply routed to the wrong screen is still caught and
  // shows up in heard under the wrong handler's name.
  cvn::net::ReplyRoutes routes() {
    return {*this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this, *this};
  }

private:
  void note(const char *handler, const amf::Value &v) {
    heard << handler;
    replies.push_back(v);
  }
};

// Builds a packet with one message, as the service would send it. The target carries the number of
// the call being answered and the kind of answer: /2/onResult is the result of the second call,
// /1/onStatus a fault for the first. The bytes are copied into the returned array, because the
// encoder's buffer ends with this function.
QByteArray reply_packet(const std::string &target, amf::Value body) {
  amf::Packet p;
  p.messages.push_back({target, "", amf::BodyForm::Amf3Value, std::move(body)});
  const auto bytes = amf::encode_packet(p).value.value();
  return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// A packet that can't be decoded fails the test and comes back empty, so a caller that then asks
// for at(0) gets an exception rather than a read past the end.
amf::Packet decode(const QByteArray &b) {
  auto r = amf::decode_packet(reinterpret_cast<const std::uint8_t *>(b.constData()),
                              std::size_t(b.size()));
  EXPECT_TRUE(r.ok()) << amf::error_text(r.error);
  return r.ok() ? *r.value : amf::Packet{};
}

// Gives a readable mismatch for a value of another type, instead of dereferencing the null pointer
// that get returns for it.
std::string text(const amf::Value &v) {
  return v.get<std::string>() ? *v.get<std::string>() : "<not text>";
}

// Ties a gateway to the recording network and the recorder. The members are built in the order
// they are declared, so the network has to come before the connection that uses it, and the
// connection before the gateway.
class GatewayTest : public ::testing::Test {
protected:
  void SetUp() override { gateway.route_replies_to(recorder.routes()); }
  // Lets queued replies arrive.
  void settle() {
    // Handling one event can queue another, so a single pass might leave a reply undelivered.
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }
  // Arguments of the i-th request sent, counted from 0, while the call numbers in reply targets
  // count from 1. The list holds the operation's own arguments first, then the device identifier,
  // the client type and the hash. Both at calls throw when the request or its message is absent.
  std::vector<amf::Value> arguments(std::size_t i) {
    const amf::Packet p = decode(network.sent.at(i).body);
    return p.messages.at(0).body.get<amf::Array>()->dense;
  }

  RecordingNetwork network;
  cvn::net::RemotingConnection connection{network, QUrl(kGateway)};
  QString device_id = QString::fromLatin1(kDevice);
  // The identifier is passed as a function that reads the member, not as a text, so a test can
  // change device_id between two calls.
  cvn_amfphp gateway{connection, QString::fromLatin1(kConstant), [this] { return device_id; }};
  Recorder recorder;
};

TEST_F(GatewayTest, ACallCarriesItsArgumentsTheDeviceTheClientTypeAndTheHash) {
  gateway.login("driver@example.com", "Secret!2345");
  ASSERT_EQ(network.sent.size(), 1u);
  const auto &sent = network.sent[0];
  EXPECT_EQ(sent.request.url().toString(), kGateway);
  EXPECT_EQ(sent.request.header(QNetworkRequest::ContentTypeHeader).toString(),
            "application/x-amf");
  const amf::Packet packet = decode(sent.body);
  ASSERT_EQ(packet.messages.size(), 1u);
  EXPECT_EQ(packet.messages[0].target_uri, "corvane.login");
  // The first call on a connection is numbered 1, and the reply's target repeats this before
  // /onResult or /onStatus.
  EXPECT_EQ(packet.messages[0].response_uri, "/1");
  const auto args = arguments(0);
  // Two arguments of login itself and the three that are added to each call.
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(text(args[0]), "driver@example.com");
  EXPECT_EQ(text(args[1]), "Secret!2345");
  EXPECT_EQ(text(args[2]), kDevice);
  EXPECT_EQ(text(args[3]), "cvn-android");
  // The signed text runs the key:value pairs together in argument order with nothing between them,
  // so the username's value is followed directly by "password:". The hash comes last and covers
  // everything before it.
  EXPECT_EQ(text(args[4]), cvn::protocol::generate_hash(
                               kConstant, std::string("username:driver@example.compassword:"
                                                      "Secret!2345device_id:") +
                                              kDevice + "app_type:cvn-android"));
}

TEST_F(GatewayTest, TheClientTypeBelongsToTheOperation) {
  gateway.get_eula();
  gateway.update_password("a@b.c", "old", "new");
  gateway.get_cme_list(41.88, -87.63, 1);
  gateway.logout(42);
  // In the order of the four calls above. The type is fixed by the operation, so one client sends
  // both names.
  const char *expected[] = {"cvn-android", "cvn-iphone", "cvn-iphone", "cvn-android"};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto args = arguments(i);
    // The hash is last, so the client type is the last but one, however many arguments the
    // operation has of its own.
    EXPECT_EQ(text(args[args.size() - 2]), expected[i]) << i;
  }
  // With no arguments of its own, get_eula sends three values, and its signed text is just the
  // device identifier and the client type.
  EXPECT_EQ(text(arguments(0)[2]),
            cvn::protocol::generate_hash(kConstant, std::string("device_id:") + kDevice +
                                                        "app_type:cvn-android"));
}

TEST_F(GatewayTest, TheDeviceIdentifierIsReadAtTheMomentOfEachCall) {
  gateway.logout(1);
  device_id = QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ");
  gateway.logout(1);
  // Index 0 is the user's identifier, so the device identifier follows at 1. A gateway that kept
  // the first value it read would send the same one twice.
  EXPECT_EQ(text(arguments(0)[1]), kDevice);
  EXPECT_EQ(text(arguments(1)[1]), "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ");
}

TEST_F(GatewayTest, TheQuestionnaireSendsFullArraysAndSignsTheStrippedText) {
  QList<int> answers;
  QStringList details;
  for (int i = 0; i < 32; ++i) {
    answers << i % 3;
    // Only the first answer has a detail, and it is full of punctuation. The other 31 are empty
    // texts, which still have to be sent to keep their places.
    details << (i == 0 ? QStringLiteral("Knee surgery: 2019 - \"fine\" now?") : QString());
  }
  gateway.save_qa_data(42, answers, details, 0);
  const auto args = arguments(0);
  // Four of its own (user, answers, details and the last number) plus the three added ones.
  ASSERT_EQ(args.size(), 7u);
  const auto *sent_details = args[2].get<amf::Array>();
  ASSERT_TRUE(sent_details);
  // Stripping applies to the signed text only: the service receives the driver's words with colon,
  // hyphen and quotes intact.
  EXPECT_EQ(text(sent_details->dense.at(0)), "Knee surgery: 2019 - \"fine\" now?");
  const auto *op = cvn::protocol::find_operation("save_qa_data");
  // Leaves out the three added values, since canonical_text_of is given the device identifier
  // separately and the hash can't be part of what it signs.
  const std::vector<amf::Value> own(args.begin(), args.begin() + 4);
  const std::string canonical = cvn::protocol::canonical_text_of(*op, own, kDevice);
  // Even the colons between keys and values are gone here, unlike in the signed text of login,
  // where they stay.
  EXPECT_EQ(canonical.find(':'), std::string::npos) << "colons are stripped";
  EXPECT_EQ(text(args[6]), cvn::protocol::generate_hash(kConstant, canonical));
}

TEST_F(GatewayTest, RepliesReachTheirHandlersInWhateverOrderTheyArrive) {
  amf::Object user;
  user.set("user_id", amf::integer(42));
  // The prepared answers are used up one per call, so the first belongs to login, the second to
  // the verification email and the third to logout.
  network.answer({reply_packet("/1/onResult", amf::Value(user))});
  network.answer({reply_packet("/2/onResult", amf::Value(amf::Null{}))});
  network.answer({reply_packet("/3/onResult", amf::Value(amf::Null{}))});
  gateway.login("a@b.c", "pw");
  gateway.send_verification_email(42);
  gateway.logout(42);
  settle();
  // The answer to logout arrives too, but no handler is meant to hear of it.
  EXPECT_EQ(recorder.heard, (QStringList{"handle_login", "handle_send_verification_email"}));
  ASSERT_EQ(recorder.replies.size(), 1u);
  EXPECT_EQ(*recorder.replies[0].member("user_id"), amf::integer(42));
}

// A refused certificate also tells the driver, through the notices.
TEST_F(GatewayTest, FaultsTransportErrorsAndUnreadableRepliesOnlyHideTheBusyIndicator) {
  // One answer for each of the four calls below, in turn: a fault from the service, a refused
  // connection, a body that isn't AMF, and a failed TLS handshake.
  amf::Object fault;
  fault.set("faultCode", "bad_signature");
  network.answer({reply_packet("/1/onStatus", amf::Value(fault))});
  network.answer({{}, QNetworkReply::ConnectionRefusedError});
  network.answer({QByteArray("<html>not amf</html>")});
  network.answer({{}, QNetworkReply::SslHandshakeFailedError});
  for (int i = 0; i < 4; ++i)
    gateway.login("a@b.c", "pw");
  settle();
  // One hide for each failed call and no handle_login, so the screen stops waiting without taking
  // a failure for a login.
  EXPECT_EQ(recorder.heard, (QStringList{"hide", "hide", "hide", "hide"}));
  // A fault is an answer of the service; no answer, or a refused certificate, is told.
  EXPECT_EQ(recorder.notices, (QStringList{"service_answered", "service_unreachable",
                                           "service_unreachable", "secure_connection_refused"}));
}

// A field the service refused is told with the field and the service's reason; other
// faults are not.
TEST_F(GatewayTest, ARefusedFieldIsToldWithItsName) {
  amf::Object refused;
  refused.set("faultCode", "invalid_field");
  refused.set("faultString", "dob is not a real date");
  // The detail names the field and the string gives the reason. The notice is put together from
  // both, as "dob" and "dob is not a real date".
  refused.set("faultDetail", "dob");
  amf::Object other;
  other.set("faultCode", "not_signed_in");
  network.answer({reply_packet("/1/onStatus", amf::Value(refused))});
  network.answer({reply_packet("/2/onStatus", amf::Value(other))});
  gateway.save_personal({}, 42);
  gateway.save_personal({}, 42);
  settle();
  EXPECT_EQ(recorder.heard, (QStringList{"hide", "hide"}));
  // Both faults count as an answer of the service, and only the one with invalid_field adds a
  // second notice.
  EXPECT_EQ(recorder.notices,
            (QStringList{"service_answered", "field_refused dob: dob is not a real date",
                         "service_answered"}));
}

TEST(RemotingConnectionTest, NothingGoesToAnAddressThatIsNotHttps) {
  RecordingNetwork network;
  cvn::net::RemotingConnection connection(
      network, QUrl(QStringLiteral("http://127.0.0.1:9/amfphp/Amfphp/index.php")));
  // Starts empty, so a failure that is never reported is told apart from one of another kind.
  std::optional<cvn::net::CallFailure::Kind> failed;
  connection.call("corvane.login", {amf::Value("a@b.c"), amf::Value("pw")},
                  {.result = {}, .fault = {}, .failure = [&](const cvn::net::CallFailure &f) {
                     failed = f.kind;
                   }});
  // A failure may be reported after call returns, so the loop has to run before it is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(network.sent.empty());
  EXPECT_EQ(failed, cvn::net::CallFailure::Kind::Insecure);
}

TEST(RemotingConnectionTest, ACallThatCannotBeEncodedSendsNothingAndFailsLikeATransportError) {
  RecordingNetwork network;
  cvn::net::RemotingConnection connection(network, QUrl(kGateway));
  QSignalSpy status(&connection, &cvn::net::RemotingConnection::status);
  bool answered = false, sending = false;
  int failures = 0;
  // Makes a fresh set of handlers for each call, all writing to the same flags and counter by
  // reference.
  auto handlers = [&] {
    return cvn::net::CallHandlers{.result = [&](const amf::Value &) { answered = true; },
                                  .fault = [&](const amf::Value &) { answered = true; },
                                  .failure = [&](const cvn::net::CallFailure &) { ++failures; },
                                  .sending = [&] { sending = true; }};
  };
  // Target URIs are 16-bit strings in the envelope.
  connection.call(QString(0x10000, 'x'), {}, handlers());
  EXPECT_TRUE(network.sent.empty());
  EXPECT_FALSE(sending) << "nothing reported as sent";
  EXPECT_EQ(failures, 0) << "reported after the caller returns, as a failed transfer is";
  QCoreApplication::processEvents();
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(status.count(), 1);
  EXPECT_EQ(status.at(0).at(0).toString(), "NetConnection.Call.Failed");
  EXPECT_FALSE(answered);

  // The longest target that still fits goes out, which also shows that the failed call left the
  // connection usable.
  connection.call(QString(0xFFFF, 'x'), {}, handlers());
  EXPECT_TRUE(sending);
  EXPECT_EQ(network.sent.size(), 1u);
}

// Every operation method: the catalogue's operation with its keys' count of own arguments,
// and its result reaching the handler the catalogue names (or no one).
TEST_F(GatewayTest, EveryOperationMatchesTheCatalogueAndRoutesItsReply) {
  using RemoteId = cvn::net::RemoteId;
  const RemoteId user(42);
  struct Case {
    const char *operation;
    std::function<void(cvn_amfphp &)> call;
    const char *handler; // "" when the reply goes no further
  };
  // The position in this table gives the number of the call: case i is answered as call i + 1, so
  // each case must send exactly one request. The operation names the expected target and the
  // handler is the one name that may be heard.
  const std::vector<Case> cases = {
      {"get_eula", [](auto &g) { g.get_eula(); }, "handle_get_eula"},
      {"get_security_questions", [](auto &g) { g.get_security_questions(); },
       "handle_security_questions"},
      {"register", [](auto &g) { g.register_("N", "e@x.org", "pw"); }, "handle_register"},
      {"submit_email_verification", [&](auto &g) { g.submit_email_verification(user, "123456"); },
       "handle_email_verification"},
      {"send_verification_email", [&](auto &g) { g.send_verification_email(user); },
       "handle_send_verification_email"},
      {"save_security_answers",
       [&](auto &g) { g.save_security_answers(user, 1, "a", 2, "b", RemoteId("3"), "c"); },
       "handle_security_saved"},
      {"login", [](auto &g) { g.login("e@x.org", "pw"); }, "handle_login"},
      {"update_password", [](auto &g) { g.update_password("e@x.org", "a", "b"); },
       "handle_update_password"},
      {"submit_security_answers", [&](auto &g) { g.submit_security_answers(user, 1, 2, "a", "b"); },
       "handle_submit_security_answers"},
      {"logout", [&](auto &g) { g.logout(user); }, ""},
      {"save_personal",
       [&](auto &g) {
         cvn::net::PersonalFields fields;
         fields.first_name = "Ann";
         g.save_personal(fields, user);
       },
       "handle_save_personal"},
      {"save_medical_history", [&](auto &g) { g.save_medical_history("m", "s", "o", "t", user); },
       "handle_save_medical_history"},
      {"save_certification",
       [&](auto &g) {
         cvn::net::CertificationFields fields;
         fields.last_exam_day = "3";
         g.save_certification(fields, user);
       },
       "handle_save_certification"},
      {"save_qa_data",
       [&](auto &g) {
         g.save_qa_data(user, {0, 1}, {"", "x"}, 0);
       },
       ""},
      {"get_clearance_letters", [](auto &g) { g.get_clearance_letters(7); },
       "handle_get_clearance_letters"},
      {"send_clearance_letter", [](auto &g) { g.send_clearance_letter("e@x.org", 12); }, ""},
      {"email_form_link", [&](auto &g) { g.email_form_link(user, "e@x.org"); }, ""},
      {"share_with_cme", [&](auto &g) { g.share_with_cme(user, "1234"); }, "handle_show"},
      {"share_with_mc", [&](auto &g) { g.share_with_mc(user, "1234"); }, "handle_show"},
      {"get_cme_list", [](auto &g) { g.get_cme_list(41.88, -87.63, 1); }, "handle_get_cme_list"},
      {"get_lat_long", [](auto &g) { g.get_lat_long("Chicago", "IL"); }, "handle_get_lat_long"},
  };
  // Catches an operation added to the catalogue without a case in the table.
  EXPECT_EQ(cases.size(), cvn::protocol::operations().size()) << "an operation has no case here";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case &c = cases[i];
    // Keeps only what this case causes, so a handler heard for an earlier case can't satisfy this
    // one.
    recorder.heard.clear();
    network.answer({reply_packet("/" + std::to_string(i + 1) + "/onResult", amf::Value(true))});
    c.call(gateway);
    settle();
    // Stops at once if a call sent nothing or more than one request, because the numbers of all
    // later replies would be off.
    ASSERT_EQ(network.sent.size(), i + 1) << c.operation;
    const amf::Packet packet = decode(network.sent[i].body);
    EXPECT_EQ(packet.messages.at(0).target_uri, std::string("corvane.") + c.operation);
    const auto *op = cvn::protocol::find_operation(c.operation);
    ASSERT_TRUE(op) << c.operation;
    // The added three are the device identifier, the client type and the hash: login has two keys
    // and so sends five values.
    EXPECT_EQ(arguments(i).size(), op->keys.size() + 3) << c.operation;
    // An empty handler name means that nothing at all may be heard, not even hide.
    EXPECT_EQ(recorder.heard, *c.handler ? QStringList{c.handler} : QStringList{}) << c.operation;
  }
}

TEST_F(GatewayTest, IdentifiersGoBackAsTheyCame) {
  // The form in which the service sent an identifier is kept: a text goes back as text, and a
  // whole number as a number. A fraction such as 8.5 or a null gives no identifier.
  const auto from_text = cvn::net::RemoteId::from_reply(amf::Value("812"));
  const auto from_double = cvn::net::RemoteId::from_reply(amf::Value(812.0));
  ASSERT_TRUE(from_text && from_double);
  EXPECT_FALSE(cvn::net::RemoteId::from_reply(amf::Value(8.5)));
  const auto large = cvn::net::RemoteId::from_reply(amf::Value(3000000000.0));
  ASSERT_TRUE(large);
  EXPECT_EQ(large->text(), "3000000000");
  // AMF3 integers end at 268435455, so 3000000000 can't be sent as one.
  EXPECT_EQ(large->value(), amf::Value(3000000000.0)) << "beyond 29 bits it stays a double";
  EXPECT_FALSE(cvn::net::RemoteId::from_reply(amf::Value(amf::Null{})));
  gateway.logout(*from_text);
  gateway.logout(*from_double);
  EXPECT_EQ(text(arguments(0)[0]), "812") << "a text id stays text";
  // 812.0 arrived as a double but is whole and small enough, so it goes back as an AMF3 integer.
  EXPECT_EQ(arguments(1)[0], amf::integer(812));
}

} // namespace
