// The application profile: named values in sections, kept per program in an
// INI file. The file lies in $SUITE_PROFILE_DIR when that is set (tests point
// it at a temporary folder), otherwise in the user's configuration folder
// (~/.config/ReboundSuite/<program>.ini).
//
// The file is checked before it is read, without ever waiting on it: a file
// that is there but is no regular file (a FIFO, a device, a folder), cannot
// be opened or is larger than kProfileMaxBytes is neither read nor written.
// The program then starts with the defaults, keeps what it changes in memory
// for this run, and Problem() says so.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace plat {

// The largest profile read. The programs keep at most a few dozen values: the
// recent-file list (16 paths), the last folders, the password's hash, pane
// sizes and column widths. Even were each of them a path of the most bytes a
// path holds (4096), with its key, they would stay well within it.
inline constexpr std::uint64_t kProfileMaxBytes = std::uint64_t{512} << 10;

class Profile {
 public:
  // The profile of one program ("Rebound"); values are UTF-8 texts.
  explicit Profile(const std::string& program);
  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& fallback = {}) const;
  // Writes the value; with flush the file is written at once.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   bool flush = true);
  int GetInt(const std::string& section, const std::string& key, int fallback) const;
  bool WriteInt(const std::string& section, const std::string& key, int value);
  bool Contains(const std::string& section, const std::string& key) const;
  void Remove(const std::string& section, const std::string& key, bool flush = true);
  // Writes pending changes to the file.
  void Flush();

  std::string FilePath() const;
  // The folder of the profile files as described above.
  static std::string Folder();

  // Empty when the file is in use; otherwise the message for the user (UTF-8)
  // that it was not read, naming it and the cause.
  const std::string& Problem() const { return problem_; }

 private:
  std::string path_;
  std::unique_ptr<QSettings> settings_;        // null when the file is not used
  std::map<std::string, std::string> memory_;  // the values then, by "section/key"
  std::string problem_;
};

// The profile of the running program (set by the application at start-up).
Profile* CurrentProfile();
void SetCurrentProfile(Profile* profile);

// The recent-file list kept in the profile section "Recent File List" under
// the keys "File1".."FileN", most recent first.
class RecentFileList {
 public:
  RecentFileList(Profile& profile, int size = 16);

  // Adds the path from the root (see AbsolutePath); an existing entry moves to the front.
  void Add(const std::string& path);
  void Remove(int index);
  const std::vector<std::string>& Entries() const { return entries_; }
  int Size() const { return size_; }
  void Load();
  void Save();

 private:
  Profile& profile_;
  int size_;
  std::vector<std::string> entries_;
};

}  // namespace plat
