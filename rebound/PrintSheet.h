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

// Page 107 (常规).
namespace idc_print_general {
inline constexpr int MarginTop = 1176;
inline constexpr int MarginBottom = 1177;
inline constexpr int MarginLeft = 1178;
inline constexpr int MarginRight = 1179;
inline constexpr int Gutter = 1180;
inline constexpr int GutterPos = 1181;
inline constexpr int PaperKind = 1183;
inline constexpr int PaperWidth = 1160;
inline constexpr int PaperHeight = 1161;
inline constexpr int PrintSummary = 1174;
inline constexpr int PrintRecord = 1166;
inline constexpr int PrintCalc = 1167;
inline constexpr int PrintAll = 1175;
inline constexpr int PrintEstimate = 1164;
inline constexpr int Portrait = 1157;  // the orientation's radio group
inline constexpr int Landscape = 1158;
inline constexpr int BodyFace = 1159;
inline constexpr int BodyFont = 1162;
inline constexpr int RowHeight = 1182;
inline constexpr int BodyAlign = 1163;
}  // namespace idc_print_general

// Page 160 (页眉页脚).
namespace idc_print_header_footer {
inline constexpr int PrintPageNo = 1185;
inline constexpr int PageNoPos = 1186;
inline constexpr int PageNoFormat = 1187;
inline constexpr int FirstPageNo = 1188;
inline constexpr int TotalPages = 1072;
inline constexpr int PrintHeader = 1169;
inline constexpr int HeaderAlign = 1156;
inline constexpr int HeaderHeight = 1190;
inline constexpr int HeaderText = 1192;
inline constexpr int PrintFooter = 1170;
inline constexpr int FooterAlign = 1157;
inline constexpr int FooterHeight = 1075;
inline constexpr int FooterText = 1076;
inline constexpr int Face = 1159;
inline constexpr int Font = 1193;
}  // namespace idc_print_header_footer

// Page 161 (表头信息): two groups of the same controls, then the page's own.
namespace idc_print_items {
inline constexpr int ProjectAvailable = 1194;
inline constexpr int ProjectChosen = 1195;
inline constexpr int ProjectAdd = 1163;
inline constexpr int ProjectRemove = 1196;
inline constexpr int ProjectAddAll = 1164;
inline constexpr int ProjectUp = 1165;
inline constexpr int ProjectDown = 1166;
inline constexpr int ProjectClear = 1167;
inline constexpr int ComponentAvailable = 1003;
inline constexpr int ComponentChosen = 1002;
inline constexpr int ComponentAdd = 1171;
inline constexpr int ComponentRemove = 1169;
inline constexpr int ComponentAddAll = 1172;
inline constexpr int ComponentUp = 1173;
inline constexpr int ComponentDown = 1174;
inline constexpr int ComponentClear = 1175;
inline constexpr int PrintAge = 1212;
inline constexpr int Face = 1072;
inline constexpr int Font = 1193;
inline constexpr int Align = 1168;
}  // namespace idc_print_items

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
