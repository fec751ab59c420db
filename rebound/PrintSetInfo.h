// PrintSetInfo: everything that shapes the printed reports, kept whole (1476
// bytes, little-endian, no header) in "printset.ini" in the program folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// A font as the settings file keeps it (60 bytes).
struct FontRecord {
  std::int32_t m_Height;
  std::int32_t m_Width;
  std::int32_t m_Escapement;
  std::int32_t m_Orientation;
  std::int32_t m_Weight;
  std::uint8_t m_Italic;
  std::uint8_t m_Underline;
  std::uint8_t m_StrikeOut;
  std::uint8_t m_CharSet;
  std::uint8_t m_OutPrecision;
  std::uint8_t m_ClipPrecision;
  std::uint8_t m_Quality;
  std::uint8_t m_PitchAndFamily;
  char m_FaceName[32];
};

inline constexpr int kProjectItemCount = 17;
inline constexpr int kComponentItemCount = 18;

struct PrintSetInfo {
  std::int32_t m_MarginTop;
  std::int32_t m_MarginBottom;
  std::int32_t m_MarginLeft;
  std::int32_t m_MarginRight;
  std::int32_t m_RowHeight;
  std::int32_t m_Spare1;
  std::int32_t m_Gutter;
  std::int32_t m_GutterPos;
  std::int32_t m_PaperKind;
  std::int32_t m_Landscape;
  std::int32_t m_PaperWidth;
  std::int32_t m_PaperHeight;
  char m_BodyFace[20];
  std::int32_t m_BodySize;
  std::int32_t m_BodyAlign;
  std::int32_t m_PrintAll;
  std::int32_t m_PrintSummary;
  std::int32_t m_PrintRecord;
  std::int32_t m_PrintCalc;
  char m_Spare2[100];
  std::int32_t m_PrintPageNo;
  std::int32_t m_PageNoPos;
  std::int32_t m_PageNoFormat;
  std::int32_t m_FirstPageNo;
  std::int32_t m_TotalPages;
  std::int32_t m_PrintHeader;
  std::int32_t m_HeaderAlign;
  std::int32_t m_HeaderHeight;
  char m_HeaderText[100];
  std::int32_t m_PrintFooter;
  std::int32_t m_FooterAlign;
  std::int32_t m_FooterHeight;
  char m_FooterText[100];
  char m_HeaderFooterFace[20];
  std::int32_t m_HeaderFooterSize;
  char m_Spare3[100];
  char m_ProjectItems[kProjectItemCount][20];
  char m_ComponentItems[kComponentItemCount][20];
  char m_TableHeaderFace[20];
  std::int32_t m_TableHeaderSize;
  std::int32_t m_TableHeaderAlign;
  FontRecord m_TableHeaderFont;
  FontRecord m_BodyFont;
  FontRecord m_HeaderFooterFont;
  std::int32_t m_PrintAge;
  std::int32_t m_PrintEstimate;

  // The values of a fresh installation.
  PrintSetInfo();
};
#pragma pack(pop)

static_assert(sizeof(FontRecord) == 60);
static_assert(sizeof(PrintSetInfo) == 1476);
static_assert(offsetof(PrintSetInfo, m_HeaderText) == 0x0E0);
static_assert(offsetof(PrintSetInfo, m_ProjectItems) == 0x230);
static_assert(offsetof(PrintSetInfo, m_ComponentItems) == 0x384);
static_assert(offsetof(PrintSetInfo, m_TableHeaderFont) == 0x508);
static_assert(offsetof(PrintSetInfo, m_PrintAge) == 0x5BC);

// The ranges the print settings sheet lets its typed numbers take, and so
// the ones a settings file may hold.
struct PrintSetRange {
  std::int32_t low, high;
};
inline constexpr PrintSetRange kPageSpaceRange{2, 50};           // margins, gutter, row height (mm)
inline constexpr PrintSetRange kFirstPageNoRange{1, 100};
inline constexpr PrintSetRange kHeaderFooterHeightRange{2, 10};  // mm

// The item names in print order.
extern const char* const kProjectItemNames[kProjectItemCount];    // UTF-8
extern const char* const kComponentItemNames[kComponentItemCount];  // UTF-8

// Empty when the first `bytes` bytes of `record` (the part a settings file
// of that length fills) hold settings the print settings sheet can have
// written: at least one whole number, no number cut by the end, every number
// within the range the sheet gives it (margins, gutter and row height 2 to 50,
// a choice within its list, a check box 0 or 1, ...) and every text ended
// within its field. Otherwise what is wrong, for the note.
std::string PrintSetProblem(const PrintSetInfo& record, std::size_t bytes);

// Reads up to 1476 bytes of `path` over `record`. False, with the record as
// it was, when the file cannot be opened or read, or is empty, cut inside a
// number or holds what the sheet never writes (PrintSetProblem); `why`, when
// given, then names the file and the cause.
bool LoadPrintSet(const std::string& path, PrintSetInfo& record, std::string* why = nullptr);
// Writes the whole record through a safe save; false when it could not be
// written, with `why` (when given) naming the file and the cause.
bool StorePrintSet(const std::string& path, const PrintSetInfo& record, std::string* why = nullptr);
