#include "fs/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {
void Tell(std::string* why, std::string text, InputFault* fault, InputFault kind) {
  if (why) *why = std::move(text);
  if (fault) *fault = kind;
}
}  // namespace

std::string TooLargeText(const std::string& path, std::uint64_t maxBytes) {
  return "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
}

int OpenRegularFile(const std::string& path, int access, std::uint64_t* size, std::string* why, InputFault* fault) {
  if (fault) *fault = InputFault::None;
  // O_NONBLOCK: opening a FIFO or a device returns at once instead of waiting
  // for a writer or a carrier; O_NOCTTY: a terminal never becomes ours.
  const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int cause = errno;
    Tell(why, "cannot open " + path + ": " + std::strerror(cause), fault,
         cause == ENOENT ? InputFault::Missing : InputFault::Open);
    errno = cause;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    Tell(why, "cannot open " + path + ": " + std::strerror(errno), fault, InputFault::Open);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    Tell(why, "cannot open " + path + ": not a regular file", fault, InputFault::NotRegular);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  // Reads of a regular file never wait; the flag goes back to what readers expect.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

int OpenInputFile(const std::string& path, std::uint64_t* size, std::string* why, InputFault* fault) {
  return OpenRegularFile(path, O_RDONLY, size, why, fault);
}

bool ReadInputFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes, std::string* why,
                   InputFault* fault) {
  bytes.clear();
  std::uint64_t size = 0;
  const int fd = OpenInputFile(path, &size, why, fault);
  if (fd < 0) return false;
  if (size > maxBytes) {
    ::close(fd);
    Tell(why, TooLargeText(path, maxBytes), fault, InputFault::TooLarge);
    return false;
  }
  // The size is what fstat said; a file that grows meanwhile is read as far
  // as that, one that shrinks is read as far as it goes.
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Tell(why, "cannot read " + path + ": " + std::strerror(errno), fault, InputFault::Read);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return true;
}

}  // namespace plat
