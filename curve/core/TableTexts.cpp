#include "TableTexts.h"

#include "text/CFormat.h"

std::string HeaderCellText(const CRebTable& t, int table, int col) {
  if (col <= 0) return table == 3 ? "抗压强度值(MPa)" : "平均回弹值Rm";
  if (table == 2) return col == 1 ? "侧面" : col == 2 ? "表面" : "底面";
  const float key = col < static_cast<int>(t.m_Keys.size()) ? t.m_Keys[col] : 0.0f;
  const std::string value = CellText(key);
  return table == 0 && col == t.m_Cols - 1 ? "≥" + value : value;
}

std::string CellText(float value) {
  return plat::Format("%.1f", value == 0 ? 0.0 : static_cast<double>(value));  // -0 shows as 0.0
}

std::string FocusRowText(int table, int row) {
  static const char* const kTables[4] = {"强度换算表", "角度修正表", "测试面修正表", "泵送修正表"};
  const char* name = kTables[table >= 0 && table < 4 ? table : 0];
  if (row < 0) return plat::Format("当前焦点在%s", name);
  return plat::Format("当前焦点在%s  第%d行", name, row + 1);
}

CellInput CellInputOf(int table) {
  const float strength = HighestStrengthBound();
  CellInput in{-99.9f, 99.9f, {}};
  const char* what = "修正值";
  if (table == 0) {
    in = {0.0f, strength, {}};
    what = "换算强度";
  } else if (table == 3) {
    in = {-strength, strength, {}};
  }
  in.message = plat::Format("%s只能是%.1f到%.1f之间、至多一位小数的数字！", what, static_cast<double>(in.min),
                            static_cast<double>(in.max));
  return in;
}
