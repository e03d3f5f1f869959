// The AMF gateway without the network: signed calls in, reply packets out.
#include "service/agreements.h"
#include "service/gateway.h"
#include "service/seed_data.h"

#include "service_test_support.h"

#include "net/protocol/catalogue.h"
#include "tests/amf/sample_messages.h"
#include "tests/support/heap_meter.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace cvn::service {
namespace {

using fixture::call;
using fixture::fault_code;
using fixture::packet_of;
using fixture::text_member;

// The gateway with the default handlers, on each engine's storage.
class GatewayTest : public fixture::EngineTest {
protected:
  // The base runs first because the storage comes from it. When it leaves db_ null, the method
  // returns before building a gateway, so gateway_ stays empty. The body limit here is 64 * 1024 =
  // 65536 bytes, small enough for a test to go over it cheaply.
  void SetUp() override {
    EngineTest::SetUp();
    if (!db_) return;
    gateway_.emplace(storage(), default_handlers(),
                     GatewayConfig{fixture::kTestConstant, 64 * 1024});
  }

  // Sends one packet and returns its reply, which must hold `expected` messages.
  amf::Packet send(const std::string &body, std::size_t expected = 1) {
    // The checks are EXPECT rather than ASSERT because googletest's ASSERT macros can only return
    // from a void function. A wrong message count is therefore recorded and the packet still goes
    // back to the caller, who must not index past its end.
    amf::Packet reply = fixture::decode_reply(gateway_->handle(body).bytes);
    EXPECT_EQ(reply.version, 3);
    EXPECT_EQ(reply.messages.size(), expected);
    for (const auto &m : reply.messages)
      EXPECT_EQ(m.response_uri, "");
    return reply;
  }
  // A reply with no messages gives a default message, so the caller's own checks fail in the
  // ordinary way instead of reading beyond an empty vector.
  amf::Message send_one(const std::string &body) {
    amf::Packet reply = send(body);
    return reply.messages.empty() ? amf::Message{} : reply.messages[0];
  }

  // Optional because the storage it works on is not there until SetUp. A test can also emplace it
  // again to run with another handler table.
  std::optional<Gateway> gateway_;
  // A separate table from the one SetUp gives the gateway, so the default handlers can still be
  // looked up after a test has swapped the gateway for one with none.
  HandlerTable gateway_handlers_ = default_handlers();
};
INSTANTIATE_TEST_SUITE_P(Engines, GatewayTest, fixture::kEngines, fixture::engine_name);

TEST_P(GatewayTest, GetEulaAnswersTheNewestAgreement) {
  amf::Message m = send_one(packet_of(call("get_eula")));
  ASSERT_EQ(m.target_uri, "/1/onResult");
  ASSERT_NE(m.body.member("version"), nullptr);
  EXPECT_EQ(*m.body.member("version"), amf::integer(1));
  EXPECT_EQ(text_member(m.body, "eula"), kFirstAgreementText);

  // Published through the storage that the running gateway already uses. The second call must see
  // version 2, so an answer kept from the first call would fail here.
  publish_agreement_text(storage(), "Second terms.", std::nullopt);
  m = send_one(packet_of(call("get_eula")));
  ASSERT_NE(m.body.member("version"), nullptr) << fault_code(m);
  EXPECT_EQ(*m.body.member("version"), amf::integer(2));
  EXPECT_EQ(text_member(m.body, "eula"), "Second terms.");
}

TEST_P(GatewayTest, GetSecurityQuestionsAnswersADenseListWithIds) {
  amf::Message m = send_one(packet_of(call("get_security_questions")));
  ASSERT_EQ(m.target_uri, "/1/onResult");
  const auto *list = m.body.get<amf::Array>();
  ASSERT_NE(list, nullptr);
  // An AMF array can hold named entries beside its numbered ones. The questions must all be in the
  // numbered part, or a client that walks the list by index would miss some.
  EXPECT_TRUE(list->associative.empty());
  ASSERT_GE(list->dense.size(), 10u);
  std::set<std::int32_t> ids;
  for (const amf::Value &q : list->dense) {
    const amf::Value *id = q.member("question_id");
    ASSERT_NE(id, nullptr);
    ASSERT_TRUE(id->is<std::int32_t>());
    // The set drops repeats, so its size falls below the list's as soon as two questions share an
    // id.
    ids.insert(*id->get<std::int32_t>());
    EXPECT_FALSE(text_member(q, "question").empty());
  }
  EXPECT_EQ(ids.size(), list->dense.size()) << "question ids repeat";
}

// One way to spoil a correctly signed call, and the fault it must get.
struct BadCall {
  const char *name;
  fixture::Call request;
  const char *code;
};

// Takes the call by value and returns the changed copy, so each row below starts from a fresh good
// call and spoils one thing in it.
fixture::Call with(fixture::Call c, auto change) {
  change(c);
  return c;
}

std::vector<BadCall> bad_calls() {
  using fixture::Call;
  // Both argument cases fail on the count: get_eula takes no arguments, so one is too many, and
  // login takes two, so one is too few. The two target cases show that the operation's name alone
  // is not enough and that the prefix before it must match as well.
  return {
      {"wrong_hash", with(call("get_eula"), [](Call &c) { c.hash = std::string(64, 'a'); }),
       "bad_signature"},
      {"hash_of_other_constant",
       with(call("get_eula"), [](Call &c) { c.constant = "cvn-local-dev"; }), "bad_signature"},
      {"empty_hash", with(call("get_eula"), [](Call &c) { c.hash = ""; }), "bad_signature"},
      {"unknown_operation", call("drop_everything"), "unknown_operation"},
      {"other_service", with(call("get_eula"), [](Call &c) { c.target = "other.get_eula"; }),
       "unknown_operation"},
      {"bare_operation_name", with(call("get_eula"), [](Call &c) { c.target = "get_eula"; }),
       "unknown_operation"},
      {"wrong_app_type",
       with(call("get_eula"), [](Call &c) { c.app_type = std::string(protocol::kIphoneClient); }),
       "bad_arguments"},
      {"extra_argument", call("get_eula", {amf::Value("surplus")}), "bad_arguments"},
      {"missing_argument", call("login", {amf::Value("driver@example.com")}), "bad_arguments"},
  };
}

TEST_P(GatewayTest, SpoiledCallsGetFaults) {
  for (const BadCall &bad : bad_calls()) {
    SCOPED_TRACE(bad.name);
    amf::Message m = send_one(packet_of(bad.request));
    EXPECT_EQ(m.target_uri, "/1/onStatus");
    EXPECT_EQ(fault_code(m), bad.code);
    EXPECT_FALSE(text_member(m.body, "faultString").empty());
    EXPECT_NE(m.body.member("faultDetail"), nullptr);
  }
}

// The message is built, hash included, before its body is edited. The hash then still belongs to
// the old arguments, which is what the first check relies on.
TEST_P(GatewayTest, ArgumentsChangedAfterSigningAreRefused) {
  fixture::Call c = call("login", {amf::Value("driver@example.com"), amf::Value("pw")});
  amf::Message m = fixture::message_of(c);
  m.body.get<amf::Array>()->dense[0] = amf::Value("other@example.com");
  amf::Packet p;
  p.messages.push_back(m);
  auto bytes = amf::encode_packet(p).value.value();
  EXPECT_EQ(fault_code(send_one(std::string(bytes.begin(), bytes.end()))), "bad_signature");

  // The changed address from the step above is still in the body, so the signature is wrong here
  // too. Getting bad_arguments instead of bad_signature shows that the types of the leading values
  // are checked before the hash.
  m.body.get<amf::Array>()->dense[2] = amf::Value(std::int32_t{42}); // device_id not a text
  p.messages = {m};
  bytes = amf::encode_packet(p).value.value();
  EXPECT_EQ(fault_code(send_one(std::string(bytes.begin(), bytes.end()))), "bad_arguments");
}

// Every catalogue operation has a handler now; a gateway given none answers each by name.
TEST_P(GatewayTest, AnOperationWithoutAHandlerSaysSoByName) {
  // Replaces the gateway from SetUp with one on the same storage whose table is empty.
  gateway_.emplace(storage(), HandlerTable{}, GatewayConfig{fixture::kTestConstant, 64 * 1024});
  for (const protocol::Operation &op : protocol::operations()) {
    SCOPED_TRACE(std::string(op.name));
    EXPECT_NE(gateway_handlers_.find(op.name), nullptr) << "the service has no handler";
    // One value for each key of the operation, so the call passes the argument count check and
    // gets as far as the handler lookup. With too few it would end as bad_arguments.
    std::vector<amf::Value> args(op.keys.size(), amf::Value("x"));
    amf::Message m = send_one(packet_of(call(std::string(op.name), args)));
    EXPECT_EQ(fault_code(m), "not_implemented");
    EXPECT_EQ(text_member(m.body, "faultString"), std::string(op.name) + " is not available yet");
  }
}

// The bad call sits between two good ones, so the test covers the message before it and the one
// after. The distinct response URIs prove that each reply goes to its own call, in request order.
TEST_P(GatewayTest, AFaultDoesNotSpoilTheNextRequestOrItsNeighbours) {
  fixture::Call bad = call("get_eula");
  bad.hash = std::string(64, '0');
  bad.response_uri = "/2";
  fixture::Call good = call("get_security_questions");
  good.response_uri = "/3";

  amf::Packet reply = send(packet_of({call("get_eula"), bad, good}), 3);
  ASSERT_EQ(reply.messages.size(), 3u);
  EXPECT_EQ(reply.messages[0].target_uri, "/1/onResult");
  EXPECT_EQ(reply.messages[1].target_uri, "/2/onStatus");
  EXPECT_EQ(fault_code(reply.messages[1]), "bad_signature");
  EXPECT_EQ(reply.messages[2].target_uri, "/3/onResult");

  EXPECT_EQ(send_one(packet_of(call("get_eula"))).target_uri, "/1/onResult");
}

TEST_P(GatewayTest, UnreadablePacketsGetAMalformedRequestFault) {
  const std::string good = packet_of(call("get_security_questions"));
  std::vector<std::string> bodies = {"", "hello, is this the service?", std::string(40, '\xff')};
  // Every cut of a good packet, so no partial read is taken for a complete one.
  for (std::size_t n = 1; n < good.size(); ++n)
    bodies.push_back(good.substr(0, n));
  // A complete packet followed by more bytes is refused as well: the body must end where the
  // packet does.
  bodies.push_back(good + "trailing");
  // A packet with no messages encodes properly but holds no call to answer, and it gets the same
  // fault as unreadable bytes.
  amf::Packet empty;
  auto empty_bytes = amf::encode_packet(empty).value.value();
  bodies.emplace_back(empty_bytes.begin(), empty_bytes.end());

  for (const std::string &body : bodies) {
    SCOPED_TRACE("body of " + std::to_string(body.size()) + " bytes");
    // Even the empty body must get one reply message. With no usable response URI to go by, the
    // fault is addressed to /1.
    amf::Message m = send_one(body);
    EXPECT_EQ(m.target_uri, "/1/onStatus");
    EXPECT_EQ(fault_code(m), "malformed_request");
  }
}

TEST_P(GatewayTest, BodyThatIsNotAnArgumentArrayIsMalformed) {
  // Only the form of the body changes. The arguments and their hash stay as they were, so the
  // refusal comes from the form alone.
  amf::Message m = fixture::message_of(call("get_eula"));
  m.form = amf::BodyForm::Amf3Value;
  amf::Packet p;
  p.messages = {m};
  auto bytes = amf::encode_packet(p).value.value();
  EXPECT_EQ(fault_code(send_one(std::string(bytes.begin(), bytes.end()))), "malformed_request");
}

TEST_P(GatewayTest, OversizeBodyIsRefusedBeforeDecoding) {
  std::string body = packet_of(call("get_eula"));
  // Pads a good packet with zeros to 65537 bytes, one over the limit. If it were decoded first,
  // the trailing bytes would make it malformed_request, so the code expected below proves that the
  // size is checked earlier.
  body.resize(gateway_->config().max_body_bytes + 1, '\0');
  GatewayReply reply = gateway_->handle(body);
  amf::Packet p = fixture::decode_reply(reply.bytes);
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(fault_code(p.messages[0]), "request_too_large");
  // A body refused unread still leaves one call record, so the refusal can be seen on the
  // service's side.
  ASSERT_EQ(reply.calls.size(), 1u);
  EXPECT_EQ(reply.calls[0].outcome, "request_too_large");
}

TEST_P(GatewayTest, RecordsNameOnlyCatalogueOperations) {
  fixture::Call unknown = call("get_eula");
  // The newline would start a line of its own if the target were copied into a line-based log. The
  // record must hold "-" in place of any name that is not in the catalogue.
  unknown.target = "corvane.\nforged line";
  GatewayReply reply = gateway_->handle(packet_of({call("get_eula"), unknown}));
  ASSERT_EQ(reply.calls.size(), 2u);
  EXPECT_EQ(reply.calls[0].operation, "get_eula");
  EXPECT_EQ(reply.calls[0].outcome, "ok");
  EXPECT_EQ(reply.calls[1].operation, "-");
  EXPECT_EQ(reply.calls[1].outcome, "unknown_operation");
}

// The exception's text is split from the answer: the client gets a general server_error, while the
// full message is kept in the call record's note for the service's own use.
TEST(GatewayHandlers, AHandlerThatThrowsAnswersServerErrorWithoutItsMessage) {
  fixture::TempDir dir;
  auto storage = open_storage(dir.path());
  HandlerTable table;
  table.add("get_eula", [](const Call &) -> HandlerResult {
    throw std::runtime_error("disk on fire at /secret/path");
  });
  Gateway gateway(*storage, std::move(table), GatewayConfig{fixture::kTestConstant, 1 << 16});

  GatewayReply reply = gateway.handle(packet_of(call("get_eula")));
  amf::Packet p = fixture::decode_reply(reply.bytes);
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(fault_code(p.messages[0]), "server_error");
  EXPECT_EQ(text_member(p.messages[0].body, "faultString").find("secret"), std::string::npos);
  ASSERT_EQ(reply.calls.size(), 1u);
  EXPECT_EQ(reply.calls[0].note, "disk on fire at /secret/path");
}

// Replies that AMF cannot carry. The handler's text is one byte over the 2^28-1 bytes an
// AMF3 string can hold (256 MiB, the smallest value that is over), the URI case needs
// only 64 KiB.
class UnencodableReplies : public ::testing::Test {
protected:
  UnencodableReplies() : storage_(open_storage(dir_.path())) {
    table_.add("get_eula", [](const Call &) -> HandlerResult {
      // Built when the handler runs, not when the table is filled, so a test that never calls
      // get_eula does not pay for the 256 MiB.
      return amf::Value(std::string(std::size_t(1) << 28, 'x'));
    });
    table_.add("get_security_questions",
               [](const Call &) -> HandlerResult { return amf::Value("fine"); });
  }
  // Declared before storage_ on purpose. Members are built in this order and destroyed in reverse,
  // so the directory exists before the storage opens and outlasts it.
  fixture::TempDir dir_;
  std::unique_ptr<Storage> storage_;
  // Each test moves the table into its gateway. That works because googletest builds a new fixture
  // object for every test.
  HandlerTable table_;
};

// The handler itself succeeds and the failure comes only when its reply is encoded. That one
// message must be replaced by a fault, and its record must say server_error, not ok, while the
// neighbour's reply is kept.
TEST_F(UnencodableReplies, AReplyTooLongBecomesAServerErrorAndItsNeighbourStands) {
  Gateway gateway(*storage_, std::move(table_), GatewayConfig{fixture::kTestConstant, 1 << 16});
  fixture::Call neighbour = call("get_security_questions");
  neighbour.response_uri = "/2";
  GatewayReply reply = gateway.handle(packet_of({call("get_eula"), neighbour}));
  amf::Packet p = fixture::decode_reply(reply.bytes);
  ASSERT_EQ(p.messages.size(), 2u);
  EXPECT_EQ(p.messages[0].target_uri, "/1/onStatus");
  EXPECT_EQ(fault_code(p.messages[0]), "server_error");
  EXPECT_EQ(p.messages[1].target_uri, "/2/onResult");
  EXPECT_EQ(p.messages[1].body, amf::Value("fine"));
  ASSERT_EQ(reply.calls.size(), 2u);
  EXPECT_EQ(reply.calls[0].outcome, "server_error");
  EXPECT_NE(reply.calls[0].note.find("cannot be encoded"), std::string::npos);
  EXPECT_EQ(reply.calls[1].outcome, "ok");
}

TEST_F(UnencodableReplies, AResponseUriThatCannotBeAnsweredGetsAWholePacketServerError) {
  // The limit is 1 MiB because the URI alone nearly fills 64 KiB. Under the smaller limit of the
  // other tests the request would be refused for its size and never reach the case meant here.
  Gateway gateway(*storage_, std::move(table_), GatewayConfig{fixture::kTestConstant, 1 << 20});
  // Readable in the request, but "/onResult" or "/onStatus" takes it past 65535 bytes.
  fixture::Call c = call("get_security_questions");
  // The URI is 1 + 65526 = 65527 bytes. Either suffix adds 9, which makes 65536, one more than a
  // 16-bit length can state. A URI one byte shorter could still be answered.
  c.response_uri = "/" + std::string(0xFFFF - 9, '9');
  GatewayReply reply = gateway.handle(packet_of(c));
  amf::Packet p = fixture::decode_reply(reply.bytes);
  ASSERT_EQ(p.messages.size(), 1u);
  // A fault for this call would need the same overlong URI, so the reply falls back to a single
  // message addressed to /1.
  EXPECT_EQ(p.messages[0].target_uri, "/1/onStatus");
  EXPECT_EQ(fault_code(p.messages[0]), "server_error");
  ASSERT_EQ(reply.calls.size(), 1u);
  EXPECT_EQ(reply.calls[0].outcome, "server_error");
}

// A body of the largest size the service takes that would decode to 160 MB of nulls:
// the decode budget refuses it, the reply is a fault, and the whole request holds
// less than 64 MB of heap at once.
TEST(GatewayLimits, TheMillionNullsBodyGetsAFaultWithinTheMemoryBound) {
  fixture::TempDir dir;
  auto storage = open_storage(dir.path());
  Gateway gateway(*storage, default_handlers(), GatewayConfig{fixture::kTestConstant});
  const auto body = amf_samples::nulls_request(4, 1000000);
  // Makes sure that the size check lets the body through. Otherwise the fault would be
  // request_too_large and the decode budget would go untested.
  ASSERT_LE(body.size(), gateway.config().max_body_bytes);

  // Opened after the body is built and read before the reply is decoded, so the figure covers the
  // gateway's work and not the test's own buffers.
  cvn::heap_meter::Scope heap;
  GatewayReply reply = gateway.handle(body.data(), body.size());
  EXPECT_LT(heap.extra(), std::size_t(64) << 20);

  amf::Packet p = fixture::decode_reply(reply.bytes);
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].target_uri, "/1/onStatus");
  EXPECT_EQ(fault_code(p.messages[0]), "malformed_request");
  // Truncated or garbled bodies get malformed_request too. The word in the detail tells a refusal
  // by the budget from those.
  EXPECT_NE(text_member(p.messages[0].body, "faultDetail").find("limit"), std::string::npos);
}

// Both mistakes throw logic_error when the table is filled, before any request is served: get_eula
// and login are already present, and get_eulas is no catalogue name. The empty table then shows
// that a catalogue name is accepted once and can be found only after it is added.
TEST(GatewayHandlers, TableRefusesNamesOutsideTheCatalogueAndDuplicates) {
  HandlerTable table = default_handlers();
  auto none = [](const Call &) -> HandlerResult { return amf::Value(amf::Null{}); };
  EXPECT_THROW(table.add("get_eula", none), std::logic_error);
  EXPECT_THROW(table.add("get_eulas", none), std::logic_error);
  EXPECT_THROW(table.add("login", none), std::logic_error);
  HandlerTable empty;
  EXPECT_EQ(empty.find("share_with_mc"), nullptr);
  EXPECT_NO_THROW(empty.add("share_with_mc", none));
  EXPECT_NE(empty.find("share_with_mc"), nullptr);
}

// The position of a key in the catalogue entry picks the argument: password is login's second key,
// so it gives the second value, "pw". A key that the operation does not have throws instead of
// giving an empty value, so a misspelt key in a handler shows at once.
TEST(GatewayHandlers, CallFindsArgumentsByCatalogueKey) {
  fixture::TempDir dir;
  auto storage = open_storage(dir.path());
  const protocol::Operation &login = *protocol::find_operation("login");
  std::vector<amf::Value> args = {amf::Value("driver@example.com"), amf::Value("pw")};
  Call c{login, args, "dev", *storage};
  EXPECT_EQ(c.arg("password"), amf::Value("pw"));
  EXPECT_THROW(c.arg("user_id"), std::out_of_range);
}

} // namespace
} // namespace cvn::service
