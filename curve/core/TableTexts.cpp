/*
 * Turns table values into the texts of the cells and typed texts back into values. CellText and
 * TableNumber are counterparts: both keep to one decimal and neither yields a negative zero.
 * CellInputOf supplies a table's bounds and message, and CellValue applies those bounds to what
 * TableNumber has parsed.
 */
#include "TableTexts.h"

#include <cctype>
#include <charconv>

#include "text/CFormat.h"

std::string HeaderCellText(const CRebTable& t, int table, int col) {
  if (col <= 0) return table == 3 ? "抗压强度值(MPa)" : "平均回弹值Rm";
  if (table == 2) return col == 1 ? "侧面" : col == 2 ? "表面" : "底面";
  // A column without a header value shows as 0.0.
  const float key = col < static_cast<int>(t.m_Keys.size()) ? t.m_Keys[col] : 0.0f;
  const std::string value = CellText(key);
  // With 14 columns, column 13 of table 0 has the default key 6.0 and reads "≥6.0".
  return table == 0 && col == t.m_Cols - 1 ? "≥" + value : value;
}

std::string CellText(float value) {
  return plat::Format("%.1f", value == 0 ? 0.0 : static_cast<double>(value));  // -0 shows as 0.0
}

std::string FocusRowText(int table, int row) {
  static const char* const kTables[4] = {"强度换算表", "角度修正表", "测试面修正表", "泵送修正表"};
  // An index outside the four tables gets the first name.
  const char* name = kTables[table >= 0 && table < 4 ? table : 0];
  if (row < 0) return plat::Format("当前焦点在%s", name);
  return plat::Format("当前焦点在%s  第%d行", name, row + 1);
}

CellInput CellInputOf(int table) {
  const float strength = HighestStrengthBound();
  // These bounds stay for tables 1 and 2; table 3 replaces them but keeps the word.
  CellInput in{-99.9f, 99.9f, {}};
  const char* what = "修正值";
  if (table == 0) {
    in = {0.0f, strength, {}};
    what = "换算强度";
  } else if (table == 3) {
    in = {-strength, strength, {}};
  }
  // Built last, so that it quotes the bounds finally chosen.
  in.message = plat::Format("%s只能是%.1f到%.1f之间、至多一位小数的数字！", what, static_cast<double>(in.min),
                            static_cast<double>(in.max));
  return in;
}

std::optional<float> TableNumber(std::string_view text) {
  std::string_view t = text;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  const std::size_t point = t.find('.');
  const std::string_view whole = t.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
  const auto digits = [](std::string_view d) {
    for (char c : d)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  // ".5" and "5." pass; an empty text, a lone sign or point, and "1.25" do not. The text is
  // therefore not empty when its front is read below.
  if (whole.size() + decimals.size() == 0 || decimals.size() > 1 || !digits(whole) || !digits(decimals))
    return std::nullopt;
  double v = 0;
  const std::string_view number = text.front() == '+' ? text.substr(1) : text;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != number.data() + number.size()) return std::nullopt;
  const float f = static_cast<float>(v);
  return f == 0 ? 0.0f : f;  // no -0: a value written back reads "0.0"
}

std::optional<float> CellValue(const CellInput& in, std::string_view text) {
  const std::optional<float> v = TableNumber(text);
  // Both bounds are included. The comparison is in float, so a typed 99.9 equals the bound 99.9f.
  if (!v || *v < in.min || *v > in.max) return std::nullopt;
  return v;
}
