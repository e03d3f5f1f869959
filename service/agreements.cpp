/*
 * Checks a licence text and stores it as a published version. The file variant only reads the
 * bytes and hands them to the text variant, so both ways in meet the same checks. Those all run
 * before the transaction opens, and a refused text therefore changes nothing in the storage.
 */
#include "service/agreements.h"

#include <fstream>
#include <sstream>

namespace cvn::service {
namespace {

constexpr std::size_t kMaxAgreementBytes = 1u << 20;

} // namespace

// The lead byte gives the count of following bytes and the smallest value that needs that length.
// For E2 82 AC, n is 2 and cp grows from 0x2 through 0x82 to 0x20AC, which is above the minimum
// 0x800.
bool is_valid_utf8(std::string_view text) {
  const auto *p = reinterpret_cast<const unsigned char *>(text.data());
  const auto *end = p + text.size();
  while (p < end) {
    const unsigned c = *p;
    std::size_t n;
    unsigned cp, min;
    if (c < 0x80) {
      ++p;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // end - p includes the lead byte, so n + 1 bytes must remain.
    if (static_cast<std::size_t>(end - p) <= n) return false;
    for (std::size_t i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += n + 1;
  }
  return true;
}

int publish_agreement_text(Storage &storage, std::string text, std::optional<int> version) {
  // Dropped first, so the mark counts neither towards the size nor as text in an otherwise blank
  // file.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (text.size() > kMaxAgreementBytes) throw StorageError("the agreement is larger than 1 MiB");
  if (!is_valid_utf8(text)) throw StorageError("the agreement is not UTF-8 text");
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    throw StorageError("the agreement is empty");
  if (version && *version <= 0) throw StorageError("an agreement version must be above 0");
  return storage.transaction(
      [&](UnitOfWork &uow) { return uow.reference().publish_agreement(text, version); });
}

int publish_agreement_file(Storage &storage, const std::filesystem::path &file,
                           std::optional<int> version) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw StorageError("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file is not a read error here; it goes on and is refused as an empty agreement.
  if (in.bad()) throw StorageError("cannot read " + file.string());
  return publish_agreement_text(storage, std::move(text).str(), version);
}

} // namespace cvn::service
