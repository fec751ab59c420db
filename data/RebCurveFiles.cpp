/*
 * Finds curve files, reads their heads into entries of path, name and flag, and loads the one that
 * fits a wanted name and kind. The folder overloads of LoadCurveFor build such a list and hand it
 * to the overload that searches and loads. UseCurveOfHeader tries the same search for a project
 * header and, when it fails, rewrites the header after the curve in use. Names are compared as GBK
 * bytes and turned into UTF-8 only for messages.
 */
#include "RebCurveFiles.h"

#include "fs/Paths.h"
#include "text/GbkText.h"

// A flag other than 0 or 1 fits neither kind here, although CurveKindOf would give it kind 1.
bool CurveFitsKind(std::int32_t regulation, int kind) {
  return (kind == 0 && regulation == 1) || (kind == 1 && regulation == 0);
}

std::string CurveSearchFolder() {
  // GetCurveSearchPath ends in a file pattern, so the folder part is cut out before listing.
  const std::string tools = GetFolderOfPath(GetCurveSearchPath());
  if (!plat::ListFiles(tools, "*.cve").empty()) return tools;
  return ".";
}

CurveFileList ReadCurveEntries(const std::vector<std::string>& paths, CurveOpenFailure onOpenFailure) {
  CurveFileList out;
  for (const std::string& path : paths) {
    CurveHead head;
    try {
      // This handler is tried first, so bad content costs only the one file, while any other
      // exception ends the scan. The entries found up to then are still returned.
      head = ReadCurveHead(path);  // the head alone: a list costs the same whatever the files hold
    } catch (const DataFormatError&) {
      continue;  // opens, but is not a curve that can be read
    } catch (const std::exception&) {
      if (onOpenFailure == CurveOpenFailure::Report)
        out.openFailure = plat::UserMessage{"无法打开文件：" + path, plat::Icon::Warning};
      break;
    }
    out.files.push_back({path, std::move(head.name), head.regulation});
  }
  return out;
}

CurveFileList ListCurveFiles(const std::string& folder, CurveOpenFailure onOpenFailure) {
  return ReadCurveEntries(plat::ListFiles(plat::ToNativePath(folder), "*.cve"), onOpenFailure);
}

std::vector<std::string> CurveNamesOfKind(const std::vector<CurveFileEntry>& files, int kind) {
  std::vector<std::string> names;
  for (const CurveFileEntry& f : files)
    if (CurveFitsKind(f.regulation, kind)) names.push_back(f.name);
  return names;
}

// The pointer leads into `files` and holds only as long as that vector is neither changed nor
// destroyed.
const CurveFileEntry* FindCurveFile(const std::vector<CurveFileEntry>& files, std::string_view nameGbk, int kind) {
  for (const CurveFileEntry& f : files)
    if (f.name == nameGbk && CurveFitsKind(f.regulation, kind)) return &f;
  return nullptr;
}

bool LoadCurveFor(CRebCurve& curve, const std::string& folder, std::string_view nameGbk, int kind) {
  // The temporary list lives until the called overload has returned, so the entry it finds there
  // stays valid while the curve loads.
  return LoadCurveFor(curve, ListCurveFiles(folder, CurveOpenFailure::Silent).files, nameGbk, kind);
}

bool LoadCurveFor(CRebCurve& curve, const std::vector<CurveFileEntry>& files, std::string_view nameGbk, int kind) {
  const CurveFileEntry* found = FindCurveFile(files, nameGbk, kind);
  if (!found) return false;
  try {
    curve.Load(found->path);  // changes nothing when the file went bad meanwhile
  } catch (const std::exception&) {
    // A failed load looks to the caller just like a curve that was not found.
    return false;
  }
  return true;
}

bool LoadCurveFor(CRebCurve& curve, const std::string& folder, const CommonInfo& header) {
  return LoadCurveFor(curve, folder, plat::GetField(header.m_CurveName), header.m_CurveKind);
}

int CurveKindOf(std::int32_t regulation) { return regulation == 1 ? 0 : 1; }

namespace {
// "规程曲线“全国规程”" (UTF-8).
std::string KindAndName(int kind, std::string_view nameGbk) {
  return std::string(kind == 1 ? "专用曲线" : "规程曲线") + "“" + plat::GbkToUtf8(nameGbk) + "”";
}
}  // namespace

std::optional<plat::UserMessage> UseCurveOfHeader(CRebCurve& curve, const std::vector<CurveFileEntry>& files,
                                                  CommonInfo& header) {
  // The name and kind are copied out first, because the header fields are overwritten below and
  // the message still has to name the curve that was asked for.
  const std::string named = plat::GetField(header.m_CurveName);
  const int namedKind = header.m_CurveKind;
  // Both a successful load and an empty list return nothing, so a caller cannot tell the two apart
  // from the result.
  if (files.empty() || LoadCurveFor(curve, files, named, namedKind)) return std::nullopt;
  header.m_CurveKind = static_cast<std::int16_t>(CurveKindOf(curve));
  plat::CopyField(header.m_CurveName, curve.m_Name);
  plat::CopyField(header.m_Region, curve.m_Region);
  header.m_CoefA = curve.m_A;
  header.m_CoefB = curve.m_B;
  header.m_CoefC = curve.m_C;
  // Runs after the header has taken over the fields of the curve in use.
  header.SetStrengthRange();
  return plat::UserMessage{"没有安装" + KindAndName(namedKind, named) + "的曲线文件，本工程改用" +
                               KindAndName(header.m_CurveKind, curve.NameText()) +
                               "计算。\n其他测强曲线的曲线文件须先用测强曲线编辑程序 Marlock（工具 > 建立测强曲线）制作。",
                           plat::Icon::Warning};
}
