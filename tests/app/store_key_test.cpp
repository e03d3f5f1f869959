// The store's key file: a damaged or unreadable one is set aside and replaced by a key that
// is written before it is used, so the key made on that start stays from then on.
#include "platform/desktop/store_key_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

using cvn::platform::DesktopKeySource;

namespace {

QByteArray key_of(const QString &file) {
  DesktopKeySource keys(QStringLiteral("corvane-test-no-such-keyring"), file);
  return keys.key();
}

TEST(StoreKeyTest, AnUnusableKeyFileIsKeptAsideAndTheNewKeyStays) {
  ASSERT_GE(sodium_init(), 0);
  QTemporaryDir dir;
  const QString file = dir.filePath("keys/store.key");
  ASSERT_TRUE(QDir().mkpath(dir.filePath("keys")));
  const struct {
    const char *what;
    QByteArray content;
  } cases[] = {{"truncated", QByteArray(31, 'k')},
               {"too long", QByteArray(40, 'k')},
               {"empty", QByteArray()}};
  int kept = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.content);
    f.close();
    const QByteArray made = key_of(file);
    ASSERT_EQ(made.size(), 32);
    EXPECT_EQ(key_of(file), made) << "the next start reads the same key";
    ++kept;
    EXPECT_EQ(QDir(dir.filePath("keys")).entryList({"store.key.unusable-*"}).size(), kept)
        << "every unusable key file is kept";
  }
}

} // namespace
