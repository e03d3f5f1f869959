#include "service_test_support.h"

#include "net/protocol/signing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <stdlib.h>

namespace cvn::service::fixture {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cvn-service-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Call call(const std::string &operation, std::vector<amf::Value> args) {
  Call c;
  c.target = "corvane." + operation;
  c.args = std::move(args);
  return c;
}

amf::Message message_of(const Call &c) {
  std::string op_name = c.target.substr(c.target.find('.') + 1);
  const protocol::Operation *op = protocol::find_operation(op_name);
  std::string app_type = c.app_type.value_or(op ? std::string(op->client_type) : "cvn-android");
  // Calls with the wrong number of arguments cannot be signed; they get a dummy hash.
  const bool signable = op && op->keys.size() == c.args.size();
  std::string hash = c.hash.value_or(
      signable ? protocol::generate_hash(c.constant,
                                         protocol::canonical_text_of(*op, c.args, c.device_id))
               : std::string(64, '0'));

  amf::Array array;
  array.dense = c.args;
  array.dense.emplace_back(c.device_id);
  array.dense.emplace_back(app_type);
  array.dense.emplace_back(hash);
  amf::Message m;
  m.target_uri = c.target;
  m.response_uri = c.response_uri;
  m.form = amf::BodyForm::ArgumentArray;
  m.body = std::move(array);
  return m;
}

std::string packet_of(const std::vector<Call> &calls) {
  amf::Packet p;
  for (const Call &c : calls)
    p.messages.push_back(message_of(c));
  auto bytes = amf::encode_packet(p).value.value();
  return std::string(bytes.begin(), bytes.end());
}

amf::Packet decode_reply(const std::vector<std::uint8_t> &bytes) {
  auto r = amf::decode_packet(bytes);
  EXPECT_TRUE(r.ok()) << "reply does not decode: " << amf::error_text(r.error);
  return r.value.value_or(amf::Packet{});
}

amf::Packet decode_reply(const std::string &bytes) {
  return decode_reply(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string fault_code(const amf::Message &m) {
  if (!m.target_uri.ends_with("/onStatus")) return "";
  return text_member(m.body, "faultCode");
}

std::string text_member(const amf::Value &v, const std::string &name) {
  const amf::Value *member = v.member(name);
  const auto *text = member ? member->get<std::string>() : nullptr;
  return text ? *text : "";
}

bool make_certificates(const std::filesystem::path &dir) {
  const std::string command =
      std::string("'") + CVN_CERT_SCRIPT + "' '" + dir.string() + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

} // namespace cvn::service::fixture
