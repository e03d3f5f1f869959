// Helpers shared by the service tests: temporary directories, signed requests, replies.
#pragma once

#include "net/amf/amf_codec.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cvn::service::fixture {

inline constexpr const char *kTestConstant = "test-signing-constant";
inline constexpr const char *kTestDevice = "device-7f3a9c";

// A fresh directory under the system temporary directory, removed with its contents.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::filesystem::path &path() const { return path_; }

private:
  std::filesystem::path path_;
};

// One request message: the catalogue operation, its own arguments, and the trailing
// device_id, app_type and hash. Unset fields are filled in correctly by sign().
struct Call {
  std::string target; // "corvane.get_eula"
  std::vector<amf::Value> args;
  std::string response_uri = "/1";
  std::string device_id = kTestDevice;
  std::optional<std::string> app_type; // default: the operation's client type
  std::optional<std::string> hash;     // default: the correct hash
  std::string constant = kTestConstant;
};

// A correctly signed call of a catalogue operation.
Call call(const std::string &operation, std::vector<amf::Value> args = {});

// The argument array for one call, signed unless `hash` is set.
amf::Message message_of(const Call &c);
std::string packet_of(const std::vector<Call> &calls);
inline std::string packet_of(const Call &c) {
  return packet_of(std::vector<Call>{c});
}

// Decodes a reply packet, failing the current test when it does not decode.
amf::Packet decode_reply(const std::vector<std::uint8_t> &bytes);
amf::Packet decode_reply(const std::string &bytes);

// The faultCode of an onStatus body, or "" for anything else.
std::string fault_code(const amf::Message &m);

// A text member of an object, or "" when absent or not text.
std::string text_member(const amf::Value &v, const std::string &name);

// Runs scripts/make-dev-certs.sh into `dir`; returns false when it fails.
bool make_certificates(const std::filesystem::path &dir);

} // namespace cvn::service::fixture
