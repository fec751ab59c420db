#include "HTJson.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <json/json.h>
#include <limits>
#include <sstream>
#include <type_traits>

namespace {

std::string Hex(const unsigned char* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

std::string Quote(const std::string& utf8) {
  std::string s = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': s += "\\\""; break;
      case '\\': s += "\\\\"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\t': s += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          s += buf;
        } else {
          s += static_cast<char>(c);
        }
    }
  }
  return s + "\"";
}

std::string Number(float f) {
  if (std::isnan(f)) return "\"nan\"";
  if (std::isinf(f)) return f > 0 ? "\"inf\"" : "\"-inf\"";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

struct JsonWriter {
  std::ostringstream& out;
  std::string indent;
  bool first = true;

  void Key(const char* name) {
    out << (first ? "" : ",") << "\n" << indent << "\"" << name << "\": ";
    first = false;
  }
  template <class T> void operator()(const char* name, const T& f) {
    Key(name);
    if constexpr (std::is_same_v<T, float>) {
      out << Number(f);
    } else if constexpr (std::is_arithmetic_v<T>) {
      out << static_cast<long long>(f);
    } else if constexpr (std::is_array_v<T>) {
      using E = std::remove_extent_t<T>;
      if constexpr (std::is_same_v<E, char>) {
        out << Quote(plat::GbkToUtf8(plat::GetField(f)));
      } else if constexpr (std::is_same_v<E, unsigned char>) {
        out << "\"" << Hex(f, sizeof f) << "\"";
      } else {
        out << "[";
        for (size_t i = 0; i < std::extent_v<T>; ++i) out << (i ? ", " : "") << static_cast<long long>(f[i]);
        out << "]";
      }
    }
  }
};

template <class Visit> void Object(std::ostringstream& out, const std::string& indent, Visit visit) {
  out << "{";
  JsonWriter w{out, indent + "  "};
  visit(w);
  out << "\n" << indent << "}";
}

void WriteAreas(JsonWriter& w, const char* name, const std::vector<TestAreaData>& areas) {
  w.Key(name);
  w.out << "[";
  for (size_t i = 0; i < areas.size(); ++i) {
    w.out << (i ? ", " : "") << "\n" << w.indent << "  ";
    Object(w.out, w.indent + "  ", [&](JsonWriter& aw) { const_cast<TestAreaData&>(areas[i]).VisitFields(aw); });
  }
  w.out << (areas.empty() ? "]" : "\n" + w.indent + "]");
}

// ---- reading ---------------------------------------------------------------

unsigned char HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw DataFormatError("bad hexadecimal text");
}

float FloatOf(const Json::Value& v) {
  if (v.isString()) {
    std::string s = v.asString();
    if (s == "nan") return NAN;
    if (s == "inf") return INFINITY;
    if (s == "-inf") return -INFINITY;
    throw DataFormatError("bad number: " + s);
  }
  return v.asFloat();
}

// An integer that the field of type T holds; anything else is refused, not wrapped.
template <class T> T IntegerOf(const Json::Value& v, const char* name) {
  const std::int64_t x = v.asInt64();
  if (x < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      x > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    throw DataFormatError(std::string(name) + " " + std::to_string(x) + " does not fit its field");
  return static_cast<T>(x);
}

struct JsonReader {
  const Json::Value& obj;
  template <class T> void operator()(const char* name, T& f) {
    if (!obj.isMember(name)) return;
    const Json::Value& v = obj[name];
    if constexpr (std::is_same_v<T, float>) {
      f = FloatOf(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
      f = IntegerOf<T>(v, name);
    } else if constexpr (std::is_array_v<T>) {
      using E = std::remove_extent_t<T>;
      if constexpr (std::is_same_v<E, char>) {
        // A text the field cannot hold whole is refused, never cut.
        const std::string gbk = plat::Utf8ToGbk(v.asString());
        if (gbk.size() >= sizeof f)
          throw DataFormatError(std::string(name) + " is " + std::to_string(gbk.size()) +
                                   " bytes of GBK text; the field holds at most " + std::to_string(sizeof f - 1));
        plat::SetField(f, gbk);
      } else if constexpr (std::is_same_v<E, unsigned char>) {
        std::string s = v.asString();
        if (s.size() != 2 * sizeof f) throw DataFormatError(std::string("wrong length of ") + name);
        for (size_t i = 0; i < sizeof f; ++i) f[i] = HexDigit(s[2 * i]) << 4 | HexDigit(s[2 * i + 1]);
      } else {
        if (!v.isArray() || v.size() != std::extent_v<T>) throw DataFormatError(std::string("wrong length of ") + name);
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) f[i] = IntegerOf<E>(v[i], name);
      }
    }
  }
};

// The counts of a data file are 16-bit fields: more records than they hold
// cannot be written, and a negative count makes a file that no reader takes.
constexpr std::size_t kMaxCount = std::numeric_limits<std::int16_t>::max();

void RequireCount(const char* name, long long n) {
  if (n < 0 || n > static_cast<long long>(kMaxCount))
    throw DataFormatError(std::string(name) + " is " + std::to_string(n) + "; a data file holds 0 to " +
                             std::to_string(kMaxCount));
}

// A count that names more records than the description gives cannot be written.
void RequireRecords(const char* name, long long n, std::size_t records) {
  if (n > static_cast<long long>(records))
    throw DataFormatError(std::string(name) + " is " + std::to_string(n) + "; the description lists " +
                          std::to_string(records));
}

const Json::Value& ListOf(const Json::Value& v, const char* name) {
  if (!v.isNull() && !v.isArray()) throw DataFormatError(std::string(name) + " is not a list");
  if (v.size() > kMaxCount)
    throw DataFormatError(std::string(name) + " holds " + std::to_string(v.size()) + " entries; a data file holds " +
                             std::to_string(kMaxCount));
  return v;
}

std::vector<TestAreaData> ReadAreas(const Json::Value& list) {
  ListOf(list, "a list of test areas");
  std::vector<TestAreaData> areas;
  for (const auto& a : list) {
    TestAreaData area;
    JsonReader r{a};
    area.VisitFields(r);
    areas.push_back(area);
  }
  return areas;
}

}  // namespace

std::string DumpJson(const CHTFile& file) {
  std::ostringstream out;
  CHTFile& f = const_cast<CHTFile&>(file);  // the visitors take fields by reference; nothing is changed
  Object(out, "", [&](JsonWriter& w) {
    w.Key("m_Header");
    Object(out, w.indent, [&](JsonWriter& hw) {
      f.m_Header.VisitHeader(hw);
      f.m_Header.VisitExtension(hw);
      hw.Key("m_DataBlocks");
      out << "[";
      for (size_t i = 0; i < f.m_Header.m_DataBlocks.size(); ++i) {
        const std::string& b = f.m_Header.m_DataBlocks[i];
        out << (i ? ", " : "") << "\"" << Hex(reinterpret_cast<const unsigned char*>(b.data()), b.size()) << "\"";
      }
      out << "]";
    });
    w.Key("m_Components");
    out << "[";
    for (size_t i = 0; i < f.m_Components.size(); ++i) {
      out << (i ? ", " : "") << "\n" << w.indent << "  ";
      CompData& c = f.m_Components[i];
      Object(out, w.indent + "  ", [&](JsonWriter& cw) {
        cw("m_VersionCode", c.m_VersionCode);
        c.VisitPrefix(cw);
        c.VisitBody(cw);
        WriteAreas(cw, "m_Areas", c.m_Areas);
        WriteAreas(cw, "m_OrigAreas", c.m_OrigAreas);
      });
    }
    out << (f.m_Components.empty() ? "]" : "\n" + w.indent + "]");
  });
  out << "\n";
  return out.str();
}

namespace {

// ---- the description's outline -----------------------------------------------
// A description is read one component at a time: the outline below finds the
// components' texts without building them, so that a description costs its
// text, the file it makes and one component, never the parse of the whole.

// The first byte from `i` that is neither a blank nor inside a comment.
std::size_t SkipBlanks(std::string_view t, std::size_t i) {
  while (i < t.size()) {
    const char c = t[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n' && t[i] != '\r') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      const std::size_t end = t.find("*/", i + 2);
      i = end == std::string_view::npos ? t.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

// One past the end of the value that starts at `i` (a string, an object or
// an array with all it holds, or a number or word); npos when the text ends
// inside it. What lies inside is not checked: the parse of the value does.
std::size_t ValueEnd(std::string_view t, std::size_t i) {
  std::size_t depth = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '"') {
      for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
      if (i >= t.size()) return std::string_view::npos;
      ++i;
    } else if (c == '{' || c == '[') {
      ++depth;
      ++i;
    } else if (c == '}' || c == ']') {
      if (depth == 0) return i;  // the end of the list or object around a word
      --depth;
      ++i;
    } else if (c == '/' && i + 1 < t.size() && (t[i + 1] == '/' || t[i + 1] == '*')) {
      i = SkipBlanks(t, i);
      continue;
    } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ':')) {
      return i;
    } else {
      ++i;
    }
    if (depth == 0 && (c == '"' || c == '}' || c == ']')) return i;
  }
  return depth == 0 ? i : std::string_view::npos;
}

// The top-level member `key` of the object that is the text: the span of its
// value (the last one of that key, as the parse keeps it); npos, npos when
// there is none or the text is no object.
std::pair<std::size_t, std::size_t> MemberValue(std::string_view t, std::string_view key) {
  std::pair<std::size_t, std::size_t> found{std::string_view::npos, std::string_view::npos};
  std::size_t i = SkipBlanks(t, 0);
  if (i >= t.size() || t[i] != '{') return found;
  i = SkipBlanks(t, i + 1);
  while (i < t.size() && t[i] == '"') {
    const std::size_t keyEnd = ValueEnd(t, i);
    if (keyEnd == std::string_view::npos) break;
    const std::string_view name = t.substr(i + 1, keyEnd - i - 2);
    i = SkipBlanks(t, keyEnd);
    if (i >= t.size() || t[i] != ':') break;
    i = SkipBlanks(t, i + 1);
    const std::size_t end = ValueEnd(t, i);
    if (end == std::string_view::npos) break;
    if (name == key) found = {i, end};
    i = SkipBlanks(t, end);
    if (i >= t.size() || t[i] != ',') break;
    i = SkipBlanks(t, i + 1);
  }
  return found;
}

// Calls each(text) for every element of the list whose text is `list`;
// returns the number of elements. A list that is not well formed ends with
// DataFormatError.
template <class Each> std::size_t EachElement(std::string_view list, Each each) {
  std::size_t n = 0;
  std::size_t i = SkipBlanks(list, 1);
  while (i < list.size() && list[i] != ']') {
    const std::size_t end = ValueEnd(list, i);
    if (end == std::string_view::npos || end == i) throw DataFormatError("not a JSON description: a list ends early");
    each(list.substr(i, end - i));
    ++n;
    i = SkipBlanks(list, end);
    if (i < list.size() && list[i] == ',') i = SkipBlanks(list, i + 1);
  }
  return n;
}

Json::Value ParseJson(std::string_view text) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
      throw DataFormatError("not a JSON description: " + errors);
  } catch (const Json::Exception& e) {
    throw DataFormatError(std::string("not a JSON description: ") + e.what());  // nested too deep
  }
  return root;
}

CompData ReadComponent(const Json::Value& cj) {
  CompData c;
  JsonReader cr{cj};
  cr("m_VersionCode", c.m_VersionCode);
  c.VisitPrefix(cr);
  c.VisitBody(cr);
  if (cj.isMember("m_Areas")) c.m_Areas = ReadAreas(cj["m_Areas"]);
  if (!cj.isMember("m_AreaCount")) c.m_AreaCount = static_cast<std::int16_t>(c.m_Areas.size());
  if (cj.isMember("m_OrigAreas")) {
    c.m_OrigAreas = ReadAreas(cj["m_OrigAreas"]);
    if (!cj.isMember("m_OrigAreaCount")) c.m_OrigAreaCount = static_cast<std::int16_t>(c.m_OrigAreas.size());
    if (!cj.isMember("m_HasOriginal")) c.m_HasOriginal = 1;
  }
  RequireCount("m_AreaCount", c.m_AreaCount);
  RequireCount("m_OrigAreaCount", c.m_OrigAreaCount);
  RequireRecords("m_AreaCount", c.m_AreaCount, c.m_Areas.size());
  if (c.m_HasOriginal) RequireRecords("m_OrigAreaCount", c.m_OrigAreaCount, c.m_OrigAreas.size());
  return c;
}

}  // namespace

void BuildFromJson(CHTFile& file, const std::string& json) {
  // The description without its components is parsed whole; the components one by one.
  const std::string_view text(json);
  const auto [listAt, listEnd] = MemberValue(text, "m_Components");
  const bool list = listAt != std::string_view::npos && text[listAt] == '[';
  const Json::Value root =
      ParseJson(list ? std::string(text.substr(0, listAt)) + "[]" + std::string(text.substr(listEnd)) : json);
  if (!root.isObject()) throw DataFormatError("not a JSON description: not an object");
  if (!root["m_Header"].isObject()) throw DataFormatError("not a description of a data file: no \"m_Header\"");
  CHTFile out;
  try {
    const Json::Value& h = root["m_Header"];
    JsonReader hr{h};
    out.m_Header.VisitHeader(hr);
    out.m_Header.VisitExtension(hr);
    for (const auto& b : ListOf(h["m_DataBlocks"], "m_DataBlocks")) {
      std::string hex = b.asString(), bytes;
      if (hex.size() % 2) throw DataFormatError("bad data block");
      for (size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(HexDigit(hex[i]) << 4 | HexDigit(hex[i + 1]));
      out.m_Header.m_DataBlocks.push_back(bytes);
    }
    if (!out.m_Header.m_DataBlocks.empty() && !h.isMember("m_HasDataBlocks")) out.m_Header.m_HasDataBlocks = 1;
    long long areaTotal = 0, validComps = 0, validAreas = 0;
    ListOf(root["m_Components"], "m_Components");  // not a list: refused
    const std::size_t listed = !list ? 0 : EachElement(text.substr(listAt, listEnd - listAt), [&](std::string_view c) {
      if (out.m_Components.size() == kMaxCount) return;  // too many: counted, not read
      out.m_Components.push_back(ReadComponent(ParseJson(c)));
      const CompData& added = out.m_Components.back();
      areaTotal += added.m_AreaCount;
      if (added.m_Valid) {
        ++validComps;
        validAreas += added.m_AreaCount;
      }
    });
    if (listed > kMaxCount)
      throw DataFormatError("m_Components holds " + std::to_string(listed) + " entries; a data file holds " +
                            std::to_string(kMaxCount));
    // counts that the description leaves out follow the records
    const auto count = [&h](const char* name, std::int16_t& field, long long records) {
      if (!h.isMember(name)) {
        RequireCount(name, records);
        field = static_cast<std::int16_t>(records);
      }
      RequireCount(name, field);
    };
    count("m_CompCount", out.m_Header.m_CompCount, static_cast<long long>(out.m_Components.size()));
    RequireRecords("m_CompCount", out.m_Header.m_CompCount, out.m_Components.size());
    count("m_AreaTotal", out.m_Header.m_AreaTotal, areaTotal);
    count("m_ValidCompCount", out.m_Header.m_ValidCompCount, validComps);
    count("m_ValidAreaCount", out.m_Header.m_ValidAreaCount, validAreas);
  } catch (const Json::Exception& e) {
    throw DataFormatError(std::string("bad description: ") + e.what());
  }
  file = std::move(out);
}
