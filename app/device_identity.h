// The installation's device identifier and the accepted licence agreement version.
#pragma once

#include <QString>

namespace cvn {
namespace platform {
class SecureStore;
}

inline constexpr char kDeviceIdKey[] = "cvn_device_id";
inline constexpr char kEulaVersionKey[] = "cvn_eula_version";
inline constexpr int kDeviceIdLength = 30;
inline constexpr char kDeviceIdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// 30 characters, each drawn uniformly from the 36 capitals and digits by a CSPRNG.
QString make_device_id();

// The stored identifier, used as stored (no check); a new one is made and stored when
// there is none.
QString settle_device_id(platform::SecureStore &store);

// The stored accepted agreement version; 0 when absent, empty or not a number.
double read_eula_version(platform::SecureStore &store);
// Decimal text of a stored version ("2", " 3 ", "2.5"); 0 for anything else.
double parse_eula_version(const QString &text);

} // namespace cvn
