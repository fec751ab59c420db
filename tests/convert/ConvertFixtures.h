// Source files for the converter: rebound data files and .qvz files with
// their record dates as BCD bytes.
#pragma once
#include <string>

#include "Fixtures.h"
#include "import_fixtures.h"

namespace convertfx {

// A .qvz file of two records; the first record's BCD date bytes (27, 28, 30)
// hold `day`, `month` and `year`, the second's 0x05, 0x06, 0x10.
inline std::string QvzWithBcdDates(int day, int month, int year) {
  fixture::OldRecord a, b;
  b.number = 2;
  b.readings = {fixture::Ramp(25)};
  b.carbonation = {5};
  std::string ra = a.Bytes(), rb = b.Bytes();
  ra[27] = static_cast<char>(day);
  ra[28] = static_cast<char>(month);
  ra[30] = static_cast<char>(year);
  rb[27] = 0x05;
  rb[28] = 0x06;
  rb[30] = 0x10;
  std::string f(256, '\0');
  fixture::PutBe16(f, 6, 2);
  return f + ra + rb;
}

}  // namespace convertfx
