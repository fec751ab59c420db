/*
 * Builds rebound data files as raw bytes and drives the code under test with them. The Raw*
 * builders each fill a zeroed block of fixed size through the chained RawBytes setters, and
 * RawFile joins the blocks in file order. LoadBytes and StoreBytes pass such bytes through
 * CHTFile::Serialize, while the remaining helpers supply a temporary folder, run htdtool and
 * import instrument files.
 */
#include "Fixtures.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "InstrumentFileReader.h"

// Copies with memcpy because a field may start at an odd offset. The setters never enlarge b, so
// the whole value must fit inside the block.
RawBytes& RawBytes::I16(size_t off, std::int16_t v) {
  std::memcpy(&b[off], &v, 2);
  return *this;
}
RawBytes& RawBytes::I32(size_t off, std::int32_t v) {
  std::memcpy(&b[off], &v, 4);
  return *this;
}
RawBytes& RawBytes::F32(size_t off, float v) {
  std::memcpy(&b[off], &v, 4);
  return *this;
}
RawBytes& RawBytes::U8(size_t off, std::uint8_t v) {
  b[off] = static_cast<char>(v);
  return *this;
}
// The NUL needs room too: off + gbk.size() must be below b.size().
RawBytes& RawBytes::Text(size_t off, const std::string& gbk) {
  std::memcpy(&b[off], gbk.data(), gbk.size());
  b[off + gbk.size()] = '\0';
  return *this;
}
std::int16_t RawBytes::GetI16(size_t off) const {
  std::int16_t v;
  std::memcpy(&v, &b[off], 2);
  return v;
}
float RawBytes::GetF32(size_t off) const {
  float v;
  std::memcpy(&v, &b[off], 4);
  return v;
}

RawBytes RawHeader(const std::string& versionText, int comps, const std::string& curveGbk) {
  RawBytes h(1116);
  h.Text(0, versionText).I16(20, static_cast<std::int16_t>(comps));
  h.Text(28, plat::G("测试工程"));
  h.Text(848, plat::G("2010年05月06日")).Text(864, plat::G("2011年07月08日"));
  h.Text(884, "Rep:001").Text(958, plat::G("全国"));
  h.F32(978, 0.0389f).F32(982, 1.96f).F32(986, -0.0363f).F32(990, 1.0f).I16(994, 30);
  h.Text(996, curveGbk.empty() ? plat::G("全国规程") : curveGbk);
  h.F32(1022, 0.95f).F32(1100, 1.645f);
  return h;
}

RawBytes RawExtension(std::int16_t hasDataBlocks, std::int16_t low, std::int16_t high) {
  RawBytes e(320);
  e.Text(0, plat::G("柱")).Text(50, plat::G("检测路1号"));
  e.I16(220, hasDataBlocks).I16(222, low).I16(224, high);
  return e;
}

RawBytes RawPrefix() {
  RawBytes p(279);
  p.U8(5, 16);
  // The 240 bytes from offset 39 end exactly at the block's 279.
  std::memset(&p.b[39], 0xFF, 240);
  return p;
}

RawBytes RawBody(const std::string& nameGbk, int areas, int hasOriginal, int origAreas) {
  RawBytes c(374);
  c.I16(0, 1).Text(2, nameGbk).I16(52, 30);
  c.Text(54, plat::G("2010年01月02日")).Text(70, plat::G("2010年03月04日"));
  c.Text(186, plat::G("代码")).Text(196, plat::G("2010年03月04日"));
  c.I16(236, static_cast<std::int16_t>(areas)).I32(242, 1).I32(250, 1);
  c.I16(254, 25).I16(256, 80).I16(258, static_cast<std::int16_t>(hasOriginal));
  // A negative origAreas derives the count: 2 areas give 2 with hasOriginal 1, otherwise 0. An
  // explicit value is stored as given, even if it differs from areas.
  c.I16(260, static_cast<std::int16_t>(origAreas < 0 ? (hasOriginal == 1 ? areas : 0) : origAreas));
  return c;
}

RawBytes RawArea(int base, float carbonation, float core) {
  RawBytes a(80);
  for (int i = 0; i < 16; ++i) a.I16(2 * i, static_cast<std::int16_t>(base + i));
  a.F32(32, carbonation).F32(64, core);
  return a;
}

// version also indexes kVersionTexts. Version 3 with one component of 2 areas gives 1116 + 320 +
// 279 + 374 + 4 * 80 = 2409 bytes.
std::string RawFile(int version, int comps, int areas, float carbonation) {
  RawBytes f = RawHeader(kVersionTexts[version], comps);
  if (version >= 2) f.Append(RawExtension());
  for (int c = 0; c < comps; ++c) {
    if (version == 3) f.Append(RawPrefix());
    f.Append(RawBody(plat::G("构件") + std::to_string(c), areas));
    // The second pass writes the originals, whose count RawBody has set equal to areas by default.
    for (int pass = 0; pass < 2; ++pass)
      for (int a = 0; a < areas; ++a) f.Append(RawArea(30 + a, carbonation, 0));
  }
  return f.b;
}

void LoadBytes(CHTFile& f, const std::string& bytes) {
  plat::ArchiveReader r(bytes.data(), bytes.size());
  f.Serialize(r);
}

// The version stays set in f after the call.
std::string StoreBytes(CHTFile& f, int version) {
  f.m_WriteVersion = version;
  plat::ArchiveWriter w;
  f.Serialize(w);
  return w.Bytes();
}

std::string TempFolder() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("rebound_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    // atexit takes a plain function pointer, so the lambda cannot capture d and builds the path
    // again. The error_code overload keeps a failed removal from throwing during exit.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("rebound_tests_" + std::to_string(::getpid())),
                                  ec);
    });
    return d.string();
  }();
  return dir;
}

HtdtoolRun RunHtdtoolCommand(const std::string& args) {
  return testing_shell::RunCommand(std::string(SUITE_DIR) + "/Tools/htdtool " + args);
}

ImportRun ImportInstrumentFile(CHTFile& f, const std::string& path, std::int16_t kind) {
  CInstrumentFileReader reader;
  reader.m_Path = path;
  reader.m_Kind = kind;
  reader.SetTarget(&f);
  // Starts as a success; any message collected from the thrown error turns the result to 0.
  ImportRun run{1, ErrorTexts([&] { reader.Import(); }), path};
  if (!run.messages.empty()) run.result = 0;
  return run;
}
