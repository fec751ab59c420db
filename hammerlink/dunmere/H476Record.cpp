/*
 * Turns one raw H476 object record into a component, and adds components to a data file within its
 * 16-bit counts. Conversion checks the lengths and the area count before it reads fields at fixed
 * offsets, then filters the readings by limits held in the record itself. A rejected record gives
 * nullopt and a full file gives false, so a caller must check both results.
 */
#include "H476Record.h"

#include <cstring>
#include <limits>

#include "InstrumentCodes.h"
#include "NameAlphabet.h"
#include "RebUtil.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace {

constexpr int kTriples = 40;
constexpr char kHammerModel[] = "H476";

// A strength in 0.1 MPa, as a float.
float Tenths(unsigned value) { return static_cast<float>(value) * 0.1f; }

}  // namespace

std::optional<CompData> ConvertObjectRecord(std::span<const std::uint8_t> r, const std::string& instrumentNumber) {
  if (r.size() < kH476RecordHead || r.size() > kH476MaxRecordBytes) return std::nullopt;
  const int areas = r[24];
  if (areas > kH476MaxAreas || r.size() < kH476RecordHead + kH476AreaBytes * static_cast<std::size_t>(areas))
    return std::nullopt;

  CompData c;
  c.m_InstrumentHead = r[2];
  std::memcpy(c.m_InstrumentTag, r.data() + 3, sizeof c.m_InstrumentTag);
  plat::SetField(c.m_Name, DecodeNameCharset(r.data() + 11, 6));

  // The year is two bytes, high byte first: 07 E8, 5, 9 becomes 2024年05月09日.
  const std::string date = plat::Format("%d", plat::ByteReader(r, 17).Be16()) + plat::G("年") +
                           plat::Format("%02d", r[19]) + plat::G("月") + plat::Format("%02d", r[20]) + plat::G("日");
  if (!IsValidDateText(date)) return std::nullopt;
  plat::SetField(c.m_TestDate, date);
  plat::SetField(c.m_OrigTestDate, date);

  c.m_ReadingsPerArea = r[25];
  c.m_Face = FaceOfCode(FaceCoding::H476, r[26]);
  c.m_Angle = AngleOfCode(r[27]);
  c.m_Pumped = r[28];
  const int upper = r[29];
  const int lower = r[30];
  c.m_InstrumentCurveCode = r[31];
  std::memcpy(c.m_InstrumentBlock, r.data() + 32, sizeof c.m_InstrumentBlock);
  // temperature at 64, then (after a byte) minimum, mean, deviation and estimate
  plat::ByteReader numbers(r, 64);
  // The cast keeps temperatures below zero: FFFB reads as -5.
  c.m_Temperature = static_cast<std::int16_t>(numbers.Be16());
  numbers.Skip(1);
  c.m_Min = Tenths(numbers.Be16());
  c.m_Mean = Tenths(numbers.Be16());
  c.m_Sd = Tenths(numbers.Be16());
  c.m_Estimate = Tenths(numbers.Be16());
  std::memcpy(c.m_RawCarbonation, r.data() + 75, sizeof c.m_RawCarbonation);

  c.m_Areas.clear();
  plat::ByteReader triples(r, 75);
  for (int j = 0; j < areas; ++j) {
    TestAreaData a;
    const std::uint8_t* readings = r.data() + kH476RecordHead + kH476AreaBytes * static_cast<std::size_t>(j);
    for (int i = 0; i < 16; ++i) a.m_Readings[i] = readings[i] > upper || readings[i] < lower ? 0 : readings[i];
    static_assert(kTriples == kH476MaxAreas);
    int sum = 0;
    // The triple is read even for an area dropped below, so that the next area gets its own.
    // Values 100, 200 and 300 sum to 600 and average 2.0.
    for (int k = 0; k < 3; ++k) sum += triples.Be16();
    a.m_Carbonation = static_cast<float>(sum) * 0.01f / 3;
    // With limits 20 to 60, a first reading of 65 has become 0 above, so the whole area is
    // dropped.
    if (a.m_Readings[0] >= lower && a.m_Readings[0] <= upper) c.m_Areas.push_back(a);
  }
  c.m_AreaCount = static_cast<std::int16_t>(c.m_Areas.size());

  plat::SetField(c.m_HammerModel, kHammerModel);
  const std::string hammerNumber = instrumentNumber.size() > 2 ? instrumentNumber.substr(2) : " ";
  plat::SetField(c.m_HammerNo, hammerNumber);
  return c;
}

bool AppendComponent(CHTFile& file, const CompData& component) {
  CommonInfo& h = file.m_Header;
  constexpr int kMax = std::numeric_limits<std::int16_t>::max();
  // The four counts are checked before anything changes, so a refusal leaves the file as it was.
  // With 32760 areas stored, a component of 7 still fits and one of 8 is refused.
  if (h.m_CompCount >= kMax || h.m_ValidCompCount >= kMax || h.m_AreaTotal > kMax - component.m_AreaCount ||
      h.m_ValidAreaCount > kMax - component.m_AreaCount)
    return false;
  h.m_AreaTotal = static_cast<std::int16_t>(h.m_AreaTotal + component.m_AreaCount);
  h.m_ValidAreaCount = static_cast<std::int16_t>(h.m_ValidAreaCount + component.m_AreaCount);
  file.m_Components.push_back(component);
  h.m_CompCount = static_cast<std::int16_t>(h.m_CompCount + 1);
  h.m_ValidCompCount = static_cast<std::int16_t>(h.m_ValidCompCount + 1);
  return true;
}
