// The .HTA files: a 4-byte little-endian length L, L bytes of JSON (UTF-8),
// then 32 bytes for every test area of every element of "partData", in order.
#include <json/json.h>
#include <limits>
#include <memory>

#include "InstrumentFileReader.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"

namespace {

// The JSON keys with Chinese names, as UTF-8.
const char kOwnerUnitKey[] = "建设单位";
const char kAddressKey[] = "工程地址";
const char kClientUnitKey[] = "委托单位";
const char kBuildUnitKey[] = "施工单位";
const char kConsignNoKey[] = "委托编号";
const char kModelKey[] = "仪器型号";
const char kNumberKey[] = "仪器编号";
const char kLocationKey[] = "构件部位";

// One limit serves both the parts and the test areas summed over the parts, 32767 each; it is what
// lets the total be narrowed to 16 bits at the end of ReadHtaBytes.
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int16_t>::max();

bool ParseJson(std::string_view text, Json::Value& root) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

}  // namespace

void CInstrumentFileReader::CopyUtf8Field(char* destination, std::size_t width, std::string_view utf8) {
  // The conversion comes before the cut, so the width counts GBK bytes: a field of 8 bytes has 7
  // for text and holds three two-byte characters, not a half of the fourth.
  plat::SetField(destination, width, Utf8ToAnsi(utf8));
}

// A DataFormatError from the read (file too large) or from the parse does not name the file, so
// both calls stand inside the try and the path is added here.
HtaFileData CInstrumentFileReader::ReadHtaFile(const std::string& path) {
  HtaFileData data;
  try {
    ReadHtaBytes(ReadInputBytes(path, kHtaMaxBytes, "打开文件失败"), data);
  } catch (const DataFormatError& e) {
    throw e.InFile(path);
  }
  return data;
}

void CInstrumentFileReader::ReadHtaBytes(std::string_view bytes, HtaFileData& data) {
  if (bytes.size() < 4) throw DataFormatError("the file ends inside the length of its JSON text");
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  // Held in 64 bits so that adding 4 to it below cannot wrap.
  const std::uint64_t length = plat::ByteReader(b, bytes.size()).Le32();
  if (length > kHtaMaxJsonBytes)
    throw DataFormatError(plat::Format("a JSON text of %llu bytes; it holds at most %llu",
                                       static_cast<unsigned long long>(length),
                                       static_cast<unsigned long long>(kHtaMaxJsonBytes)));
  // The size check at the top keeps this subtraction from wrapping. In a 10-byte file 6 bytes
  // follow the length, so an announced 7 is refused.
  if (length > bytes.size() - 4)
    throw DataFormatError(plat::Format("a JSON text of %llu bytes announced, %zu bytes follow",
                                       static_cast<unsigned long long>(length), bytes.size() - 4));
  std::string_view text = bytes.substr(4, length);
  // Only the text handed to the parser gets shorter; the announced length still decides where the
  // blocks begin. Without a NUL the text stays whole.
  text = text.substr(0, text.find('\0'));  // the text ends at its first NUL

  Json::Value root;
  // Everything is gathered in a local object and moved out in the last statement, so a throw at
  // any step leaves the caller's data as it was.
  HtaFileData result;
  try {
    if (!ParseJson(text, root)) throw DataFormatError("the JSON text does not parse");
    ParseProjectJson(root, result);
    // Must run before the block loop, which takes the number of blocks of each part from the
    // counts set here.
    ParsePartsJson(root, result);
  } catch (const Json::Exception&) {
    // nesting past the parser's limit, a value of the wrong kind
    throw DataFormatError("the JSON text holds a value of the wrong kind");
  }

  std::size_t at = 4 + length;
  std::int64_t total = 0;
  for (HtaPartData& part : result.m_Parts) {
    // A negative count reads no blocks, but the part keeps the negative number in m_AreaCount.
    const std::int64_t count = std::max(0, part.m_AreaCount);
    total += count;
    if (total > kMaxCount) throw DataFormatError("more test areas than a data file counts");
    // Checked before the resize, so an announced count cannot reserve memory for blocks the file
    // does not have. With 100 bytes left and 32-byte blocks, 3 fit and a count of 4 is refused.
    // The position never passes the end, so the subtraction cannot wrap; bytes after the last
    // block are ignored.
    if (count > static_cast<std::int64_t>((bytes.size() - at) / kHtaBlockSize))
      throw DataFormatError("the file ends before the test areas its parts announce");
    part.m_Areas.resize(count);
    for (HtaAreaData& area : part.m_Areas) {
      // ReadBlock gets a bare pointer without a length and relies on the check above for its
      // bytes.
      area.ReadBlock(b + at);
      at += kHtaBlockSize;
    }
  }
  result.m_AreaTotal = static_cast<std::int16_t>(total);
  data = std::move(result);
}

// Looking up an absent key through a const Json::Value gives null, and null converts to an empty
// text, 0 or false. A missing key or a whole missing object such as "basicInfo" is therefore no
// error. A value that cannot be converted throws a Json::Exception, which ReadHtaBytes turns into
// a refusal.
void CInstrumentFileReader::ParseProjectJson(const Json::Value& root, HtaFileData& data) {
  HtaProjectData& p = data.m_Project;
  CopyUtf8Field(p.m_Mark, root["mark"].asString());
  CopyUtf8Field(p.m_Version, root["version"].asString());
  CopyUtf8Field(p.m_ProjectName, root["projectName"].asString());
  p.m_ConsignDate = root["consignDate"].asInt64();
  p.m_CreateDate = root["createDate"].asInt64();
  const Json::Value& basic = root["basicInfo"];
  CopyUtf8Field(p.m_OwnerUnit, basic[kOwnerUnitKey].asString());
  CopyUtf8Field(p.m_ProjectAddress, basic[kAddressKey].asString());
  CopyUtf8Field(p.m_ClientUnit, basic[kClientUnitKey].asString());
  CopyUtf8Field(p.m_BuildUnit, basic[kBuildUnitKey].asString());
  CopyUtf8Field(p.m_ConsignNo, basic[kConsignNoKey].asString());
  const Json::Value& location = root["location"];
  CopyUtf8Field(p.m_LocationPicture, location["locationPictureName"].asString());
  p.m_Latitude = location["latitude"].asDouble();
  p.m_Longitude = location["longitude"].asDouble();
  p.m_Accuracy = location["accuracy"].asDouble();
  p.m_LocationTime = location["locationTime"].asInt64();
  const Json::Value& specInfo = root["specInfo"];
  CopyUtf8Field(p.m_MarkName, specInfo["markName"].asString());
  p.m_ResultModified = specInfo["isResultModify"].asBool();
  p.m_ResultModified2 = specInfo["isResultModify2"].asBool();
  // The key has to stay letter for letter as the files write it: one that does not match reads as
  // 0 without any error.
  p.m_StrengthModifyMode = specInfo["stengthModifyMode"].asInt();
}

void CInstrumentFileReader::ParsePartsJson(const Json::Value& root, HtaFileData& data) {
  const Json::Value& parts = root["partData"];
  // An absent or null "partData" is a file without parts: the count and the list keep their
  // initial state, and no blocks are read.
  if (parts.isNull()) return;
  if (!parts.isArray()) throw DataFormatError("\"partData\" is not an array");
  // Compared before the list is allocated; exactly 32767 parts still pass.
  if (parts.size() > kMaxCount) throw DataFormatError("more parts than a data file counts");
  data.m_PartCount = static_cast<std::int32_t>(parts.size());
  data.m_Parts.assign(parts.size(), HtaPartData());
  for (Json::ArrayIndex i = 0; i < parts.size(); ++i) ParsePartJson(parts[i], data.m_Parts[i]);
}

void CInstrumentFileReader::ParsePartJson(const Json::Value& e, HtaPartData& part) {
  CopyUtf8Field(part.m_PartId, e["partId"].asString());
  CopyUtf8Field(part.m_PartName, e["partName"].asString());
  // Taken as it stands; ReadHtaBytes judges it against the bytes present.
  part.m_AreaCount = e["areaCount"].asInt();
  part.m_IsPump = e["isPump"].asBool();
  const Json::Value& photos = e["photoNames"];
  // Only the first photo is kept. A "photoNames" that is no array, or an empty one, leaves the
  // field as it was instead of refusing the file.
  if (photos.isArray() && photos.size() > 0) CopyUtf8Field(part.m_PhotoName, photos[0]["photoName"].asString());
  part.m_TestPointCount = e["testPointCount"].asInt();
  part.m_CarbTestCount = e["carbTestCount"].asInt();
  part.m_CalMode = e["calMode"].asInt();
  part.m_DesignClass = e["designClass"].asInt();
  part.m_TestDate = e["testDate"].asInt64();
  part.m_PourDate = e["pourDate"].asInt64();
  part.m_Offset = e["bianYi"].asDouble();
  part.m_PartEvaluation = e["partEvaluation"].asInt();
  const Json::Value& surface = e["testSurfaceState"];
  part.m_TestAngle = surface["testAngle"].asInt();
  part.m_TestSide = surface["testSide"].asInt();
  part.m_TestEnvironment = surface["testEnvironment"].asInt();
  part.m_TestSurface = surface["testSurface"].asInt();
  const Json::Value& info = e["infoStrings"];
  CopyUtf8Field(part.m_InstrumentModel, info[kModelKey].asString());
  CopyUtf8Field(part.m_InstrumentNo, info[kNumberKey].asString());
  CopyUtf8Field(part.m_Location, info[kLocationKey].asString());
}
