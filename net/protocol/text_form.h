// Appenders behind the text forms in signing.h; internal to cvn_protocol.
#pragma once

#include "net/amf/amf_value.h"

#include <string>
#include <string_view>

namespace cvn::protocol::detail {

void append_number(std::string &out, double d);
void append_json_string(std::string &out, std::string_view utf8);
void append_json_value(std::string &out, const amf::Value &v);
void append_value_text(std::string &out, const amf::Value &v);

} // namespace cvn::protocol::detail
