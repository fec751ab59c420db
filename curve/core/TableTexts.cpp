#include "TableTexts.h"

#include "text/CFormat.h"

std::string HeaderCellText(const CRebTable& t, int table, int col) {
  if (col <= 0) return table == 3 ? "抗压强度值(MPa)" : "平均回弹值Rm";
  if (table == 2) return col == 1 ? "侧面" : col == 2 ? "表面" : "底面";
  const float key = col < static_cast<int>(t.m_Keys.size()) ? t.m_Keys[col] : 0.0f;
  const std::string value = CellText(key);
  return table == 0 && col == t.m_Cols - 1 ? "≥" + value : value;
}

std::string CellText(float value) { return plat::Format("%.1f", static_cast<double>(value)); }

std::string FocusRowText(int table, int row) {
  static const char* const kTables[4] = {"强度换算表", "角度修正表", "测试面修正表", "泵送修正表"};
  const char* name = kTables[table >= 0 && table < 4 ? table : 0];
  if (row < 0) return plat::Format("当前焦点在%s", name);
  return plat::Format("当前焦点在%s  第%d行", name, row + 1);
}
