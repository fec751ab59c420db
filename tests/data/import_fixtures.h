// Instrument files built byte by byte at the offsets of their layouts,
// independently of the reader under test. Also used to make the fuzz seeds.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using Readings = std::array<std::uint8_t, 16>;

inline Readings Ramp(int base) {
  Readings r {};
  for (int i = 0; i < 16; ++i) r[i] = static_cast<std::uint8_t>(base + i);
  return r;
}

inline void PutBe16(std::string& b, size_t at, int v) {
  b[at] = static_cast<char>((v >> 8) & 0xFF);
  b[at + 1] = static_cast<char>(v & 0xFF);
}

inline std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int c : v) s += static_cast<char>(c);
  return s;
}

// One component record of the older layout (D9 98 mark, big-endian numbers).
struct OldRecord {
  int number = 1;
  std::vector<std::uint8_t> name = {20, 1, 2};  // "K12", ended by 0x80
  int face = 0, angle = 4, pumped = 1;
  int day = 5, month = 6, year = 10;
  std::vector<Readings> readings = {Ramp(30), Ramp(40)};
  std::vector<std::uint8_t> carbonation = {15, 20};  // tenths of mm, one per test area

  std::string Bytes() const {
    const size_t n = readings.size();
    std::string b(32 + 16 * n + 16 * ((n + 15) / 16), '\0');
    b[0] = '\xD9';
    b[1] = '\x98';
    PutBe16(b, 2, number);
    for (size_t i = 0; i < 6; ++i) b[4 + i] = static_cast<char>(i < name.size() ? name[i] : 0x80);
    b[10] = static_cast<char>(n);
    b[12] = static_cast<char>(face);
    b[13] = static_cast<char>(angle);
    b[14] = static_cast<char>(pumped);
    b[18] = static_cast<char>(day);
    b[19] = static_cast<char>(month);
    b[21] = static_cast<char>(year);
    for (size_t j = 0; j < n; ++j)
      for (int k = 0; k < 16; ++k) b[32 + 16 * j + k] = static_cast<char>(readings[j][k]);
    for (size_t j = 0; j < carbonation.size() && j < n; ++j) b[32 + 16 * n + j] = static_cast<char>(carbonation[j]);
    return b;
  }
};

// An .HT file: each record preceded by the two type-code bytes and two filler bytes.
inline std::string HtFile(const std::vector<OldRecord>& records, std::uint8_t type0 = 20, std::uint8_t type1 = 6) {
  std::string f;
  for (const auto& r : records) f += Bytes({type0, type1, 0, 0}) + r.Bytes();
  return f;
}

// A .qvz file: 256-byte header (curve code in the upper four bits of byte 1,
// record count at 6-7), then the records.
inline std::string QvzFile(const std::vector<OldRecord>& records, int curveCode, int count) {
  std::string f(256, '\0');
  f[1] = static_cast<char>(curveCode << 4);
  PutBe16(f, 6, count);
  for (const auto& r : records) f += r.Bytes();
  return f;
}

// An H476 file: one component at fixed offsets.
struct H476File {
  int mark11 = 40, mark12 = 6;
  std::array<std::uint8_t, 6> name = {20, 6, 37, 0, 1, 2};  // "K6-012"
  int year = 2015, month = 3, day = 9;
  int readingsPerArea = 16, face = 0, angleCode = 4, pumped = 0, curveCode = 0;
  int temperature = 21, min10 = 253, mean10 = 301, sd10 = 27, estimate10 = 262;
  std::array<int, 120> carbonation;  // 40 groups of three, hundredths of mm
  std::vector<Readings> readings = {Ramp(30), Ramp(40)};
  int areaCount = -1;  // byte 39; -1: the number of readings given

  H476File() { carbonation.fill(-1); }
  H476File& Group(int g, int a, int b, int c) {
    carbonation[3 * g] = a;
    carbonation[3 * g + 1] = b;
    carbonation[3 * g + 2] = c;
    return *this;
  }
  std::string Bytes() const {
    std::string b(330 + 16 * readings.size(), '\0');
    b[11] = static_cast<char>(mark11);
    b[12] = static_cast<char>(mark12);
    b[17] = '\x5A';
    for (int i = 0; i < 4; ++i) b[18 + i] = static_cast<char>(0xA0 + i);
    for (int i = 0; i < 6; ++i) b[26 + i] = static_cast<char>(name[i]);
    PutBe16(b, 32, year);
    b[34] = static_cast<char>(month);
    b[35] = static_cast<char>(day);
    b[39] = static_cast<char>(areaCount < 0 ? readings.size() : areaCount);
    b[40] = static_cast<char>(readingsPerArea);
    b[41] = static_cast<char>(face);
    b[42] = static_cast<char>(angleCode);
    b[43] = static_cast<char>(pumped);
    b[46] = static_cast<char>(curveCode);
    for (int i = 0; i < 32; ++i) b[47 + i] = static_cast<char>(i + 1);
    PutBe16(b, 79, temperature);
    PutBe16(b, 82, min10);
    PutBe16(b, 84, mean10);
    PutBe16(b, 86, sd10);
    PutBe16(b, 88, estimate10);
    for (int i = 0; i < 120; ++i) PutBe16(b, 90 + 2 * i, carbonation[i]);
    for (size_t j = 0; j < readings.size(); ++j)
      for (int k = 0; k < 16; ++k) b[330 + 16 * j + k] = static_cast<char>(readings[j][k]);
    return b;
  }
};

// One 32-byte test-area block of an .HTA file.
inline std::string HtaBlock(const Readings& readings, std::array<int, 5> carbonation, int strength) {
  std::string b(32, '\0');
  for (int i = 0; i < 16; ++i) b[i] = static_cast<char>(readings[i]);
  for (int i = 0; i < 5; ++i) {
    b[16 + 2 * i] = static_cast<char>(carbonation[i] & 0xFF);
    b[17 + 2 * i] = static_cast<char>((carbonation[i] >> 8) & 0xFF);
  }
  b[26] = 1;
  b[27] = 2;
  b[28] = 3;
  b[29] = static_cast<char>(strength & 0xFF);
  b[30] = static_cast<char>((strength >> 8) & 0xFF);
  b[31] = 4;
  return b;
}

// An .HTA file: length, JSON text, blocks.
inline std::string HtaFile(const std::string& json, const std::string& blocks, long announced = -1) {
  const unsigned long n = announced < 0 ? json.size() : static_cast<unsigned long>(announced);
  std::string f = Bytes({static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF),
                         static_cast<int>((n >> 16) & 0xFF), static_cast<int>((n >> 24) & 0xFF)});
  return f + json + blocks;
}

// A project of two parts with 3 and 2 test areas (JSON text, UTF-8, with a comment).
inline std::string HtaJson() {
  return R"({
  // a project as a data source writes it
  "mark": "HT", "version": "1.2", "projectName": "滨江大桥",
  "consignDate": 1262347200000, "createDate": 1577822400000,
  "basicInfo": {"建设单位": "城建集团", "工程地址": "江滨路8号", "委托单位": "监理公司",
                "施工单位": "一建公司", "委托编号": "WT-2020-07"},
  "location": {"locationPictureName": "loc.jpg", "latitude": 30.5, "longitude": 120.25, "accuracy": 5,
               "locationTime": 1577880000000},
  "specInfo": {"markName": "m", "isResultModify": true, "isResultModify2": false, "stengthModifyMode": 2},
  "partData": [
    {"partId": " 12柱A第三跨", "partName": "一层柱", "areaCount": 3, "isPump": true,
     "photoNames": [{"photoName": "p1.jpg"}], "designClass": 6, "testPointCount": 16, "carbTestCount": 3,
     "calMode": 1, "partEvaluation": 2,
     "testDate": 1577880000000, "pourDate": 1575288000000, "bianYi": 0.5,
     "testSurfaceState": {"testAngle": 1, "testSide": 0, "testEnvironment": 1, "testSurface": 1},
     "infoStrings": {"仪器型号": "HM-07", "仪器编号": "No.88", "构件部位": "轴3"}},
    {"partId": "7", "partName": "梁", "areaCount": 2, "isPump": false, "designClass": 8,
     "testDate": 1577880000000, "pourDate": 1577880000000,
     "testSurfaceState": {"testAngle": 9, "testSide": 1}}
  ]
})";
}

// The blocks of HtaJson: five test areas.
inline std::string HtaBlocks() {
  return HtaBlock(Ramp(30), {150, 0, -5, 250, 0}, 325) + HtaBlock(Ramp(31), {0, 0, 0, 0, 0}, 0) +
         HtaBlock(Readings {0xFF, 0xFE, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53}, {120, 140, 0, 0, 0}, -2) +
         HtaBlock(Ramp(40), {300, 0, 0, 0, 0}, 0) + HtaBlock(Ramp(41), {0, 0, 0, 0, 75}, 0);
}

}  // namespace fixture
