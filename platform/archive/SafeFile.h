// Saving that never loses the previous file: the data goes to a temporary
// file in the target's folder, which replaces the target by rename only after
// a complete, flushed write; the folder is synced after the rename. On any
// failure the temporary file is removed; one left by a save that was killed
// is removed by the next save of the same target, with the database journal
// (".<name>.XXXXXX-journal") that a killed database export leaves beside it.
// A name too long for the folder to take those two names whole is cut in
// them, so every name the folder takes can be saved. A read-only target is
// not replaced. Errors (FileFailure: "保存文件失败！") name the file and the cause.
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
  // The temporary file, for writers that open it by path themselves.
  const std::string& TempPath() const { return temp_; }
  // Flushes, syncs and renames over the target, then syncs the folder; throws
  // FileFailure on failure (before the rename the temporary file is removed
  // and the target stays as it was).
  void Commit();

 private:
  std::string target_;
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
