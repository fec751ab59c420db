// Starting other programs and opening help pages.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Starts a program detached from this one, with an argument list and never
// through a shell (a path with blanks stays one argument). Does not wait.
// Returns false when the program could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& args = {});

// Opens a local help page with the desktop's viewer. A page that is missing,
// or that no viewer takes, is reported by a message box; returns false then.
bool OpenHelpPage(const std::string& path);

// Opens a document (a workbook, a report) with the desktop's default
// application for its kind. Returns false when none takes it; shows nothing.
bool OpenDocumentFile(const std::string& path);

// Tests replace the desktop's viewer (nullptr restores it).
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace plat
