// What sharing the completed form rests on: the access codes an examiner or a motor carrier
// enters on the website's access page, and the last four SSN digits a driver confirms a
// share with. Both are kept only as keyed hashes (share_key.h).
#pragma once

#include "service/share_key.h"
#include "service/storage.h"

#include <optional>
#include <string>
#include <string_view>

namespace cvn::service {

// A code is 8 characters from an alphabet without look-alikes (no 0, O, 1, I or L),
// shown as two groups of four ("K7QM-2XZP"): 31^8, about 8.5e11 codes.
inline constexpr std::string_view kAccessCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kAccessCodeLength = 8;
// How long a code opens the form: time for the driver to hand it over at the clinic or the
// carrier's office. A code opens the form once.
inline constexpr UnixSeconds kAccessCodeSeconds = 60 * 60;

// A new code from libsodium's generator, in its shown form.
std::string new_access_code();
// A code as someone typed it, in its canonical form (capitals, no spaces or hyphens), when
// it can be a code at all.
std::optional<std::string> canonical_access_code(std::string_view typed);
// What the database keeps of a code (its canonical form).
std::string access_code_hash(const ShareKey &key, std::string_view canonical_code);

// Exactly four ASCII digits.
bool is_ssn_last_four(std::string_view text);
// What the database keeps of a user's four digits: keyed, and bound to the user, so equal
// digits of two accounts give different hashes.
std::string ssn_digest(const ShareKey &key, UserId user, std::string_view digits);
// Compares two hashes in time that does not depend on where they differ.
bool same_digest(std::string_view a, std::string_view b);

} // namespace cvn::service
