#include "rebound/ReboundParser.h"

#include <limits>
#include <vector>

#include "BcdDate.h"
#include "CurveTable.h"
#include "InstrumentCodes.h"
#include "NameAlphabet.h"
#include "bytes/Bytes.h"
#include "rebound/ReboundProtocol.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace {

using Record = const std::uint8_t*;

// The date of a date record: "20yy年mm月dd日" of its BCD bytes, or today's
// date when they are out of range.
std::string RecordDate(Record r, const std::string& todayGbk) {
  const unsigned day = r[11], month = r[12], year = r[14];
  if (day > 0x31 || month > 0x12 || year >= 0x99) return todayGbk;
  return kinds::BcdDateText(day, month, year);
}

// A component from its component record and the records after it.
CompData MakeComponent(const Record* records, const std::string& todayGbk) {
  static const std::string tester = plat::G("张三");
  static const CompData fresh;  // a new component's defaults, made once
  Record head = records[0];
  const int areas = head[10];
  CompData c = fresh;
  c.m_Number = static_cast<std::int16_t>(plat::ByteReader(plat::ByteSpan(head, rebound::kRecordBytes), 2).Be16());
  plat::SetField(c.m_Name, DecodeAlphabetName(head + 4, 6, rebound::kNameEnd));
  c.m_DesignGrade = 30;
  const std::string date = RecordDate(records[1], todayGbk);
  plat::SetField(c.m_CastDate, date);
  plat::SetField(c.m_TestDate, date);
  plat::SetField(c.m_HammerModel, "QMT-H472");
  plat::SetField(c.m_HammerNo, "");
  plat::SetField(c.m_HammerCertNo, "");
  plat::SetField(c.m_TesterCertNo, "");
  plat::SetField(c.m_Tester, tester);
  plat::SetField(c.m_Code, "No use1");
  c.m_AreaCount = static_cast<std::int16_t>(areas);
  c.m_Face = FaceOfCode(FaceCoding::Hammer, head[12]);
  c.m_Angle = AngleOfDegreeByte(head[13]);
  c.m_Pumped = head[14] == 1 ? 1 : 0;
  c.m_Rough = c.m_Wet = 0;
  c.m_Valid = 1;
  c.m_Carbonation = -1;
  c.m_Mean = c.m_Sd = c.m_Min = c.m_Estimate = 0;
  c.m_Areas.assign(areas, TestAreaData());
  for (int i = 0; i < areas; ++i) {
    TestAreaData& a = c.m_Areas[i];
    Record readings = records[2 + i];
    for (int k = 0; k < 16; ++k) a.m_Readings[k] = static_cast<std::int16_t>(readings[k] >= 100 ? 0 : readings[k]);
    const int depth = records[2 + areas + i / 16][i % 16];
    a.m_Carbonation = depth <= 80 ? static_cast<float>(depth) / 10.0f : -1.0f;
    plat::SetField(a.m_Name, "No use");
  }
  return c;
}

void FillHeader(CommonInfo& h, const std::string& todayGbk) {
  auto text = [](auto& field, const char* utf8) { plat::SetField(field, plat::G(utf8)); };
  text(h.m_ProjectName, "工程名称");
  text(h.m_ProjectAddress, "工程地址");
  text(h.m_DesignUnit, "设计单位");
  text(h.m_BuildUnit, "长工单位");
  text(h.m_OwnerUnit, "建设单位");
  text(h.m_SupervisionUnit, "监理单位");
  text(h.m_ClientUnit, "委托单位");
  text(h.m_TestUnit, "检测单位");
  text(h.m_TestUnitCertNo, "CMA2002");
  plat::SetField(h.m_ConsignDate, todayGbk);
  plat::SetField(h.m_CalcDate, todayGbk);
  h.m_StructureType = h.m_CorrectionMethod = 0;
  text(h.m_ReportNo, "2002001");
  text(h.m_ConsignNo, "No use1");
  h.m_CurveKind = h.m_CurveOption = 0;
  text(h.m_Region, "全国");
  h.m_CoefA = h.m_CoefB = h.m_CoefC = 0.0f;
  h.m_CorrectionFactor = 1.0f;
  h.m_BatchGrade = 30;
  plat::SetField(h.m_CurveName, CurveName(kDefaultCurveId));
  h.m_BatchMode = 0;
  h.m_BatchEstimate = h.m_BatchMean = h.m_BatchSd = h.m_BatchMinMean = 0.0f;
  text(h.m_StructureText, "No use3");
}

}  // namespace

namespace {

// The stream's 16-byte records (a last partial record left out).
std::vector<Record> RecordsOf(std::span<const std::uint8_t> stream) {
  const std::size_t count = stream.size() / rebound::kRecordBytes;
  std::vector<Record> records(count);
  for (std::size_t k = 0; k < count; ++k) records[k] = stream.data() + k * rebound::kRecordBytes;
  return records;
}

bool Erased(Record r) {
  for (int i = 0; i < rebound::kRecordBytes; ++i)
    if (r[i] != 0xFF) return false;
  return true;
}

// Calls `each(k, areas)` for the component record at each k, from the first
// record after the hammer's header. The stream is read whole: false when it
// is no header and whole records, when a record where a component may start
// is neither a component's nor erased memory (junk in front of the stream
// shifts the records; a cut component leaves its tail), or when a
// component's records run past the end of the stream.
template <class Each> bool WalkComponents(std::span<const std::uint8_t> stream, Each each) {
  using namespace rebound;
  if (stream.size() < static_cast<std::size_t>(kHeaderBytes) || stream.size() % kRecordBytes != 0) return false;
  const std::vector<Record> records = RecordsOf(stream);
  const std::size_t count = records.size();
  for (std::size_t k = kHeaderBytes / kRecordBytes; k < count;) {
    Record r = records[k];
    if (r[0] != kComponentMark1 || r[1] != kComponentMark2) {
      if (!Erased(r)) return false;
      ++k;
      continue;
    }
    const std::size_t areas = r[10];
    const std::size_t span = 2 + areas + (areas + 15) / 16;
    if (span > count - k) return false;
    each(records, k, areas);
    k += span;
  }
  return true;
}

}  // namespace

bool ParseReboundStream(std::span<const std::uint8_t> stream, const std::string& todayGbk, CHTFile& file) {
  std::vector<CompData> comps;
  comps.reserve(stream.size() / (3 * rebound::kRecordBytes));  // a component takes three records at least
  long long areaTotal = 0;
  const bool whole = WalkComponents(stream, [&](const std::vector<Record>& records, std::size_t k, std::size_t areas) {
    comps.push_back(MakeComponent(&records[k], todayGbk));
    areaTotal += static_cast<long long>(areas);
  });
  if (!whole) return false;
  constexpr long long kMaxCount = std::numeric_limits<std::int16_t>::max();
  if (comps.empty() || areaTotal == 0 || static_cast<long long>(comps.size()) > kMaxCount || areaTotal > kMaxCount)
    return false;

  CHTFile out;
  out.m_WriteVersion = 1;
  FillHeader(out.m_Header, todayGbk);
  out.m_Header.m_CompCount = out.m_Header.m_ValidCompCount = static_cast<std::int16_t>(comps.size());
  out.m_Header.m_AreaTotal = out.m_Header.m_ValidAreaCount = static_cast<std::int16_t>(areaTotal);
  out.m_Components = std::move(comps);
  file = std::move(out);
  return true;
}

bool ReboundStreamHoldsNothing(std::span<const std::uint8_t> stream) {
  return stream.empty() || WalkComponents(stream, [](const std::vector<Record>&, std::size_t, std::size_t) {});
}
