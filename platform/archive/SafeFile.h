// Saving that never loses the previous file: the data goes to a temporary
// file in the target's folder, which replaces the target by rename only after
// a complete, flushed write; the folder is synced after the rename. On any
// failure the temporary file is removed; one left by a save that was killed
// is removed by the next save of the same target, with the database journal
// (".<name>.XXXXXX-journal") that a killed database export leaves beside it.
// A name too long for the folder to take those two names whole is cut in
// them, so every name the folder takes can be saved. A target that is a
// link is saved through it: the file it leads to is replaced (in that file's
// folder) and the link stays. A read-only target is not replaced, nor a
// device, a FIFO or a socket, nor a link that leads nowhere. A save that fails removes its temporary file and the
// database journal beside it. Errors (FileFailure: "保存文件失败！") name the
// file and the cause.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "archive/Archive.h"

namespace plat {

class SafeFile {
 public:
  // Creates the temporary file; throws FileFailure when it cannot, or when
  // the target is read-only.
  explicit SafeFile(std::string target);
  ~SafeFile();  // removes the temporary file unless committed
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  ArchiveWriter& Writer() { return *writer_; }
  // The temporary file, for writers that open it by path themselves, and its
  // descriptor, for those that write to it themselves (the name is bytes that
  // need not be UTF-8: a writer that takes names as text opens the descriptor).
  const std::string& TempPath() const { return temp_; }
  int Descriptor() const { return fd_; }
  // Flushes, syncs and renames over the target, then syncs the folder; throws
  // FileFailure on failure (before the rename the temporary file is removed
  // and the target stays as it was).
  void Commit();

 private:
  std::string target_;  // as given, for the messages
  std::string file_;    // the file replaced: the target, or the file its link leads to
  std::string dir_;
  std::string temp_;
  int fd_ = -1;
  std::unique_ptr<ArchiveWriter> writer_;
  bool committed_ = false;
};

// Writes the file through `fill`; throws FileFailure (or what fill throws).
void SaveFileSafely(const std::string& target, const std::function<void(ArchiveWriter&)>& fill);
void WriteFileSafely(const std::string& target, std::string_view bytes);

}  // namespace plat
