#include "service/gateway.h"

#include "net/protocol/signing.h"

#include <exception>

namespace cvn::service {
namespace {

constexpr std::string_view kTargetPrefix = "corvane.";
// Where a fault goes when the packet could not be read, so no response URI is known:
// clients number their first message "/1".
constexpr std::string_view kUnknownResponseUri = "/1";
// Heap bytes one request packet may decode to (amf::Limits::budget_base).
constexpr std::size_t kRequestDecodeBudget = 48u << 20;

amf::Message result_message(const std::string &response_uri, amf::Value v) {
  amf::Message m;
  m.target_uri = response_uri + "/onResult";
  m.response_uri = "";
  m.form = amf::BodyForm::Amf3Value;
  m.body = std::move(v);
  return m;
}

amf::Message fault_message(const std::string &response_uri, const Fault &f) {
  amf::Message m = result_message(response_uri, fault_value(f));
  m.target_uri = response_uri + "/onStatus";
  return m;
}

Fault make_fault(std::string_view code, std::string text, std::string detail = {}) {
  return Fault{std::string(code), std::move(text), std::move(detail)};
}

// A reply of one fault to "/1". Its texts are the service's own, so it always encodes.
GatewayReply whole_packet_fault(const Fault &f) {
  amf::Packet out;
  out.version = 3;
  out.messages.push_back(fault_message(std::string(kUnknownResponseUri), f));
  auto encoded = amf::encode_packet(out);
  return GatewayReply{std::move(encoded.value).value_or(std::vector<std::uint8_t>{}),
                      {CallRecord{"-", f.code, {}}}};
}

Fault unencodable_reply_fault() {
  return make_fault(fault_code::kServerError, "the service could not complete the request");
}

// Whether m encodes on its own; m is lent to a packet of one, not copied.
bool encodes(amf::Message &m, amf::Error &error) {
  amf::Packet one;
  one.version = 3;
  one.messages.push_back(std::move(m));
  const auto r = amf::encode_packet(one);
  m = std::move(one.messages.front());
  error = r.error;
  return r.ok();
}

// The reply packet's bytes; out holds one message per request. A message that AMF
// cannot carry (a text or list too long, or a response URI so long that the
// "/onResult" suffix takes it past the limit) becomes a server_error fault; when even
// that fault cannot be written the whole reply is one server_error fault to "/1".
std::vector<std::uint8_t> encode_reply(amf::Packet &out, const std::vector<amf::Message> &requests,
                                       std::vector<CallRecord> &calls) {
  auto encoded = amf::encode_packet(out);
  if (encoded.ok()) return std::move(*encoded.value);
  for (std::size_t i = 0; i < out.messages.size(); ++i) {
    amf::Error error;
    if (encodes(out.messages[i], error)) continue;
    calls[i].outcome = fault_code::kServerError;
    calls[i].note = std::string("the reply cannot be encoded: ") + amf::error_text(error);
    out.messages[i] = fault_message(requests[i].response_uri, unencodable_reply_fault());
  }
  encoded = amf::encode_packet(out);
  if (encoded.ok()) return std::move(*encoded.value);
  return whole_packet_fault(unencodable_reply_fault()).bytes;
}

} // namespace

Gateway::Gateway(Storage &storage, HandlerTable handlers, GatewayConfig config)
    : storage_(storage), handlers_(std::move(handlers)), config_(std::move(config)) {
  limits_.max_string_bytes = std::min(limits_.max_string_bytes, config_.max_body_bytes);
  // One fixed heap budget for the decoded packet, whatever its size: many requests are
  // decoded at once, and a 4 MiB body of nulls would otherwise become hundreds of MB.
  // A real request decodes to a few kB.
  limits_.budget_base = kRequestDecodeBudget;
  limits_.budget_per_input_byte = 0;
}

GatewayReply Gateway::handle(const std::uint8_t *data, std::size_t size) const {
  if (size > config_.max_body_bytes)
    return whole_packet_fault(
        make_fault(fault_code::kRequestTooLarge, "the request is larger than the service accepts",
                   "limit " + std::to_string(config_.max_body_bytes) + " bytes"));
  auto decoded = amf::decode_packet(data, size, limits_);
  if (!decoded.ok() || !decoded.value)
    return whole_packet_fault(make_fault(fault_code::kMalformedRequest,
                                         "the request is not a valid AMF packet",
                                         std::string(amf::error_text(decoded.error)) + " at byte " +
                                             std::to_string(decoded.offset)));
  if (decoded.value->messages.empty())
    return whole_packet_fault(
        make_fault(fault_code::kMalformedRequest, "the request packet carries no messages"));

  amf::Packet out;
  out.version = 3;
  GatewayReply reply;
  for (const amf::Message &request : decoded.value->messages) {
    CallRecord &record = reply.calls.emplace_back(CallRecord{"-", "", {}});
    try {
      out.messages.push_back(handle_message(request, record));
    } catch (...) {
      record.outcome = fault_code::kServerError;
      record.note = "unknown error";
      try {
        throw;
      } catch (const std::exception &e) {
        record.note = e.what();
      } catch (...) {
      }
      out.messages.push_back(fault_message(
          request.response_uri,
          make_fault(fault_code::kServerError, "the service could not complete the request")));
    }
  }
  reply.bytes = encode_reply(out, decoded.value->messages, reply.calls);
  return reply;
}

amf::Message Gateway::handle_message(const amf::Message &request, CallRecord &record) const {
  const std::string &uri = request.response_uri;
  auto refuse = [&](std::string_view code, std::string text) {
    record.outcome = code;
    return fault_message(uri, make_fault(code, std::move(text)));
  };

  std::string_view target = request.target_uri;
  const protocol::Operation *op = nullptr;
  if (target.starts_with(kTargetPrefix))
    op = protocol::find_operation(target.substr(kTargetPrefix.size()));
  if (!op) return refuse(fault_code::kUnknownOperation, "the service has no such operation");
  record.operation = op->name;

  const auto *array = request.body.get<amf::Array>();
  if (request.form != amf::BodyForm::ArgumentArray || !array)
    return refuse(fault_code::kMalformedRequest, "the message body is not an argument list");

  // Own arguments in catalogue order, then device_id, app_type and hash.
  const std::size_t own = op->keys.size();
  const std::vector<amf::Value> &all = array->dense;
  if (all.size() != own + 3)
    return refuse(fault_code::kBadArguments, std::string(op->name) + " takes " +
                                                 std::to_string(own + 3) + " arguments, got " +
                                                 std::to_string(all.size()));
  const auto *device_id = all[own].get<std::string>();
  const auto *app_type = all[own + 1].get<std::string>();
  const auto *hash = all[own + 2].get<std::string>();
  if (!device_id || !app_type || !hash)
    return refuse(fault_code::kBadArguments, "device_id, app_type and hash must be texts");
  if (*app_type != op->client_type)
    return refuse(fault_code::kBadArguments,
                  "app_type does not match the client of " + std::string(op->name));

  // The own arguments are read where they lie: a copy could double a large request.
  const std::span<const amf::Value> args(all.data(), own);
  const std::string expected =
      protocol::request_hash(config_.signing_constant, *op, args, *device_id);
  if (!protocol::hashes_equal(expected, *hash))
    return refuse(fault_code::kBadSignature, "the request signature does not match");

  const Handler *handler = handlers_.find(op->name);
  if (!handler)
    return refuse(fault_code::kNotImplemented, std::string(op->name) + " is not available yet");

  HandlerResult result = (*handler)(Call{*op, args, *device_id, storage_});
  if (auto *fault = std::get_if<Fault>(&result)) {
    record.outcome = fault->code;
    return fault_message(uri, *fault);
  }
  record.outcome = "ok";
  return result_message(uri, std::move(std::get<amf::Value>(result)));
}

} // namespace cvn::service
