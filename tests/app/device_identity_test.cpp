// The device identifier and the accepted agreement version in the encrypted store.
#include "account/eula_version.h"
#include "app/device_identity.h"
#include "platform/fake/memory_secure_store.h"

#include <QRegularExpression>
#include <array>
#include <gtest/gtest.h>

namespace {

// Checks how the device identifier is generated, stored and reused, and how the agreement version
// is read, all against an in-memory store. Generation is tested first for shape and then for an
// even spread of characters. The identifier is then settled on stores that are fresh, already
// filled or refusing writes. Each test that needs a store builds its own, so no entry passes from
// one test to the next.
TEST(DeviceIdentityTest, ANewIdentifierIsThirtyCapitalsOrDigits) {
  const QRegularExpression shape("^[A-Z0-9]{30}$");
  for (int i = 0; i < 50; ++i)
    EXPECT_TRUE(shape.match(cvn::make_device_id()).hasMatch());
}

TEST(DeviceIdentityTest, EveryCharacterIsAboutEquallyLikely) {
  std::array<int, 36> counts{};
  const QString alphabet = QString::fromLatin1(cvn::kDeviceIdAlphabet);
  constexpr int kIds = 4000; // 120000 characters, about 3333 of each
  for (int i = 0; i < kIds; ++i)
    for (QChar c : cvn::make_device_id())
      ++counts[static_cast<std::size_t>(alphabet.indexOf(c))];
  const double expected = kIds * 30.0 / 36.0;
  // Pearson's chi-squared over the 36 counts: a character seen 3400 times against the expected
  // 3333.3 adds about 1.33 to the sum.
  double chi2 = 0;
  for (int n : counts)
    chi2 += (n - expected) * (n - expected) / expected;
  // 35 degrees of freedom: above 75 happens by chance less than once in 10^4 runs.
  EXPECT_LT(chi2, 75.0);
  // Index 35 is the alphabet's last place, the one an off-by-one in the random range would miss.
  EXPECT_GT(counts[35], 0) << "the digit 9 occurs";
}

TEST(DeviceIdentityTest, TheFirstRunStoresTheIdentifierAndLaterRunsReuseIt) {
  cvn::platform::MemorySecureStore store;
  const QString first = cvn::settle_device_id(store);
  EXPECT_EQ(store.entries.value("cvn_device_id"), first.toUtf8());
  EXPECT_EQ(cvn::settle_device_id(store), first);
}

TEST(DeviceIdentityTest, AStoredIdentifierIsUsedUncheckedEvenWhenEmpty) {
  cvn::platform::MemorySecureStore store;
  store.entries["cvn_device_id"] = QByteArray();
  // An entry that is present but empty counts as stored, so no new identifier replaces it.
  EXPECT_EQ(cvn::settle_device_id(store), "");
  store.entries["cvn_device_id"] = QString::fromUtf8("short-é").toUtf8();
  EXPECT_EQ(cvn::settle_device_id(store), QString::fromUtf8("short-é"));
}

TEST(DeviceIdentityTest, AFailedWriteStillGivesAnIdentifierForThisRun) {
  cvn::platform::MemorySecureStore store;
  store.fail_writes = true;
  EXPECT_EQ(cvn::settle_device_id(store).size(), 30);
}

TEST(DeviceIdentityTest, StoredAgreementVersions) {
  // Blanks around a number are ignored, but a trailing letter turns the whole text into 0.
  const std::pair<const char *, double> cases[] = {
      {"2", 2}, {" 3 ", 3}, {"2.5", 2.5}, {"", 0}, {"   ", 0}, {"abc", 0}, {"4x", 0}, {"nan", 0},
  };
  for (const auto &[text, version] : cases)
    EXPECT_EQ(cvn::parse_eula_version(QString::fromLatin1(text)), version) << text;
  cvn::platform::MemorySecureStore store;
  EXPECT_EQ(cvn::read_eula_version(store), 0) << "absent";
  store.entries["cvn_eula_version"] = "7";
  EXPECT_EQ(cvn::read_eula_version(store), 7);
}

} // namespace
