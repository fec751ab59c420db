// Paths as the suite names them. The suite's own texts write Windows paths
// ("\Tools\*.cve"); every helper here accepts both "\" and "/" and the paths
// it builds for the file system use "/".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "text/Ascii.h"  // EqualsNoCase

namespace plat {

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Folder of the running executable (without a trailing separator).
std::string ProgramFolder();
// Tests point the program folder elsewhere; an empty text restores the real one.
void SetProgramFolder(const std::string& folder);

// Converts "\" into "/" and drops ".exe" from the end of the last component.
std::string ToNativePath(std::string_view path);
// folder + relative path (either separator, with or without a leading one).
std::string JoinPath(std::string_view folder, std::string_view relative);
// ProgramFolder() joined with a suite path such as "\Tools\Tolvane.exe".
std::string ProgramPath(std::string_view relative);
// The path from the root: a relative path is taken from the working folder;
// "." and ".." steps are resolved by name, "\" becomes "/". Empty stays empty.
std::string AbsolutePath(std::string_view path);

// Lists the files of `folder` whose names match `pattern` ("*.cve"): a single
// "*" wildcard, compared without regard to ASCII case. Sorted by name.
std::vector<std::string> ListFiles(const std::string& folder, std::string_view pattern);
// The entry of `folder` whose name equals `name` without regard to ASCII case
// ("Tools" and "tools"); empty when there is none.
std::string FindEntryNoCase(const std::string& folder, std::string_view name);
// True when both paths name the same file: the same file on disk when both
// exist (links followed), else the same path once made canonical.
bool SameFile(const std::string& a, const std::string& b);
// A target that the suite writes is one file whatever the case of its name:
// the path of the entry of its folder whose name differs from the path's
// only in ASCII case ("C002.htd" for "C002.HTD"), or the path itself when
// its name exists as written or no such entry exists.
std::string ExistingCaseOf(const std::string& path);
// True when both paths name one target: SameFile, or names of one folder that
// differ only in ASCII case (whether or not they exist yet).
bool SameTarget(const std::string& a, const std::string& b);
// The suite's folder: the program folder, or the folder above it for the
// programs that lie in the suite's "Tools" folder.
std::string SuiteFolder();

}  // namespace plat

// The path helpers the suite calls by these names; both separators count.
std::string GetFolderOfPath(std::string_view path);    // before the last separator; "" when none
// The extension is what follows the last dot of the file name; a dot in a
// folder's name never starts one ("/data/site.v2/proj" has none).
// The path before that dot; the whole path when the file name has none.
std::string GetPathWithoutExt(std::string_view path);
std::string GetFileName(std::string_view path);        // after the last separator; whole path when none
std::string GetFileExt(std::string_view path);         // the extension, without its dot; "" when none
bool FileExists(const std::string& path);              // true when the file can be opened for reading
