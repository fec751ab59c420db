#include "archive/SafeFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// A save that cannot be done: the save message, and the cause naming the file.
FileFailure SaveFailure(const std::string& cause) { return FileFailure(kSaveFailedMessage, {}, cause); }

std::string Cause() { return std::strerror(errno); }

// The journal a database engine keeps beside a temporary file it writes
// (the database export writes its temporary file so).
constexpr char kJournalSuffix[] = "-journal";

// The part of a target's name that its temporary files carry: the whole name
// while ".<name>.XXXXXX-journal" fits the folder's limit on names, otherwise
// its first bytes that leave room for that (cut before a UTF-8 character,
// never inside one). So every name the folder takes can be saved, by the
// database export too, whose engine keeps a journal beside its file.
std::string TemporaryStem(const std::string& dir, const std::string& name) {
  long most = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  const std::size_t added = 2 + 6 + std::strlen(kJournalSuffix);  // the two dots, XXXXXX and the journal's suffix
  const std::size_t room = static_cast<std::size_t>(most) > added ? static_cast<std::size_t>(most) - added : 1;
  if (name.size() <= room) return name;
  std::size_t cut = room;
  while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// The temporary files of a target are ".<stem>.XXXXXX", the last six
// characters letters and digits (what mkostemp puts there); `journal` tells
// whether the entry is such a file's journal ".<stem>.XXXXXX-journal".
bool IsTemporaryOf(const char* entry, const std::string& prefix, bool* journal) {
  if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return false;
  const char* tail = entry + prefix.size();
  const std::size_t length = std::strlen(tail);
  *journal = length == 6 + std::strlen(kJournalSuffix) && std::strcmp(tail + 6, kJournalSuffix) == 0;
  if (length != 6 && !*journal) return false;
  for (const char* c = tail; c != tail + 6; ++c)
    if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) return false;
  return true;
}

// Whether the regular file `name` of the folder exists and a save holds its lock.
bool HeldBySave(int dirFd, const char* name) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

// A save holds a lock on its temporary file while it writes; a temporary file
// that nobody holds was left by a save that died (killed, power cut) and is
// removed, and so is the journal of a temporary file that is gone or that
// nobody holds. Whatever cannot be examined is left alone.
void RemoveStaleTemporaries(const std::string& dir, const std::string& stem) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = "." + stem + ".";
  while (const dirent* e = ::readdir(d)) {
    bool journal = false;
    if (!IsTemporaryOf(e->d_name, prefix, &journal)) continue;
    const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (stale && journal) {
      const std::string temporary(e->d_name, prefix.size() + 6);
      stale = !HeldBySave(::dirfd(d), temporary.c_str());
    } else if (stale) {
      stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    if (stale) ::unlinkat(::dirfd(d), e->d_name, 0);
    ::close(fd);
  }
  ::closedir(d);
}

// Makes the rename durable: the new name is in the folder's own data.
void SyncFolder(const std::string& dir, const std::string& target) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw SaveFailure("cannot sync the folder of " + target + ": " + Cause());
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: the file system has no folder sync
  const std::string cause = synced ? std::string() : Cause();
  ::close(fd);
  if (!synced) throw SaveFailure("cannot sync the folder of " + target + ": " + cause);
}

}  // namespace

SafeFile::SafeFile(std::string target) : target_(std::move(target)), file_(target_) {
  // A link is saved through: the file it leads to is replaced, the link stays.
  struct stat st {};
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(target_.c_str(), nullptr);
    if (!real) throw SaveFailure("cannot replace " + target_ + ": the file its link leads to: " + Cause());
    file_ = real;
    std::free(real);
  }
  auto slash = file_.find_last_of('/');
  dir_ = slash == std::string::npos ? "." : file_.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? file_ : file_.substr(slash + 1);
  // Never a device, a FIFO or a socket (a folder refuses the rename), nor a
  // file that the user made read-only.
  const bool exists = ::stat(file_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    throw SaveFailure("cannot replace " + target_ + ": not a regular file");
  if (exists && S_ISREG(st.st_mode)) {
    if ((st.st_mode & 0222) == 0) throw SaveFailure("cannot replace " + target_ + ": the file is read-only");
    if (::access(file_.c_str(), W_OK) != 0) throw SaveFailure("cannot replace " + target_ + ": " + Cause());
  }
  const std::string stem = TemporaryStem(dir_, name);
  RemoveStaleTemporaries(dir_, stem);
  temp_ = dir_ + "/." + stem + ".XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) throw SaveFailure("cannot create a file in " + dir_ + ": " + Cause());
  ::flock(fd_, LOCK_EX | LOCK_NB);  // marks the file as in use until it is closed
  // Keep the permissions of an existing target; new files get the usual 0644 less the umask.
  if (exists && S_ISREG(st.st_mode)) {
    ::fchmod(fd_, st.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  writer_ = std::make_unique<ArchiveWriter>(fd_, target_);
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) {
    ::unlink(temp_.c_str());
    ::unlink((temp_ + kJournalSuffix).c_str());  // what a database engine left beside it
  }
}

void SafeFile::Commit() {
  writer_->Flush();
  if (::fsync(fd_) != 0) throw SaveFailure("cannot write " + target_ + ": " + Cause());
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw SaveFailure("cannot write " + target_ + ": " + Cause());
  if (::rename(temp_.c_str(), file_.c_str()) != 0) throw SaveFailure("cannot replace " + target_ + ": " + Cause());
  committed_ = true;
  SyncFolder(dir_, target_);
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
