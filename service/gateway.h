// The AMF remoting gateway: verifies signed calls and turns request packets into replies.
#pragma once

#include "service/handlers.h"
#include "service/storage.h"

#include "net/amf/amf_codec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cvn::service {

inline constexpr std::size_t kDefaultMaxBodyBytes = 4u << 20;
inline constexpr std::string_view kDefaultSigningConstant = "cvn-local-dev";

// Gateway settings; the signing constant is shared with the app.
struct GatewayConfig {
  std::string signing_constant{kDefaultSigningConstant};
  std::size_t max_body_bytes = kDefaultMaxBodyBytes;
};

// What happened to one message, for the request log. Holds no argument value,
// device id, hash or any other client-supplied text.
struct CallRecord {
  std::string operation; // catalogue name, or "-" when the target named none
  std::string outcome;   // "ok" or the faultCode
  std::string note;      // server-side reason of a server_error, for the log only
};

// Reply bytes for one request packet, plus a record of each message.
struct GatewayReply {
  std::vector<std::uint8_t> bytes;
  std::vector<CallRecord> calls;
};

// Stateless apart from its settings; handle() may run on many threads at once.
class Gateway {
public:
  Gateway(Storage &storage, HandlerTable handlers, GatewayConfig config);

  // Never throws for anything the client sent: every failure becomes a fault reply.
  GatewayReply handle(const std::uint8_t *data, std::size_t size) const;
  GatewayReply handle(const std::string &body) const {
    return handle(reinterpret_cast<const std::uint8_t *>(body.data()), body.size());
  }

  const GatewayConfig &config() const { return config_; }

private:
  amf::Message handle_message(const amf::Message &request, CallRecord &record) const;

  Storage &storage_;
  HandlerTable handlers_;
  GatewayConfig config_;
  amf::Limits limits_;
};

} // namespace cvn::service
