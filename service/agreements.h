// Publishing new versions of the licence agreement.
#pragma once

#include "service/storage.h"

#include <filesystem>
#include <optional>
#include <string>

namespace cvn::service {

// Checks and stores an agreement text and returns its version. A leading UTF-8 byte
// order mark is dropped; the text must be UTF-8, not blank and at most 1 MiB.
// Throws StorageError for a text or version the storage refuses.
int publish_agreement_text(Storage &storage, std::string text, std::optional<int> version);

// Reads the text from a file, then as publish_agreement_text.
int publish_agreement_file(Storage &storage, const std::filesystem::path &file,
                           std::optional<int> version);

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF), which the app's AMF decoder insists on.
bool is_valid_utf8(std::string_view text);

} // namespace cvn::service
