#include "RebCurveFiles.h"

#include "fs/Paths.h"

bool CurveFitsKind(std::int32_t regulation, int kind) {
  return (kind == 0 && regulation == 1) || (kind == 1 && regulation == 0);
}

std::string CurveSearchFolder() {
  const std::string tools = GetFolderOfPath(GetCurveSearchPath());
  if (!plat::ListFiles(tools, "*.cve").empty()) return tools;
  return ".";
}

CurveFileList ReadCurveEntries(const std::vector<std::string>& paths, CurveOpenFailure onOpenFailure) {
  CurveFileList out;
  for (const std::string& path : paths) {
    CurveHead head;
    try {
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

const CurveFileEntry* FindCurveFile(const std::vector<CurveFileEntry>& files, std::string_view nameGbk, int kind) {
  for (const CurveFileEntry& f : files)
    if (f.name == nameGbk && CurveFitsKind(f.regulation, kind)) return &f;
  return nullptr;
}

bool LoadCurveFor(CRebCurve& curve, const std::string& folder, std::string_view nameGbk, int kind) {
  return LoadCurveFor(curve, ListCurveFiles(folder, CurveOpenFailure::Silent).files, nameGbk, kind);
}

bool LoadCurveFor(CRebCurve& curve, const std::vector<CurveFileEntry>& files, std::string_view nameGbk, int kind) {
  const CurveFileEntry* found = FindCurveFile(files, nameGbk, kind);
  if (!found) return false;
  try {
    curve.Load(found->path);  // changes nothing when the file went bad meanwhile
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool LoadCurveFor(CRebCurve& curve, const std::string& folder, const CommonInfo& header) {
  return LoadCurveFor(curve, folder, plat::GetField(header.m_CurveName), header.m_CurveKind);
}
