// The installed curve files: listing them by kind and choosing the one that a
// data file names. Rebound's document and the command-line tools share this.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RebCurve.h"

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
// there, after a message or without one. A file that opens but does not read
// as a curve is always skipped without a message.
enum class CurveOpenFailure { Report, Silent };

// The *.cve files of `folder` (extension in any case) that read as curves, in
// name order, up to a file that cannot be opened.
std::vector<CurveFileEntry> ListCurveFiles(const std::string& folder,
                                           CurveOpenFailure onOpenFailure = CurveOpenFailure::Report);
// The same over the given paths, in their order.
std::vector<CurveFileEntry> ReadCurveEntries(const std::vector<std::string>& paths, CurveOpenFailure onOpenFailure);

// The names (GBK) of the curves of one kind, in the order of the list.
std::vector<std::string> CurveNamesOfKind(const std::vector<CurveFileEntry>& files, int kind);

// The first entry whose name equals `nameGbk` byte for byte and whose flag fits
// `kind`; nullptr when there is none.
const CurveFileEntry* FindCurveFile(const std::vector<CurveFileEntry>& files, std::string_view nameGbk, int kind);

// Loads into `curve` the first file of `folder` that matches the name and kind
// (listed as ListCurveFiles lists them). Returns false, with `curve` unchanged,
// when no file matches.
bool LoadCurveFor(CRebCurve& curve, const std::string& folder, std::string_view nameGbk, int kind);
// The same for the curve that a data file's header names (m_CurveName, m_CurveKind).
bool LoadCurveFor(CRebCurve& curve, const std::string& folder, const CommonInfo& header);
