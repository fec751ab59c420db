// The nine choices of the text report, in the order of the export dialog and
// of the defaults record, which keeps them as nine int16 values. The member
// initialisers are the values that a new defaults record holds.
#pragma once
#include <cstdint>
#include <type_traits>

// The report's sections about the project, written by the header
// (CommonInfo::ExportText), in the order the report puts them.
enum class HeaderSection { ProjectInfo, CalcParams, BatchResult };
// The report's sections about one component (CompData::ExportSection).
enum class ComponentSection { CompInfo, TestParams, CompResult };

struct TextExportChoices {
  std::int16_t m_ProjectInfo = 0;   // 工程信息: HeaderSection::ProjectInfo
  std::int16_t m_CalcParams = 0;    // 计算参数: HeaderSection::CalcParams
  std::int16_t m_BatchResult = 0;   // 批处理结果: HeaderSection::BatchResult
  std::int16_t m_CompInfo = 1;      // 构件信息: ComponentSection::CompInfo
  std::int16_t m_TestParams = 1;    // 测试参数: ComponentSection::TestParams
  std::int16_t m_CompResult = 1;    // 单件结果: ComponentSection::CompResult
  std::int16_t m_AreaReadings = 1;  // 测区回弹值＋碳化: index, readings and carbonation per test area
  std::int16_t m_AreaResults = 1;   // 测区计算结果: computed values per test area
  std::int16_t m_Separator = 1;     // 分隔符: 0 comma, 1 blank, any other value tab
};

// Stored whole, as nine packed int16 values.
static_assert(sizeof(TextExportChoices) == 18);
static_assert(std::is_standard_layout_v<TextExportChoices> && std::is_trivially_copyable_v<TextExportChoices>);
