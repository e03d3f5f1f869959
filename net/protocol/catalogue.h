// The remote operations of the "corvane" service: argument keys and client types.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cvn::protocol {

inline constexpr std::string_view kServiceName = "corvane";
inline constexpr std::string_view kAndroidClient = "cvn-android";
inline constexpr std::string_view kIphoneClient = "cvn-iphone";

struct Operation {
  std::string_view name;              // "login"
  std::vector<std::string_view> keys; // own argument keys, in wire order
  std::string_view client_type;       // kAndroidClient or kIphoneClient
  bool stripped_signature = false;    // save_qa_data signs a stripped text
};

// All 21 operations, in catalogue order.
const std::vector<Operation> &operations();
// nullptr when the name is not an operation of the service.
const Operation *find_operation(std::string_view name);

} // namespace cvn::protocol
