// Store keys from the desktop keyring, or from a private key file where none runs.
#pragma once

#include "encrypted_file_store.h"

namespace cvn::platform {

// Uses a key file once one exists (it was made when no keyring answered); otherwise the
// keyring, creating the key there; falls back to a new key file when the keyring fails.
class DesktopKeySource final : public StoreKeySource {
public:
  // `key_file` should sit outside the data directory, readable by the owner only.
  DesktopKeySource(QString service_name, QString key_file);
  QByteArray key() override;

private:
  QByteArray from_key_file(bool create);
  bool set_aside_key_file();
  QByteArray from_keyring();

  QString service_;
  QString key_file_;
  QByteArray key_;
};

} // namespace cvn::platform
