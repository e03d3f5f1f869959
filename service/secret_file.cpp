/*
 * Creates a file at most once and with its full contents, by preparing a temporary file and giving
 * it the final name through a hard link.
 */
#include "service/secret_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace cvn::service {

bool place_secret_file(const std::filesystem::path &file, std::span<const std::uint8_t> bytes) {
  const std::filesystem::path tmp =
      file.string() + ".tmp." + std::to_string(static_cast<long>(::getpid()));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("cannot write " + tmp.string() + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // fsync comes before the link, so the final name does not appear until the bytes are synced.
  const bool written = done == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(tmp.c_str());
    throw std::runtime_error("cannot write " + tmp.string());
  }
  // link() fails with EEXIST where rename() would replace the file already there.
  const bool linked = ::link(tmp.c_str(), file.c_str()) == 0;
  // Saved now, as unlink() may change errno.
  const int link_error = errno;
  ::unlink(tmp.c_str());
  if (!linked && link_error != EEXIST)
    throw std::runtime_error("cannot make " + file.string() + ": " + std::strerror(link_error));
  return linked;
}

} // namespace cvn::service
