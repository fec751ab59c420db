// Small curves and projects for the calculation tests, built in memory.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "HTFile.h"
#include "RebCurve.h"

// Carbonation keys of a strength or pumping table: column 0, then 0..6 mm.
inline std::vector<float> CarbonationKeys() {
  std::vector<float> k{-1};
  for (int i = 0; i <= 12; ++i) k.push_back(0.5f * i);
  return k;
}

// A table curve that converts a rebound value R (10..100) into R MPa at every
// depth, with empty correction tables.
inline CRebCurve LinearCurve(const std::string& nameUtf8, const std::string& regionUtf8 = "全国") {
  CRebCurve c;
  plat::SetFieldUtf8(c.m_Name, nameUtf8);
  plat::SetFieldUtf8(c.m_Region, regionUtf8);
  c.m_Regulation = 1;
  const std::vector<float> keys = CarbonationKeys();
  c.m_Strength.Build(keys, 2, 10, 90);
  for (size_t col = 1; col < keys.size(); ++col) {
    c.m_Strength.Row(0)[col] = 10;
    c.m_Strength.Row(1)[col] = 100;
  }
  return c;
}

// A test area whose mean rebound value is `mean` (one decimal) and whose depth is `depth`.
inline TestAreaData AreaWithMean(float mean, float depth = 0, float core = 0) {
  TestAreaData a;
  const int base = static_cast<int>(std::floor(mean + 0.001f));
  const int up = static_cast<int>(std::lround((mean - base) * 10));
  int i = 0;
  for (int k = 0; k < 3; ++k) a.m_Readings[i++] = static_cast<std::int16_t>(base);
  for (int k = 0; k < 10 - up; ++k) a.m_Readings[i++] = static_cast<std::int16_t>(base);
  for (int k = 0; k < up; ++k) a.m_Readings[i++] = static_cast<std::int16_t>(base + 1);
  for (int k = 0; k < 3; ++k) a.m_Readings[i++] = static_cast<std::int16_t>(base + 1);
  a.m_Carbonation = depth;
  a.m_CoreStrength = core;
  return a;
}

// A version-3 component of the given test areas.
inline CompData CompOf(const std::vector<TestAreaData>& areas, std::int16_t grade = 30) {
  CompData c;
  c.m_Areas = areas;
  c.m_AreaCount = static_cast<std::int16_t>(areas.size());
  c.m_DesignGrade = grade;
  c.m_Pumped = 0;
  c.m_VersionCode = 3;
  return c;
}

// A component of `n` test areas with the same mean rebound value.
inline CompData UniformComp(int n, float mean, float depth = 0) {
  return CompOf(std::vector<TestAreaData>(static_cast<size_t>(n), AreaWithMean(mean, depth)));
}

// A project of the components whose header names `curveUtf8` (kind 0) and
// counts the valid components and their test areas.
inline CHTFile ProjectOf(const std::string& curveUtf8, const std::vector<CompData>& comps) {
  CHTFile f;
  plat::SetFieldUtf8(f.m_Header.m_CurveName, curveUtf8);
  f.m_Components = comps;
  f.m_Header.m_CompCount = static_cast<std::int16_t>(comps.size());
  int validComps = 0, validAreas = 0;
  for (const auto& c : comps)
    if (c.m_Valid) {
      ++validComps;
      validAreas += c.m_AreaCount;
    }
  f.m_Header.m_ValidCompCount = static_cast<std::int16_t>(validComps);
  f.m_Header.m_ValidAreaCount = static_cast<std::int16_t>(validAreas);
  f.m_Header.SetStrengthRange();
  return f;
}
