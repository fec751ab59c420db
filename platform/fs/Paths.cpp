/*
 * Turns suite paths with either separator into file system paths, finds the program and suite
 * folders, and looks up folder entries without regard to ASCII case. Paths are built through
 * ToNativePath and JoinPath, so a final ".exe" is lost on the way. The comparisons go from strict
 * to loose: SameTarget asks SameFile first, then compares names without case within one folder.
 * The shared state is the program folder override, kept under a mutex. A folder that cannot be
 * opened reads as one without entries.
 */
#include "fs/Paths.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
size_t LastSeparator(std::string_view path);
namespace {
// Guards g_folderOverride, which SetProgramFolder may change while another thread asks for the
// folder.
std::mutex g_folderMutex;
std::string g_folderOverride;

}  // namespace
size_t LastSeparator(std::string_view path) {
  size_t a = path.rfind('\\'), b = path.rfind('/');
  // npos is the largest size_t, so std::max would pick it over a real position; both npos cases
  // must go first.
  if (a == std::string_view::npos) return b;
  if (b == std::string_view::npos) return a;
  return std::max(a, b);
}
namespace {

bool MatchNoCase(std::string_view name, std::string_view pattern) {
  auto star = pattern.find('*');
  if (star == std::string_view::npos) return EqualsNoCase(name, pattern);
  // Only the first "*" is a wildcard; a second one lands in the tail and is compared as a plain
  // character.
  std::string_view head = pattern.substr(0, star), tail = pattern.substr(star + 1);
  // Keeps head and tail from sharing characters: "ab*ba" needs four, so "aba" does not match.
  if (name.size() < head.size() + tail.size()) return false;
  return EqualsNoCase(name.substr(0, head.size()), head) &&
         EqualsNoCase(name.substr(name.size() - tail.size()), tail);
}
}  // namespace

std::string ProgramFolder() {
  {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    if (!g_folderOverride.empty()) return g_folderOverride;
  }
  char buf[4096];
  // readlink writes no terminating zero, so the text is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string exe(buf, static_cast<size_t>(n));
  auto slash = exe.rfind('/');
  return slash == 0 ? "/" : exe.substr(0, slash);
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_folderMutex);
  g_folderOverride = folder;
}

// The length test is "more than 4", so a path that is just ".exe" keeps its name.
std::string ToNativePath(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.size() > 4 && EqualsNoCase(std::string_view(p).substr(p.size() - 4), ".exe")) p.resize(p.size() - 4);
  return p;
}

// Leading separators of the relative part are dropped, so it cannot restart at the root:
// "/opt/suite/" and "\Tools\Tolvane.exe" give "/opt/suite/Tools/Tolvane". The ".exe" rule touches
// the relative part alone. An empty folder gives the relative path by itself.
std::string JoinPath(std::string_view folder, std::string_view relative) {
  std::string rel = ToNativePath(relative);
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  std::string f(folder);
  std::replace(f.begin(), f.end(), '\\', '/');
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  if (f.empty()) return rel;
  if (f == "/") return "/" + rel;
  return f + "/" + rel;
}

std::string ProgramPath(std::string_view relative) { return JoinPath(ProgramFolder(), relative); }

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const std::filesystem::path pa(ToNativePath(a)), pb(ToNativePath(b));
  if (std::filesystem::exists(pa, ec) && std::filesystem::exists(pb, ec))
    return std::filesystem::equivalent(pa, pb, ec);
  // At least one path is missing here. weakly_canonical resolves the part that exists and
  // normalizes the rest by name, so files still to be written can be compared.
  return std::filesystem::weakly_canonical(pa, ec) == std::filesystem::weakly_canonical(pb, ec);
}

std::string ExistingCaseOf(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(ToNativePath(path), ec)) return path;
  const size_t slash = LastSeparator(path);
  const std::string folder = slash == std::string_view::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  const std::string found = FindEntryNoCase(folder.empty() ? "." : ToNativePath(folder), name);
  // Names equal but for ASCII case have the same length, so the tail of the found path is the name
  // as stored on disk. The folder part stays as the caller wrote it.
  return found.empty() ? path : folder + found.substr(found.size() - name.size());
}

bool SameTarget(const std::string& a, const std::string& b) {
  if (SameFile(a, b)) return true;
  const size_t sa = LastSeparator(a), sb = LastSeparator(b);
  const std::string_view nameA = std::string_view(a).substr(sa == std::string_view::npos ? 0 : sa + 1);
  const std::string_view nameB = std::string_view(b).substr(sb == std::string_view::npos ? 0 : sb + 1);
  // A bare name lies in the working folder. A separator at position 0 means the root, for which
  // substr would give an empty text.
  const std::string folderA = sa == std::string_view::npos ? "." : sa == 0 ? "/" : a.substr(0, sa);
  const std::string folderB = sb == std::string_view::npos ? "." : sb == 0 ? "/" : b.substr(0, sb);
  return EqualsNoCase(nameA, nameB) && SameFile(folderA, folderB);
}

// "/opt/suite/Tools" gives "/opt/suite" and "/Tools" gives "/"; "Tools" is matched without regard
// to case.
std::string SuiteFolder() {
  const std::string folder = ProgramFolder();
  const size_t slash = LastSeparator(folder);
  if (slash == std::string_view::npos || !EqualsNoCase(std::string_view(folder).substr(slash + 1), "Tools"))
    return folder;
  return slash == 0 ? "/" : folder.substr(0, slash);
}

std::string AbsolutePath(std::string_view path) {
  if (path.empty()) return {};
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(p, ec);
  if (ec) return p;  // no working folder to start from
  // Normalizing can leave a separator at the end ("/a/b/.." becomes "/a/"), which the loop below
  // trims, except for the root itself. Links are not followed.
  std::string out = absolute.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern) {
  std::vector<std::string> out;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchNoCase(name, pattern)) continue;
    std::string full = JoinPath(folder, name);
    struct stat st {};
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(full);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

// With several entries that differ only in case, the first one readdir returns wins, and that
// order is not sorted. Folders count as entries too.
std::string FindEntryNoCase(const std::string& folder, std::string_view name) {
  std::string found;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return found;
  while (dirent* e = ::readdir(d)) {
    if (EqualsNoCase(e->d_name, name)) {
      found = JoinPath(folder, e->d_name);
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace plat



std::string GetFolderOfPath(std::string_view path) {
  size_t s = plat::LastSeparator(path);
  return s == std::string_view::npos ? std::string() : std::string(path.substr(0, s));
}

namespace {
// The dot that starts the file name's extension; npos when it has none.
size_t ExtensionDot(std::string_view path) {
  const size_t s = plat::LastSeparator(path);
  const size_t d = path.rfind('.');
  // In "/data/site.v2/proj" the last dot stands before the last separator, so it belongs to the
  // folder and does not count.
  return d != std::string_view::npos && (s == std::string_view::npos || d > s) ? d : std::string_view::npos;
}
}  // namespace

// With no extension the dot is npos, and substr(0, npos) is the whole path.
std::string GetPathWithoutExt(std::string_view path) { return std::string(path.substr(0, ExtensionDot(path))); }

std::string GetFileName(std::string_view path) {
  size_t s = plat::LastSeparator(path);
  return s == std::string_view::npos ? std::string(path) : std::string(path.substr(s + 1));
}

std::string GetFileExt(std::string_view path) {
  const size_t d = ExtensionDot(path);
  return d == std::string_view::npos ? std::string() : std::string(path.substr(d + 1));
}

// Asks for the native name, so "Tolvane.exe" is looked up as "Tolvane".
bool FileExists(const std::string& path) { return ::access(plat::ToNativePath(path).c_str(), R_OK) == 0; }
