// The property sheet "打印设置" that edits the print settings record: the
// pages 常规 (CPropCG1), 页眉页脚 (CPropYM1) and 表头信息 (CPropBT1), and the
// button "恢复缺省". Each page takes the record when it is first shown, keeps
// its own working values and copies them into the record only when the sheet
// closes with OK; a page never shown leaves its fields as they were.
#pragma once
#include <string>
#include <vector>

#include "PrintSetInfo.h"
#include "ui/DialogTemplate.h"
#include "ui/PropertySheet.h"

namespace dlg {
inline constexpr int PrintGeneral = 107;
inline constexpr int PrintHeaderFooter = 160;
inline constexpr int PrintItems = 161;
// The sheet has no resource of its own; scripts know it by its command's number.
inline constexpr int PrintSheet = 32819;
}  // namespace dlg

const plat::DialogTemplate& PrintGeneralTemplate();
const plat::DialogTemplate& PrintHeaderFooterTemplate();
const plat::DialogTemplate& PrintItemsTemplate();

// The common font dialog for a settings font: true when the user chose one,
// which then replaces `font` and its face name `faceUtf8`.
bool ChoosePrintFont(FontRecord& font, std::string& faceUtf8);

// 常规: margins, gutter, paper, orientation, what to print, rows and body font.
class CPropCG1 : public plat::PropertyPage {
  Q_OBJECT
 public:
  CPropCG1();
  PrintSetInfo* m_pSet = nullptr;

  int m_MarginTop = 5, m_MarginBottom = 5, m_MarginLeft = 5, m_MarginRight = 5;
  int m_Gutter = 15, m_GutterPos = 0;
  int m_PaperKind = 0, m_PaperWidth = 210, m_PaperHeight = 297;
  int m_Landscape = 0;
  std::string m_strBodyFace;  // UTF-8
  FontRecord m_BodyFont{};
  int m_PrintSummary = 1, m_PrintRecord = 1, m_PrintCalc = 0, m_PrintAll = 0, m_PrintEstimate = 1;
  int m_RowHeight = 8, m_BodyAlign = 0;

  void RestoreDefaults();
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnPaperKind();
  void OnPrintAll();
  void OnContentCheck(int id);
  void OnBodyFont();
  void UpdateEnables();
  // Calls copy(working value, field of s) for each value of the page.
  template <class Record, class Copy> void Fields(Record& s, Copy copy);
};

// 页眉页脚: page numbers, header, footer and their font.
class CPropYM1 : public plat::PropertyPage {
  Q_OBJECT
 public:
  CPropYM1();
  PrintSetInfo* m_pSet = nullptr;

  int m_PrintPageNo = 1, m_PageNoPos = 0, m_PageNoFormat = 0, m_FirstPageNo = 1, m_TotalPages = 0;
  int m_PrintHeader = 1, m_HeaderAlign = 0, m_HeaderHeight = 8;
  std::string m_strHeaderText;  // UTF-8
  int m_PrintFooter = 1, m_FooterAlign = 0, m_FooterHeight = 8;
  std::string m_strFooterText;  // UTF-8
  std::string m_strFace;        // UTF-8
  FontRecord m_Font{};

  void RestoreDefaults();
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void UpdateEnables();
  void OnFont();
  template <class Record, class Copy> void Fields(Record& s, Copy copy);
};

// 表头信息: the project and component items to print, in print order.
class CPropBT1 : public plat::PropertyPage {
  Q_OBJECT
 public:
  CPropBT1();
  PrintSetInfo* m_pSet = nullptr;

  std::vector<std::string> m_ProjectItems;    // chosen, UTF-8
  std::vector<std::string> m_ComponentItems;  // chosen, UTF-8
  int m_PrintAge = 1, m_TableHeaderAlign = 0;
  std::string m_strFace;  // UTF-8
  FontRecord m_Font{};

  void RestoreDefaults();
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  // The controls of one group.
  struct Group {
    int available, chosen, add, remove, addAll, up, down, clear;
    const char* const* names;
    int count;
  };
  template <class Record, class Copy> void Fields(Record& s, Copy copy);
  // The chosen names: the record's non-empty slots in slot order.
  void TakeItems(const PrintSetInfo& s);
  void Connect(const Group& g);
  void FillChosen(const Group& g, const std::vector<std::string>& names);
  std::vector<std::string> ChosenNames(const Group& g) const;
  void Add(const Group& g, const std::vector<int>& rows);
  void Move(const Group& g, int step);
  void UpdateChosenButtons(const Group& g);
  void DisableButtons();
  Group m_Project, m_Component;
};

class CPropSheet : public plat::PropertySheet {
  Q_OBJECT
 public:
  static constexpr int kRestoreId = 123;
  // The pages edit `record`; it changes only when the sheet closes with OK.
  explicit CPropSheet(PrintSetInfo* record);

  CPropCG1 m_Page1;
  CPropYM1 m_Page2;
  CPropBT1 m_Page3;

  // "恢复缺省": after the question, every page takes its defaults.
  void OnRestoreDefaults();

 protected:
  bool OnInitDialog() override;
};
