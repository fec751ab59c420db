// Curve files and curve texts written byte by byte, independently of the
// code under test.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/GbkText.h"

namespace curvebytes {

struct Table {
  int cols = 0;
  float first = 0, last = 0;
  std::vector<float> header;             // cols values
  std::vector<std::vector<float>> rows;  // each cols values
};

struct Curve {
  std::string name;    // UTF-8
  std::string region = "全国";
  std::int32_t regulation = 0, useFormula = 0;
  float a = 0, b = 0, c = 0;
  Table tables[4];
};

inline void PutI32(std::string& b, std::int32_t v) {
  char raw[4];
  std::memcpy(raw, &v, 4);
  b.append(raw, 4);
}
inline void PutF32(std::string& b, float v) {
  char raw[4];
  std::memcpy(raw, &v, 4);
  b.append(raw, 4);
}
inline void PutText(std::string& b, const std::string& utf8, std::size_t width) {
  std::string gbk = plat::Utf8ToGbk(utf8);
  gbk.resize(width, '\0');
  b += gbk;
}

// The bytes of a curve file: name, region, flags, A B C, 50 bytes, four tables.
inline std::string FileBytes(const Curve& c) {
  std::string b;
  PutText(b, c.name, 20);
  PutText(b, c.region, 20);
  PutI32(b, c.regulation);
  PutI32(b, c.useFormula);
  PutF32(b, c.a);
  PutF32(b, c.b);
  PutF32(b, c.c);
  b.append(50, '\0');
  for (const Table& t : c.tables) {
    PutI32(b, t.cols);
    PutI32(b, static_cast<std::int32_t>(t.rows.size()));
    PutF32(b, t.first);
    PutF32(b, t.last);
    for (float h : t.header) PutF32(b, h);
    for (const auto& row : t.rows)
      for (float v : row) PutF32(b, v);
  }
  return b;
}

// Default headers: carbonation -1, 0 .. 8 by 0.5; angle; face.
inline std::vector<float> Carbonation(int cols) {
  std::vector<float> h{-1.0f};
  for (int i = 0; static_cast<int>(h.size()) < cols; ++i) h.push_back(0.5f * static_cast<float>(i));
  return h;
}
inline std::vector<float> Angles() { return {-1.0f, 90, 60, 45, 30, 0, -30, -45, -60, -90}; }
inline std::vector<float> Faces() { return {-1.0f, 0, 1, 2}; }

// `count` blank rows keyed first + step * i (one rounding to float).
inline std::vector<std::vector<float>> BlankRows(int cols, int count, float first, float step) {
  std::vector<std::vector<float>> rows;
  for (int i = 0; i < count; ++i) {
    std::vector<float> row(cols, 0.0f);
    row[0] = static_cast<float>(static_cast<double>(first) + static_cast<double>(step) * i);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace curvebytes
