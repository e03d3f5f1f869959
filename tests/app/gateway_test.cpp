// The gateway client: what each call puts on the wire, and where each reply goes.
#include "app/global.h"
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
#include <gtest/gtest.h>

using cvn::Global;
using cvn::test::RecordingNetwork;

namespace {

constexpr char kConstant[] = "test-constant";
constexpr char kDevice[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
const QString kGateway = QStringLiteral("https://127.0.0.1:9/amfphp/Amfphp/index.php");

// Stands in for the controllers the gateway hands replies to.
class Recorder : public QObject {
  Q_OBJECT
public:
  QStringList heard;
  std::vector<amf::Value> replies;
  Q_INVOKABLE void handle_login(const amf::Value &v) {
    heard << "handle_login";
    replies.push_back(v);
  }
  Q_INVOKABLE void handle_update_password(const amf::Value &v) {
    heard << "handle_update_password";
    replies.push_back(v);
  }
  Q_INVOKABLE void handle_send_verification_email() { heard << "handle_send_verification_email"; }
  Q_INVOKABLE void hide() { heard << "hide"; }
};

QByteArray reply_packet(const std::string &target, amf::Value body) {
  amf::Packet p;
  p.messages.push_back({target, "", amf::BodyForm::Amf3Value, std::move(body)});
  const auto bytes = amf::encode_packet(p).value.value();
  return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

amf::Packet decode(const QByteArray &b) {
  auto r = amf::decode_packet(reinterpret_cast<const std::uint8_t *>(b.constData()),
                              std::size_t(b.size()));
  EXPECT_TRUE(r.ok()) << amf::error_text(r.error);
  return r.ok() ? *r.value : amf::Packet{};
}

std::string text(const amf::Value &v) {
  return v.get<std::string>() ? *v.get<std::string>() : "<not text>";
}

class GatewayTest : public ::testing::Test {
protected:
  void SetUp() override {
    Global &g = Global::getInstance();
    g.reset_for_tests();
    g.set("device_id", QString::fromLatin1(kDevice));
    for (const char *key : {"authentication", "register", "loading"})
      g.set(key, QVariant::fromValue<QObject *>(&recorder));
  }
  // Lets queued replies arrive.
  void settle() {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }
  std::vector<amf::Value> arguments(std::size_t i) {
    const amf::Packet p = decode(network.sent.at(i).body);
    return p.messages.at(0).body.get<amf::Array>()->dense;
  }

  RecordingNetwork network;
  cvn_amfphp gateway{network, kGateway, QString::fromLatin1(kConstant)};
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
  EXPECT_EQ(packet.messages[0].response_uri, "/1");
  const auto args = arguments(0);
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(text(args[0]), "driver@example.com");
  EXPECT_EQ(text(args[1]), "Secret!2345");
  EXPECT_EQ(text(args[2]), kDevice);
  EXPECT_EQ(text(args[3]), "cvn-android");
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
  const char *expected[] = {"cvn-android", "cvn-iphone", "cvn-iphone", "cvn-android"};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto args = arguments(i);
    EXPECT_EQ(text(args[args.size() - 2]), expected[i]) << i;
  }
  EXPECT_EQ(text(arguments(0)[2]),
            cvn::protocol::generate_hash(kConstant, std::string("device_id:") + kDevice +
                                                        "app_type:cvn-android"));
}

TEST_F(GatewayTest, TheDeviceIdentifierIsReadAtTheMomentOfEachCall) {
  gateway.logout(1);
  Global::getInstance().set("device_id", QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"));
  gateway.logout(1);
  EXPECT_EQ(text(arguments(0)[1]), kDevice);
  EXPECT_EQ(text(arguments(1)[1]), "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ");
}

TEST_F(GatewayTest, TheQuestionnaireSendsFullArraysAndSignsTheStrippedText) {
  QVariantList answers;
  QStringList details;
  for (int i = 0; i < 32; ++i) {
    answers << i % 3;
    details << (i == 0 ? QStringLiteral("Knee surgery: 2019 - \"fine\" now?") : QString());
  }
  gateway.save_qa_data(42, answers, details, 0);
  const auto args = arguments(0);
  ASSERT_EQ(args.size(), 7u);
  const auto *sent_details = args[2].get<amf::Array>();
  ASSERT_TRUE(sent_details);
  EXPECT_EQ(text(sent_details->dense.at(0)), "Knee surgery: 2019 - \"fine\" now?");
  const auto *op = cvn::protocol::find_operation("save_qa_data");
  const std::vector<amf::Value> own(args.begin(), args.begin() + 4);
  const std::string canonical = cvn::protocol::canonical_text_of(*op, own, kDevice);
  EXPECT_EQ(canonical.find(':'), std::string::npos) << "colons are stripped";
  EXPECT_EQ(text(args[6]), cvn::protocol::generate_hash(kConstant, canonical));
}

TEST_F(GatewayTest, RepliesReachTheirHandlersInWhateverOrderTheyArrive) {
  amf::Object user;
  user.set("user_id", amf::integer(42));
  network.answer({reply_packet("/1/onResult", amf::Value(user))});
  network.answer({reply_packet("/2/onResult", amf::Value(amf::Null{}))});
  network.answer({reply_packet("/3/onResult", amf::Value(amf::Null{}))});
  gateway.login("a@b.c", "pw");
  gateway.send_verification_email(42);
  gateway.logout(42);
  settle();
  EXPECT_EQ(recorder.heard, (QStringList{"handle_login", "handle_send_verification_email"}));
  ASSERT_EQ(recorder.replies.size(), 1u);
  EXPECT_EQ(*recorder.replies[0].member("user_id"), amf::integer(42));
}

TEST_F(GatewayTest, FaultsTransportErrorsAndUnreadableRepliesOnlyHideTheBusyIndicator) {
  amf::Object fault;
  fault.set("faultCode", "bad_signature");
  network.answer({reply_packet("/1/onStatus", amf::Value(fault))});
  network.answer({{}, QNetworkReply::ConnectionRefusedError});
  network.answer({QByteArray("<html>not amf</html>")});
  network.answer({{}, QNetworkReply::SslHandshakeFailedError});
  for (int i = 0; i < 4; ++i)
    gateway.login("a@b.c", "pw");
  settle();
  EXPECT_EQ(recorder.heard, (QStringList{"hide", "hide", "hide", "hide"}));
}

TEST(RemotingConnectionTest, ACallThatCannotBeEncodedSendsNothingAndFailsLikeATransportError) {
  RecordingNetwork network;
  cvn::net::RemotingConnection connection(network, QUrl(kGateway));
  QSignalSpy status(&connection, &cvn::net::RemotingConnection::status);
  bool answered = false;
  auto answer = [&answered](const amf::Value &) { answered = true; };
  // Target URIs are 16-bit strings in the envelope.
  EXPECT_FALSE(connection.call(QString(0x10000, 'x'), {}, answer, answer));
  EXPECT_TRUE(network.sent.empty());
  EXPECT_EQ(status.count(), 0) << "reported after the caller returns, as a failed transfer is";
  QCoreApplication::processEvents();
  ASSERT_EQ(status.count(), 1);
  EXPECT_EQ(status.at(0).at(0).toString(), "NetConnection.Call.Failed");
  EXPECT_FALSE(answered);

  EXPECT_TRUE(connection.call(QString(0xFFFF, 'x'), {}, answer, answer));
  EXPECT_EQ(network.sent.size(), 1u);
}

} // namespace

#include "gateway_test.moc"
