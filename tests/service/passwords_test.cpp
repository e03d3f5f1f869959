// The service's password rules and Argon2id hashing.
#include "service/passwords.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace cvn::service {
namespace {

TEST(PasswordRules, EachRuleIsNeeded) {
  struct Case {
    const char *password;
    bool ok;
  };
  // Length counts UTF-16 code units, so an emoji counts as two: 4 + 3 * 2 = 10. The accented
  // literals are split because a hex escape would swallow the c, d, e and f after it.
  const Case cases[] = {
      {"Abcdefgh1!", true},  // exactly 10
      {"Abcdefg1!", false},  // 9
      {"abcdefgh1!", false}, // no capital
      {"ABCDEFGH1!", false}, // no small letter
      {"Abcdefghi!", false}, // no digit
      {"Abcdefghi1", false}, // no special
      {"Abcdefgh1?", false}, // '?' is not one of the eight
      {"Abcdefgh1*", true},  // '*' is
      {"", false},           //
      {"\xC3\x89\xC3\xA9"
       "cdefg1!",
       false},                                                        // 9 code units in 11 bytes
      {"Ab1!\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true}, // 3 pairs: 10 units
      {"\xC3\x89\xC3\xA9"
       "cdefgh1!",
       false}, // 10 units, but \u00c9 is no capital A-Z
  };
  for (const Case &c : cases)
    EXPECT_EQ(meets_password_rules(c.password), c.ok) << c.password;
}

TEST(PasswordHasher, HashesWithFreshSaltAndVerifies) {
  const PasswordHasher hasher(PasswordCost::weak_for_tests());
  const std::string a = hasher.hash("Correct1!horse");
  const std::string b = hasher.hash("Correct1!horse");
  EXPECT_TRUE(a.starts_with("$argon2id$")) << "not Argon2id";
  EXPECT_NE(a, b) << "no fresh salt";
  EXPECT_EQ(a.find("Correct1!horse"), std::string::npos);
  // Both verify though they differ, because an encoded Argon2id hash carries its own salt and
  // cost.
  EXPECT_TRUE(hasher.verify(a, "Correct1!horse"));
  EXPECT_TRUE(hasher.verify(b, "Correct1!horse"));
  EXPECT_FALSE(hasher.verify(a, "Correct1!hors"));
  EXPECT_FALSE(hasher.verify(a, ""));
  // A malformed stored hash has to give false; an exception would fail the test.
  EXPECT_FALSE(hasher.verify("", "Correct1!horse"));
  EXPECT_FALSE(hasher.verify("$argon2id$garbage", "Correct1!horse"));
}

TEST(PasswordHasher, TheDefaultCostIsTheMinimumAndLowerIsRefused) {
  const PasswordHasher hasher;
  const std::string h = hasher.hash("Correct1!horse");
  EXPECT_NE(h.find("m=19456,t=2,p=1"), std::string::npos) << h.substr(0, 40);
  EXPECT_TRUE(hasher.verify(h, "Correct1!horse"));

  // Each cost lowers one field and leaves the rest at the default, so either limit is tested
  // alone: 1 pass against 2, 19455 KiB against 19456.
  PasswordCost fewer_passes;
  fewer_passes.ops = 1;
  PasswordCost less_memory;
  less_memory.memory_bytes = (19u << 20) - 1024;
  // Braces matter: with parentheses the statement would declare a default hasher named
  // fewer_passes and throw nothing.
  EXPECT_THROW(PasswordHasher{fewer_passes}, std::invalid_argument);
  EXPECT_THROW(PasswordHasher{less_memory}, std::invalid_argument);
  // Below the minimum, yet the test above builds a hasher from it, so the constructor has to let
  // this one cost through.
  EXPECT_FALSE(meets_minimum(PasswordCost::weak_for_tests()));
}

} // namespace
} // namespace cvn::service
