// The encrypted file store: values survive a restart, stay unreadable at rest, and a store
// that cannot be opened is kept aside rather than overwritten.
#include "platform/desktop/encrypted_file_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>
#include <vector>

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

// Each store that cannot be opened is set aside under a name of its own, and none is ever
// deleted: the second one does not replace the first.
TEST_F(EncryptedStoreTest, EveryStoreThatCannotBeOpenedIsKeptAside) {
  std::vector<QByteArray> sealed;
  for (char fill : {'a', 'b', 'c'}) {
    FixedKey this_key(fill);
    EncryptedFileStore store(path(), this_key);
    EXPECT_FALSE(store.read("cvn_device_id").has_value()) << "sealed under another key";
    ASSERT_TRUE(store.write("cvn_device_id", QByteArray(1, fill)));
    if (!sealed.empty()) {
      QFile aside(store.set_aside_at());
      ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << store.set_aside_at().toStdString();
      EXPECT_EQ(aside.readAll(), sealed.back());
    }
    sealed.push_back(file_bytes());
  }
  const QStringList kept = QDir(dir.path()).entryList({"secure-store.bin.unreadable-*"});
  EXPECT_EQ(kept.size(), 2) << kept.join(' ').toStdString();
}

// A data folder that can't be written (here a file stands where it should be, which
// stops root as well): writes are refused, and the values still read for this run.
TEST_F(EncryptedStoreTest, AFolderThatCannotBeWrittenRefusesWritesAndTheValuesStillRead) {
  QFile blocker(dir.filePath("data"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EncryptedFileStore store(dir.filePath("data/secure-store.bin"), key);
  EXPECT_FALSE(store.write("cvn_device_id", "ID"));
  EXPECT_FALSE(store.write("cvn_eula_version", "2"));
  EXPECT_EQ(store.read("cvn_device_id").value_or(""), "ID") << "kept for this run";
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
