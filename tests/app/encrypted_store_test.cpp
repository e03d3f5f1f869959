// The encrypted file store: values survive a restart, stay unreadable at rest, and a store
// that cannot be opened is kept aside rather than overwritten.
#include "platform/desktop/encrypted_file_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

using cvn::platform::EncryptedFileStore;
using cvn::platform::StoreKeySource;

namespace {

class FixedKey : public StoreKeySource {
public:
  explicit FixedKey(char fill) : key_(32, fill) {}
  QByteArray key() override { return key_; }

private:
  QByteArray key_;
};

class EncryptedStoreTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }
  QString path() const { return dir.filePath("secure-store.bin"); }
  QByteArray file_bytes() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  FixedKey key{'k'};
};

TEST_F(EncryptedStoreTest, ValuesSurviveARestartAndAreNotStoredInTheClear) {
  {
    EncryptedFileStore store(path(), key);
    EXPECT_FALSE(store.read("cvn_device_id").has_value());
    ASSERT_TRUE(store.write("cvn_device_id", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"));
    ASSERT_TRUE(store.write("cvn_eula_version", "2"));
  }
  EXPECT_FALSE(file_bytes().contains("ABCDEFGHIJ"));
  EXPECT_EQ(QFile(path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  EncryptedFileStore again(path(), key);
  EXPECT_EQ(again.read("cvn_device_id").value(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  EXPECT_EQ(again.read("cvn_eula_version").value(), "2");
}

TEST_F(EncryptedStoreTest, AStoreThatCannotBeOpenedReadsEmptyAndIsKeptAside) {
  {
    EncryptedFileStore store(path(), key);
    ASSERT_TRUE(store.write("cvn_device_id", "OLD"));
  }
  const QByteArray sealed = file_bytes();
  FixedKey other('o');
  EncryptedFileStore wrong_key(path(), other);
  EXPECT_FALSE(wrong_key.read("cvn_device_id").has_value());
  ASSERT_TRUE(wrong_key.write("cvn_device_id", "NEW"));
  QFile aside(path() + ".unreadable");
  ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
  EXPECT_EQ(aside.readAll(), sealed);
}

TEST_F(EncryptedStoreTest, TamperedAndTruncatedFilesReadAsEmpty) {
  {
    EncryptedFileStore store(path(), key);
    ASSERT_TRUE(store.write("k", "value"));
  }
  const QByteArray sealed = file_bytes();
  QByteArray flipped = sealed;
  flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 0x55);
  for (const QByteArray &bad : {flipped, sealed.left(20), QByteArray(), QByteArray("garbage")}) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bad);
    f.close();
    EncryptedFileStore store(path(), key);
    EXPECT_FALSE(store.read("k").has_value());
  }
}

} // namespace
