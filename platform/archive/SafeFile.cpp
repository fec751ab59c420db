#include "archive/SafeFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

SafeFile::SafeFile(std::string target) : target_(std::move(target)) {
  auto slash = target_.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : target_.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  temp_ = dir + "/." + name + ".XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) throw ArchiveError("cannot create a file in " + dir);
  // Keep the permissions of an existing target; new files get the usual 0644 less the umask.
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    ::fchmod(fd_, st.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  writer_ = std::make_unique<ArchiveWriter>(fd_);
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void SafeFile::Commit() {
  writer_->Flush();
  if (::fsync(fd_) != 0) throw ArchiveError("cannot write " + target_);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw ArchiveError("cannot write " + target_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) throw ArchiveError("cannot replace " + target_);
  committed_ = true;
}

void SaveFileSafely(const std::string& target, const std::function<void(ArchiveWriter&)>& fill) {
  SafeFile file(target);
  fill(file.Writer());
  file.Commit();
}

void WriteFileSafely(const std::string& target, std::string_view bytes) {
  SaveFileSafely(target, [&](ArchiveWriter& w) { w.Write(bytes.data(), bytes.size()); });
}

}  // namespace plat
