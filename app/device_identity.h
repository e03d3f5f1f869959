// The installation's device identifier, made once and kept in the encrypted store.
#pragma once

#include <QString>

namespace cvn {
namespace platform {
class SecureStore;
}

inline constexpr char kDeviceIdKey[] = "cvn_device_id";
inline constexpr int kDeviceIdLength = 30;
inline constexpr char kDeviceIdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// 30 characters, each drawn uniformly from the 36 capitals and digits by a CSPRNG.
QString make_device_id();

// The stored identifier, used as stored (no check); a new one is made and stored when
// there is none. `kept` tells whether the identifier will be there next time.
QString settle_device_id(platform::SecureStore &store, bool *kept = nullptr);

} // namespace cvn
