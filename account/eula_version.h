// The licence agreement version the driver accepted, as the device keeps it.
#pragma once

#include <QString>

namespace cvn {
namespace platform {
class SecureStore;
}

inline constexpr char kEulaVersionKey[] = "cvn_eula_version";

// The stored accepted agreement version; 0 when absent, empty or not a number.
double read_eula_version(platform::SecureStore &store);
// Decimal text of a stored version ("2", " 3 ", "2.5"); 0 for anything else.
double parse_eula_version(const QString &text);

} // namespace cvn
