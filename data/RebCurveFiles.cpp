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

std::vector<CurveFileEntry> ListCurveFiles(const std::string& folder) {
  std::vector<CurveFileEntry> out;
  for (const std::string& path : plat::ListFiles(plat::ToNativePath(folder), "*.cve")) {
    CRebCurve scratch;
    try {
      scratch.Load(path);
    } catch (const std::exception&) {
      continue;  // unreadable or not a curve
    }
    out.push_back({path, scratch.NameText(), scratch.m_Regulation});
  }
  return out;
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
  for (const std::string& path : plat::ListFiles(plat::ToNativePath(folder), "*.cve")) {
    CRebCurve scratch;
    try {
      scratch.Load(path);
      if (scratch.NameText() != nameGbk || !CurveFitsKind(scratch.m_Regulation, kind)) continue;
      curve.Load(path);  // changes nothing when the file went bad meanwhile
      return true;
    } catch (const std::exception&) {
      continue;  // unreadable or not a curve
    }
  }
  return false;
}

bool LoadCurveFor(CRebCurve& curve, const std::string& folder, const CommonInfo& header) {
  return LoadCurveFor(curve, folder, plat::GetField(header.m_CurveName), header.m_CurveKind);
}
