// The installed curve files: listing them by kind and choosing the one that a
// data file names. Rebound's document and the command-line tools share this.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RebCurve.h"
#include "notify/UserError.h"

// One curve file that reads as a curve.
struct CurveFileEntry {
  std::string path;
  std::string name;  // GBK, as stored in the file
  std::int32_t regulation = 0;
};

// True when a curve file's regulation flag fits a header's curve kind:
// kind 0 (regulation curve) with flag 1, kind 1 (dedicated curve) with flag 0.
bool CurveFitsKind(std::int32_t regulation, int kind);

// The folder searched for curve files: the program's Tools folder
// (GetCurveSearchPath), or the current folder when that holds no curve file.
std::string CurveSearchFolder();

// What a scan of the curve files does at a file it cannot open: the scan ends
// there, with a message for the user or without one. A file that opens but
// does not read as a curve is always skipped without a message.
enum class CurveOpenFailure { Report, Silent };

// The curve files a scan found, in the order of the scan.
struct CurveFileList {
  std::vector<CurveFileEntry> files;
  // Report: the message about the file that could not be opened and ended the
  // scan ("无法打开文件：" and its path, a warning); the caller shows it.
  std::optional<plat::UserMessage> openFailure;

  auto begin() const { return files.begin(); }
  auto end() const { return files.end(); }
};

// The *.cve files of `folder` (extension in any case) that read as curves, in
// name order, up to a file that cannot be opened. Only each file's head is
// read (ReadCurveHead).
CurveFileList ListCurveFiles(const std::string& folder, CurveOpenFailure onOpenFailure);
// The same over the given paths, in their order.
CurveFileList ReadCurveEntries(const std::vector<std::string>& paths, CurveOpenFailure onOpenFailure);

// The names (GBK) of the curves of one kind, in the order of the list.
std::vector<std::string> CurveNamesOfKind(const std::vector<CurveFileEntry>& files, int kind);

// The first entry whose name equals `nameGbk` byte for byte and whose flag fits
// `kind`; nullptr when there is none.
const CurveFileEntry* FindCurveFile(const std::vector<CurveFileEntry>& files, std::string_view nameGbk, int kind);

// Loads into `curve` the first of `files` that matches the name and kind.
// Returns false, with `curve` unchanged, when no file matches.
bool LoadCurveFor(CRebCurve& curve, const std::vector<CurveFileEntry>& files, std::string_view nameGbk, int kind);
// The same over the files of `folder`, listed as ListCurveFiles lists them
// (without the message about a file that cannot be opened).
bool LoadCurveFor(CRebCurve& curve, const std::string& folder, std::string_view nameGbk, int kind);
// The same for the curve that a data file's header names (m_CurveName, m_CurveKind).
bool LoadCurveFor(CRebCurve& curve, const std::string& folder, const CommonInfo& header);

// The header's curve kind of a curve file's regulation flag (or a curve's):
// 0 for a regulation curve, 1 for a dedicated one.
int CurveKindOf(std::int32_t regulation);
inline int CurveKindOf(const CRebCurve& curve) { return CurveKindOf(curve.m_Regulation); }

// Makes the curve a header names the curve computed with, so that the two
// never differ. When one of `files` fits the header's name and kind, `curve`
// is loaded from it and nothing is returned. Otherwise `curve` stays the
// curve in use and the header takes its name, kind, region, coefficients and
// strength range; the message returned names both curves: that the named one
// is not installed here and which one is used. With no curve file at all
// there is none to use instead, and nothing changes.
std::optional<plat::UserMessage> UseCurveOfHeader(CRebCurve& curve, const std::vector<CurveFileEntry>& files,
                                                  CommonInfo& header);
