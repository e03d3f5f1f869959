// Reading the fields of a service's reply the way the replies are written: numbers as whole
// numbers, fractions or digits in a text; texts or numbers where a text is shown.
#pragma once

#include "net/amf/amf_value.h"

#include <QString>
#include <optional>

namespace cvn {

// A reply that says "nothing": undefined, null, false, the number 0 or an empty text.
bool is_empty_reply(const amf::Value &reply);
// A finite number: an integer, a double, or a text holding a decimal number; none for
// anything else.
std::optional<double> number_in(const amf::Value *value);
// What a text field shows of a value: a text as it is, a number in its shortest decimal
// form; empty for anything else (and for an absent field).
QString text_in(const amf::Value *value);
// A number in its shortest decimal form ("41.8781", "-87.6298", "12").
QString shortest_text(double d);

} // namespace cvn
