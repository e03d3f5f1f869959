// Keys the service makes for itself (the store's signing key, the share key) are written once
// into the data directory, readable by their owner only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace cvn::service {

// Puts `bytes` in place at `file`: written whole and synced under a name of this process's
// own (mode 0600), then linked into place, so a process starting beside this one finds either
// no file or the finished one, and of two that race only one wins. False when `file` was
// there first (these bytes are then dropped). Throws std::runtime_error, naming the file but
// no byte, when it cannot write.
bool place_secret_file(const std::filesystem::path &file, std::span<const std::uint8_t> bytes);

} // namespace cvn::service
