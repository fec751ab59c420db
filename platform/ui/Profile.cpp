/*
 * Keeps program settings in an INI file through QSettings, with the recent-file list on top. The
 * Profile constructor chooses the mode: with settings_ set, values go to the file; without it,
 * they live in memory_ for this run and problem_ holds the reason. RecentFileList works on its own
 * entries and rewrites its keys after each change, so Load must come before the first Add or
 * Remove, or the stored list is lost.
 */
#include "ui/Profile.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

#include "fs/InputFile.h"
#include "fs/Paths.h"
#include "notify/UserError.h"
#include "ui/QtText.h"

namespace plat {
namespace {
QString KeyOf(const std::string& section, const std::string& key) { return Qs(section) + "/" + Qs(key); }
std::string MemoryKey(const std::string& section, const std::string& key) { return section + "/" + key; }
Profile* g_profile = nullptr;

// Empty when the profile at `path` can be read (or is not there yet, the
// first start); otherwise why not. The check opens the file without waiting,
// so that QSettings, which opens it itself, never meets a FIFO or a device.
std::string WhyNotReadable(const std::string& path) {
  std::uint64_t size = 0;
  std::string why;
  InputFault fault = InputFault::None;
  const int fd = OpenInputFile(path, &size, &why, &fault);
  // A missing file gives an empty reason, so the constructor goes on to create the QSettings as
  // usual.
  if (fd < 0) return fault == InputFault::Missing ? std::string() : why;
  ::close(fd);
  return size > kProfileMaxBytes ? TooLargeText(path, kProfileMaxBytes) : std::string();
}

const char kProfileNotRead[] = "无法读取配置文件，程序使用默认设置，本次运行中的设置不会保存。";
}  // namespace

// SUITE_PROFILE_DIR is used as it stands, without the suite's subfolder. Otherwise the folder lies
// under the user's configuration location, or under .config in the home folder when Qt names none.
std::string Profile::Folder() {
  QByteArray env = qgetenv("SUITE_PROFILE_DIR");
  if (!env.isEmpty()) return env.toStdString();
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return (base + "/ReboundSuite").toStdString();
}

Profile::Profile(const std::string& program) {
  const std::string folder = Folder();
  QDir().mkpath(Qs(folder));
  path_ = JoinPath(folder, program + ".ini");
  if (const std::string why = WhyNotReadable(path_); !why.empty()) {
    problem_ = FailureText(kProfileNotRead, path_, why);
    // settings_ stays null, so the file that could not be read is not written over either.
    return;
  }
  settings_ = std::make_unique<QSettings>(Qs(path_), QSettings::IniFormat);
}

Profile::~Profile() {
  if (settings_) settings_->sync();
}

std::string Profile::GetString(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
  if (!settings_) {
    auto it = memory_.find(MemoryKey(section, key));
    return it == memory_.end() ? fallback : it->second;
  }
  QVariant v = settings_->value(KeyOf(section, key));
  // Only an absent key gives the fallback; a key stored with an empty text gives that empty text.
  if (!v.isValid()) return fallback;
  return v.toString().toStdString();
}

bool Profile::WriteString(const std::string& section, const std::string& key, const std::string& value,
                          bool flush) {
  if (!settings_) {
    memory_[MemoryKey(section, key)] = value;
    return false;  // kept for this run, not written
  }
  settings_->setValue(KeyOf(section, key), Qs(value));
  if (flush) settings_->sync();
  // Without a flush this cannot yet tell of a failure to write the file, which shows only at a
  // later sync.
  return settings_->status() == QSettings::NoError;
}

int Profile::GetInt(const std::string& section, const std::string& key, int fallback) const {
  bool ok = false;
  // Blanks around the number are dropped, so " 12 " reads as 12. Missing text, "12px" or a number
  // beyond int leaves ok false and gives the fallback.
  const int n = Qs(GetString(section, key)).trimmed().toInt(&ok);
  return ok ? n : fallback;
}

bool Profile::WriteInt(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool Profile::Contains(const std::string& section, const std::string& key) const {
  if (!settings_) return memory_.count(MemoryKey(section, key)) != 0;
  return settings_->contains(KeyOf(section, key));
}

void Profile::Remove(const std::string& section, const std::string& key, bool flush) {
  if (!settings_) {
    memory_.erase(MemoryKey(section, key));
    return;
  }
  settings_->remove(KeyOf(section, key));
  if (flush) settings_->sync();
}

void Profile::Flush() {
  if (settings_) settings_->sync();
}

std::string Profile::FilePath() const { return path_; }

Profile* CurrentProfile() { return g_profile; }
// Only the pointer is kept: the profile must outlive its use through CurrentProfile, or be
// replaced here first.
void SetCurrentProfile(Profile* profile) { g_profile = profile; }

namespace {
const char kMruSection[] = "Recent File List";
}

RecentFileList::RecentFileList(Profile& profile, int size) : profile_(profile), size_(size) {}

void RecentFileList::Add(const std::string& given) {
  if (given.empty()) return;
  // Entries are opened later from any folder: they are kept from the root.
  const std::string path = AbsolutePath(given);
  // A path already listed moves to the front: adding C to A, B, C gives C, A, B. The loop must
  // stop after the erase, which invalidates the iterator.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (*it == path) {
      entries_.erase(it);
      break;
    }
  entries_.insert(entries_.begin(), path);
  if (static_cast<int>(entries_.size()) > size_) entries_.resize(size_);
  Save();
}

void RecentFileList::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  entries_.erase(entries_.begin() + index);
  Save();
}

// Missing or empty keys are skipped and later ones move up: with only File1 and File3 stored, they
// become entries 0 and 1.
void RecentFileList::Load() {
  entries_.clear();
  for (int i = 1; i <= size_; ++i) {
    std::string p = profile_.GetString(kMruSection, "File" + std::to_string(i));
    if (!p.empty()) entries_.push_back(p);
  }
}

// Entry i - 1 goes under "File" + i, and keys past the end of the list are removed so that old
// paths do not return at the next Load. With 2 entries and size_ 4, File3 and File4 go. The keys
// are written unflushed and synced once at the end.
void RecentFileList::Save() {
  for (int i = 1; i <= size_; ++i) {
    const std::string key = "File" + std::to_string(i);
    if (i <= static_cast<int>(entries_.size()))
      profile_.WriteString(kMruSection, key, entries_[i - 1], false);
    else if (profile_.Contains(kMruSection, key))
      profile_.Remove(kMruSection, key, false);
  }
  profile_.Flush();
}

}  // namespace plat
