// CHTFile: one rebound data file in memory, read in any version and written
// in the version asked for.
#pragma once
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "HTRecords.h"
#include "archive/Archive.h"
#include "notify/UserError.h"

// A file that is not a valid rebound data file (or instrument or curve
// file). what() is the UTF-8 message the user sees: "文件格式不正确！", and
// once the file is known (InFile), on a line of its own the file and the
// cause ("PATH: DETAIL").
class DataFormatError : public plat::UserError {
 public:
  DataFormatError();
  // `detail` says what is wrong with the bytes (for the user and for tools).
  explicit DataFormatError(std::string detail);

  const std::string& Detail() const { return detail_; }
  // The same failure, its message naming the file at `path` and the cause.
  DataFormatError InFile(const std::string& path) const { return DataFormatError(NamedMessage(path), detail_); }

 protected:
  DataFormatError(const std::string& shown, std::string detail);
  // The format message, then on a line of its own the file and the cause.
  std::string NamedMessage(const std::string& path) const;

 private:
  std::string detail_;
};

// The message shown for every refused data or instrument file.
inline constexpr const auto& kFormatMessage = plat::kFormatFailedMessage;  // "文件格式不正确！"

struct HtaFileData;
struct TextExportChoices;

class CHTFile {
 public:
  CommonInfo m_Header;
  std::vector<CompData> m_Components;
  int m_CurrentComp = 0;
  std::vector<unsigned> m_ValidIndex;
  int m_WriteVersion = 3;

  CHTFile();

  // Loads the whole file. A file that ends early or holds impossible counts
  // throws DataFormatError and leaves the object as it was.
  void Serialize(plat::ArchiveReader& ar);
  // Stores the object as a file of m_WriteVersion.
  void Serialize(plat::ArchiveWriter& ar);

  // Loads a file by path (DataFormatError naming the file, or plat::ArchiveError
  // when it cannot be opened).
  void Load(const std::string& path);
  // Stores by path through a safe save; throws plat::FileFailure on failure.
  void Store(const std::string& path);

  void Clear();
  void RemoveComponents();
  void BuildValidList();
  std::int16_t CountCoreValues() const;
  float GetMaxAreaStrength() const;
  float GetMinComponentStrength() const;
  int CountQualified() const;
  void OffsetReadings(int delta);
  void SaveOriginalAll();
  void SetAllValid(int value);
  void SetAllPumped(int value);
  // Cuts the depths that are too deep for the header's curve; returns how many.
  std::int16_t CheckCarbonation();
  // Replaces the components and sets the header from the records of an .HTA import.
  void FillFromHta(const HtaFileData& import);

  // The text report with the sections and the separator of `choices`.
  void ExportReport(plat::TextFileWriter& out, const TextExportChoices& choices) const;
  // Mode 1 the NDH layout, 2 and 3 the two vendor text layouts; nothing without components.
  void ExportText(plat::TextFileWriter& out, int mode) const;

  // Number of components the loops of the operations run over.
  int CompCount() const {
    return std::max(0, std::min<int>(m_Header.m_CompCount, static_cast<int>(m_Components.size())));
  }
  // The depth cap (mm) of the header's curve for components before version 3.
  float CurveDepthCap() const;
  // The deepest carbonation depth (mm) a component of this file keeps: the
  // limit of its version code under the header's curve.
  float CarbonationLimit(const CompData& c) const { return c.CarbonationLimit(CurveDepthCap()); }

  // The version the file is stored in (m_WriteVersion, 1 to 3).
  int WriteVersionCode() const { return std::clamp(m_WriteVersion, 1, 3); }
  // A new component: judged from the start by the rules of the version the
  // file will be stored in, so that a value that stands before the first
  // store stands after it.
  CompData NewComponent() const;
  // The components from index `first` on are new to the file (imported, not
  // read from it): they follow the rules of the version it will be stored in.
  void AdoptComponents(std::size_t first);
};
