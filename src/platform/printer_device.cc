#include "platform/printer_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace tw::platform {

namespace {

[[noreturn]] void Fail(int err, const std::string& path) {
  throw RunError(DosErrorFromErrno(err, true), path + ": " + std::strerror(err));
}

// Opened without waiting: a device that is not there fails at once, and a FIFO nobody reads
// gives ENXIO instead of holding the program until a reader comes.
int OpenToAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                0666);
}

}  // namespace

bool DevicePrinter::Ready() {
  int fd = OpenToAppend(path_);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void DevicePrinter::Print(const PrintJob& job) {
  const std::string_view text = job.raw;
  int fd = OpenToAppend(path_);
  if (fd < 0) Fail(errno, path_);
  // The writes wait for a slow printer rather than fail with EAGAIN.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t r = ::write(fd, text.data() + done, text.size() - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      Fail(err, path_);
    }
    done += static_cast<size_t>(r);
  }
  if (::close(fd) != 0 && errno != EINTR) Fail(errno, path_);
}

}  // namespace tw::platform
