/*
 * Builds a strength curve from a JSON description. The parsed text goes into a local curve: first
 * names and formula, then the four tables, which may be filled from that formula. Only a complete
 * curve replaces the caller's, so an error at any point leaves the old one as it was. Errors come
 * out as DataFormatError naming the faulty member.
 */
#include "RebCurveJson.h"

#include <cmath>
#include <json/json.h>
#include <memory>

namespace {

[[noreturn]] void Bad(const std::string& what) { throw DataFormatError("curve description: " + what); }

// A missing member reads as null, which is not numeric, so required numbers need no check of their
// own.
float Num(const Json::Value& v, const std::string& what) {
  if (!v.isNumeric()) Bad(what + " is not a number");
  return static_cast<float>(v.asDouble());
}

template <std::size_t N> void SetText(char (&field)[N], const Json::Value& v, const std::string& what) {
  if (!v.isString()) Bad(what + " is not a text");
  // The length is checked after conversion, in GBK bytes, with one byte kept for the terminating
  // zero: a field of 21 bytes takes ten Chinese characters of two bytes each.
  const std::string gbk = plat::Utf8ToGbk(v.asString());
  if (gbk.size() >= N) Bad(what + " is longer than " + std::to_string(N - 1) + " bytes");
  plat::SetField(field, gbk);
}

// Builds one table from its keys and either explicit rows or a range; "first" and "last" are
// applied at the end, over whatever the rows gave.
void BuildTable(CRebTable& t, const Json::Value& v, const CRebCurve& curve, const std::string& what) {
  t.Clear();
  if (v.isNull()) return;  // an empty table
  if (!v.isObject()) Bad(what + " is not an object");
  const Json::Value& keys = v["keys"];
  if (!keys.isArray() || keys.empty()) Bad(what + ".keys must list the key of every column");
  std::vector<float> k;
  for (const auto& key : keys) k.push_back(Num(key, what + ".keys"));
  const int cols = static_cast<int>(k.size());
  if (v.isMember("rows")) {
    const Json::Value& rows = v["rows"];
    if (!rows.isArray()) Bad(what + ".rows is not a list");
    t.Build(k, static_cast<int>(rows.size()), 0, 0);
    for (Json::ArrayIndex r = 0; r < rows.size(); ++r) {
      if (!rows[r].isArray() || static_cast<int>(rows[r].size()) != cols)
        Bad(what + ".rows[" + std::to_string(r) + "] must hold " + std::to_string(cols) + " values");
      for (int c = 0; c < cols; ++c) t.Row(static_cast<int>(r))[c] = Num(rows[r][c], what + ".rows");
    }
    if (t.m_Rows > 0) {
      t.m_First = t.Row(0)[0];
      t.m_Last = t.Row(t.m_Rows - 1)[0];
    }
  } else if (v.isMember("range")) {
    const Json::Value& range = v["range"];
    const float first = Num(range["first"], what + ".range.first");
    const float last = Num(range["last"], what + ".range.last");
    const float step = Num(range["step"], what + ".range.step");
    // Written as negated comparisons so that a value that is not a number is refused too.
    if (!(step > 0) || !(last >= first)) Bad(what + ".range needs a step above 0 and last >= first");
    // From 20 to 60 in steps of 0.2 this gives 200 + 1 = 201 rows. The added half absorbs the
    // inexact float step, with which the quotient comes out just under 200 and would lose a row.
    const double count = std::floor((static_cast<double>(last) - first) / step + 0.5) + 1;
    // Checked while the count is still a double, before the cast to int.
    if (count > 100000) Bad(what + ".range gives too many rows");
    t.Build(k, static_cast<int>(count), first, 0);
    // Each key is computed from the first one, not from its neighbour, so rounding errors do not
    // add up along the table.
    for (int r = 0; r < t.m_Rows; ++r) t.Row(r)[0] = static_cast<float>(first + static_cast<double>(step) * r);
    t.m_Last = t.m_Rows > 0 ? t.Row(t.m_Rows - 1)[0] : first;
    t.m_Step = t.m_Rows > 1 ? (t.m_Last - t.m_First) / static_cast<float>(t.m_Rows - 1) : 0.0f;
    const std::string fill = v.get("fill", "").asString();
    if (fill == "formula") {
      // Column 0 holds the rebound key of the row, so the formula fills from column 1.
      for (int r = 0; r < t.m_Rows; ++r)
        for (int c = 1; c < cols; ++c) t.Row(r)[c] = curve.FormulaStrength(t.Row(r)[0], k[c]);
    } else if (!fill.empty()) {
      Bad(what + ".fill must be \"formula\"");
    }
  } else {
    Bad(what + " needs \"rows\" or \"range\"");
  }
  // These override the ends taken from the rows. ConvertStrength compares the rebound with the
  // strength table's first and last, so they decide where its out-of-range values begin.
  if (v.isMember("first")) t.m_First = Num(v["first"], what + ".first");
  if (v.isMember("last")) t.m_Last = Num(v["last"], what + ".last");
  // Recomputed because the overrides may have moved either end; a table of one row gets 0 instead
  // of a division by zero.
  t.m_Step = t.m_Rows > 1 ? (t.m_Last - t.m_First) / static_cast<float>(t.m_Rows - 1) : 0.0f;
}

}  // namespace

void BuildCurveFromJson(CRebCurve& curve, const std::string& json) try {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors)) Bad(errors);
  if (!root.isObject()) Bad("not an object");
  CRebCurve c;
  SetText(c.m_Name, root["name"], "name");
  SetText(c.m_Region, root.get("region", "全国"), "region");
  c.m_Regulation = root.get("regulation", 0).asInt();
  if (root.isMember("text")) SetText(c.m_Text, root["text"], "text");
  // The formula has to be read before the tables, since "fill" calculates with its coefficients. A
  // formula block without "use" switches the formula on.
  if (root.isMember("formula")) {
    const Json::Value& f = root["formula"];
    c.m_UseFormula = f.get("use", 1).asInt();
    c.m_A = Num(f["A"], "formula.A");
    c.m_B = Num(f["B"], "formula.B");
    c.m_C = Num(f["C"], "formula.C");
  }
  BuildTable(c.m_Strength, root["strength"], c, "strength");
  BuildTable(c.m_Angle, root["angle"], c, "angle");
  BuildTable(c.m_Face, root["face"], c, "face");
  BuildTable(c.m_Pumping, root["pumping"], c, "pumping");
  // The new curve stays attached to the data file that the old one was working on.
  c.m_File = curve.m_File;
  curve = std::move(c);
} catch (const Json::Exception& e) {
  Bad(e.what());  // nesting past the parser's limit, a value of the wrong kind
}
