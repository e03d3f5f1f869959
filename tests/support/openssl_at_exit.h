// OpenSSL frees its state in an exit handler of its own, which can run before Qt's network
// threads have ended; a thread that ends after it leaves its error queue behind, which the
// leak checker then reports as ours. Test mains start OpenSSL without that handler, so every
// thread frees its own state as it ends and what stays is reachable until the process is
// gone.
#pragma once

#include <openssl/crypto.h>

namespace cvn::testing {

inline void start_openssl_without_exit_handler() {
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace cvn::testing
