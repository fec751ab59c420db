/*
 * Unpacks a zip archive into a map of named parts, lets callers read and replace them, and packs
 * them into an archive again. Reading goes from Open through FromBytes, which checks each entry
 * before it is unpacked, to SetContentTypesXml. The content types part is not kept among the
 * parts: it lives as two maps, and ToBytes writes it anew from them. The list of names in package
 * order and the map of parts must hold the same names, because ToBytes looks each listed name up
 * without a check. Relationships are ordinary parts parsed on request, so a changed Relationships
 * object takes effect only once it is given to SetRels.
 */
#include "opc/Package.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "archive/SafeFile.h"
#include "fs/InputFile.h"
#include "opc/ZipWriter.h"
#include "text/Ascii.h"

namespace office {

namespace {

constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// The result is a view into the caller's text, so it must not outlive it.
std::string_view StripSlash(std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return name;
}

// Only a dot after the last slash counts: "word/document.XML" gives "xml", "_rels/.rels" gives
// "rels" and "a.b/c" gives an empty text. Lower case matches the keys of the defaults map.
std::string Extension(std::string_view name) {
  auto slash = name.find_last_of('/');
  auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return plat::LowerAscii(std::string(name.substr(dot + 1)));
}

// Raw format adds no indentation or line breaks. Without a declaration node pugixml writes a bare
// one of its own, so AddDeclaration has to run before this.
std::string XmlText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// The parser works on its own copy, so the text may go away afterwards. Text without any element,
// even an empty one, counts as damaged.
pugi::xml_document ParseXml(std::string_view xml, const char* what) {
  pugi::xml_document doc;
  auto res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!res) throw OfficeError(std::string("damaged package part: ") + what);
  return doc;
}

// Put in front of the existing nodes, since XML allows a declaration only at the very start;
// callers can therefore build the tree first.
void AddDeclaration(pugi::xml_document& doc) {
  auto decl = doc.prepend_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
}

// A part name as a package may hold it: a plain relative name, segments
// separated by single slashes, none of them empty, "." or "..", and no
// backslash (a folder separator elsewhere). Anything else could name a place
// outside the package once its parts are copied or written out.
bool IsPlainPartName(std::string_view name) {
  if (name.empty() || name.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    const std::string_view segment = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
    // A leading, doubled or trailing slash shows up here as an empty segment: "word//a.xml" splits
    // into "word", "" and "a.xml" and is refused at the second.
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// Discarding closes the archive without writing anything back, which suits one that was opened
// only for reading.
struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};

}  // namespace

std::string RelsPartName(std::string_view source) {
  source = StripSlash(source);
  if (source.empty()) return "_rels/.rels";
  auto slash = source.find_last_of('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(source) + ".rels";
  return std::string(source.substr(0, slash)) + "/_rels/" + std::string(source.substr(slash + 1)) +
         ".rels";
}

// ---- Relationships --------------------------------------------------------

const Relationship* Relationships::ById(std::string_view id) const {
  // The pointer leads into the list itself, so it holds only until a relationship is added or
  // removed. The same goes for the lookups by type.
  for (const auto& r : rels_)
    if (r.id == id) return &r;
  return nullptr;
}

// Matching the end lets one short name find both the transitional and the strict form of a type
// URI, which differ at the front. The size test keeps the subtraction from wrapping around.
static bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

const Relationship* Relationships::ByType(std::string_view typeSuffix) const {
  for (const auto& r : rels_)
    if (EndsWith(r.type, typeSuffix)) return &r;
  return nullptr;
}

std::vector<const Relationship*> Relationships::AllByType(std::string_view typeSuffix) const {
  std::vector<const Relationship*> out;
  for (const auto& r : rels_)
    if (EndsWith(r.type, typeSuffix)) out.push_back(&r);
  return out;
}

std::string Relationships::Add(std::string type, std::string target, bool external) {
  // Counting starts after the current size, which is usually free at once. After a removal it may
  // not be: with rId2 and rId3 left, the count starts at 3, finds rId3 taken and gives rId4.
  int n = static_cast<int>(rels_.size()) + 1;
  std::string id;
  do {
    id = "rId" + std::to_string(n++);
  } while (ById(id));
  rels_.push_back({id, std::move(type), std::move(target), external});
  return id;
}

void Relationships::Remove(std::string_view id) {
  std::erase_if(rels_, [&](const Relationship& r) { return r.id == id; });
}

bool Relationships::SetTarget(std::string_view id, std::string target) {
  for (auto& r : rels_)
    if (r.id == id) {
      r.target = std::move(target);
      return true;
    }
  return false;
}

Relationships Relationships::Parse(std::string_view xml) {
  auto doc = ParseXml(xml, "relationships");
  Relationships out;
  // A missing attribute reads as an empty text, and a missing root gives an empty list; only
  // malformed XML throws.
  for (auto node : doc.child("Relationships").children("Relationship")) {
    Relationship r;
    r.id = node.attribute("Id").value();
    r.type = node.attribute("Type").value();
    r.target = node.attribute("Target").value();
    r.external = std::string_view(node.attribute("TargetMode").value()) == "External";
    out.rels_.push_back(std::move(r));
  }
  return out;
}

std::string Relationships::ToXml() const {
  pugi::xml_document doc;
  auto root = doc.append_child("Relationships");
  root.append_attribute("xmlns") = kRelsNs;
  for (const auto& r : rels_) {
    auto node = root.append_child("Relationship");
    node.append_attribute("Id") = r.id.c_str();
    node.append_attribute("Type") = r.type.c_str();
    node.append_attribute("Target") = r.target.c_str();
    // Internal is the default mode, so only external targets need the attribute.
    if (r.external) node.append_attribute("TargetMode") = "External";
  }
  AddDeclaration(doc);
  return XmlText(doc);
}

// ---- Package ----------------------------------------------------------------

Package Package::Open(const std::string& path) {
  std::string bytes, why;
  plat::InputFault fault = plat::InputFault::None;
  // A file over the limit is reported as a wrong format, every other read failure as a file that
  // could not be opened; the reason travels along as the cause.
  if (!plat::ReadInputFile(path, bytes, kMaxPackageBytes, &why, &fault))
    throw OfficeError(fault == plat::InputFault::TooLarge ? plat::kFormatFailedMessage : plat::kOpenFailedMessage, why);
  return FromBytes(bytes);
}

Package Package::FromBytes(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The zero leaves the buffer with the caller: libzip reads straight from these bytes, so they
  // must stay in place until the archive is closed at the end of this function.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!src) throw OfficeError("out of memory");
  std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(src, ZIP_RDONLY, &error));
  if (!zip) {
    // The archive takes over the source only when opening succeeds; after a failure it still has
    // to be freed here.
    zip_source_free(src);
    zip_error_fini(&error);
    throw OfficeError("not a zip archive");
  }
  Package pkg;
  std::uint64_t unpacked = 0;
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE))
      throw OfficeError("damaged zip archive");
    std::string name = st.name;
    const bool folder = !name.empty() && name.back() == '/';
    // The slash that marks a folder would count as an empty last segment, so it is dropped before
    // the name is checked. Folder names are checked like any other.
    if (folder) name.pop_back();
    if (!IsPlainPartName(name)) throw OfficeError("package entry with a name that is not a plain part name: " + name);
    if (folder) continue;  // folder entries hold nothing
    // The sizes the archive declares are checked before anything is unpacked,
    // and no more than the declared size is ever unpacked.
    if (st.size > kMaxPartBytes)
      throw OfficeError("package part too large: " + name + " unpacks to " + std::to_string(st.size) + " bytes");
    // The sum cannot overflow, as each size has just been held to the part limit. Four parts of 16
    // MiB reach exactly 64 MiB and pass; one byte more is refused.
    unpacked += st.size;
    if (unpacked > kMaxPackageBytes)
      throw OfficeError("package too large: its parts unpack to more than " + std::to_string(kMaxPackageBytes) + " bytes");
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(zip.get(), i, 0);
    if (!f) throw OfficeError("damaged zip archive: " + name);
    zip_int64_t got = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
    zip_fclose(f);
    // A short read means the entry does not hold what it declared. An empty part skips the read
    // and passes with 0 equal to 0.
    if (got < 0 || static_cast<std::uint64_t>(got) != st.size)
      throw OfficeError("damaged zip archive: " + name);
    // Kept out of the order list, or ToBytes would write it twice: once built from the maps and
    // once as a part.
    if (name == kContentTypesPart) {
      pkg.parts_[name] = std::move(data);
      continue;
    }
    // When a name occurs twice, it keeps its first place in the order and the later content wins.
    if (!pkg.parts_.count(name)) pkg.order_.push_back(name);
    pkg.parts_[name] = std::move(data);
  }
  auto types = pkg.parts_.find(kContentTypesPart);
  if (types == pkg.parts_.end()) throw OfficeError("not an Office package");
  // The parsed text is a view of the stored part, so the part may be erased only after this call.
  pkg.SetContentTypesXml(types->second);
  pkg.parts_.erase(types);
  return pkg;
}

void Package::SetContentTypesXml(std::string_view xml) {
  // Parsing comes before the maps are cleared, so damaged text throws and leaves the present
  // content types as they were.
  auto doc = ParseXml(xml, kContentTypesPart);
  defaults_.clear();
  overrides_.clear();
  auto types = doc.child("Types");
  for (auto d : types.children("Default"))
    defaults_[plat::LowerAscii(d.attribute("Extension").value())] = d.attribute("ContentType").value();
  for (auto o : types.children("Override"))
    overrides_[std::string(StripSlash(o.attribute("PartName").value()))] =
        o.attribute("ContentType").value();
}

bool Package::Has(std::string_view name) const { return parts_.find(StripSlash(name)) != parts_.end(); }

// The reference stays valid while other parts are added or removed, but replacing this part
// changes the text behind it and removing it ends it.
const std::string& Package::Part(std::string_view name) const {
  auto it = parts_.find(StripSlash(name));
  if (it == parts_.end()) throw OfficeError("package part missing: " + std::string(name));
  return it->second;
}

// A replaced part keeps its place in the order and, when no content type is given, its present
// one.
void Package::SetPart(std::string_view name, std::string bytes, std::string_view contentType) {
  std::string key(StripSlash(name));
  auto it = parts_.find(key);
  if (it == parts_.end()) {
    order_.push_back(key);
    parts_.emplace(key, std::move(bytes));
  } else {
    it->second = std::move(bytes);
  }
  if (!contentType.empty()) overrides_[key] = std::string(contentType);
}

// The override goes too, so that a later part of the same name does not inherit it. The part's own
// relationships part and the relationships pointing to it are left alone. An unknown name changes
// nothing.
void Package::RemovePart(std::string_view name) {
  std::string key(StripSlash(name));
  parts_.erase(key);
  overrides_.erase(key);
  std::erase(order_, key);
}

std::vector<std::string> Package::PartNames() const { return order_; }

std::string Package::ContentType(std::string_view name) const {
  name = StripSlash(name);
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  if (auto it = defaults_.find(Extension(name)); it != defaults_.end()) return it->second;
  return {};
}

// An override for a name without a part is kept here but left out of the written archive.
void Package::SetOverride(std::string_view name, std::string_view contentType) {
  overrides_[std::string(StripSlash(name))] = std::string(contentType);
}

void Package::SetDefault(std::string_view extension, std::string_view contentType) {
  defaults_[plat::LowerAscii(std::string(extension))] = std::string(contentType);
}

Relationships Package::Rels(std::string_view source) const {
  auto it = parts_.find(RelsPartName(source));
  // A part without relationships is normal and gives an empty list, not an error.
  if (it == parts_.end()) return {};
  return Relationships::Parse(it->second);
}

void Package::SetRels(std::string_view source, const Relationships& rels) {
  SetPart(RelsPartName(source), rels.ToXml());
  // The relationships part was stored without an override, so its content type has to come from
  // the default for its extension.
  if (defaults_.find("rels") == defaults_.end())
    SetDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
}

// For source "word/document.xml", the target "../media/a.png" becomes "word/../media/a.png" and
// then "media/a.png", while "/media/a.png" ignores the source's folder.
std::string Package::ResolveTarget(std::string_view source, std::string_view target) {
  std::string base;
  if (!target.empty() && target.front() == '/') {
    target.remove_prefix(1);
  } else {
    source = StripSlash(source);
    auto slash = source.find_last_of('/');
    if (slash != std::string_view::npos) base = std::string(source.substr(0, slash + 1));
  }
  std::vector<std::string> segs;
  std::string whole = base + std::string(target);
  std::size_t start = 0;
  while (start <= whole.size()) {
    auto end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    std::string seg = whole.substr(start, end - start);
    if (seg == "..") {
      // A ".." with nothing left to go up from is dropped, so the result never climbs above the
      // package root.
      if (!segs.empty()) segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& s : segs) {
    if (!out.empty()) out += '/';
    out += s;
  }
  return out;
}

std::string Package::MainPart() const {
  auto rels = Rels("");
  const Relationship* r = rels.ByType("/officeDocument");
  if (!r) throw OfficeError("the package has no main document");
  // Only the name is worked out; whether such a part exists shows when it is asked for.
  return ResolveTarget("", r->target);
}

std::string Package::ToBytes(int compressionLevel) const { return ToBytes(compressionLevel, {}); }

std::string Package::ToBytes(int compressionLevel, const PartMakers& made) const {
  pugi::xml_document types;
  auto root = types.append_child("Types");
  root.append_attribute("xmlns") = kTypesNs;
  for (const auto& [ext, type] : defaults_) {
    auto d = root.append_child("Default");
    d.append_attribute("Extension") = ext.c_str();
    d.append_attribute("ContentType") = type.c_str();
  }
  // Going by the order list leaves out overrides without a part and gives the same sequence on
  // each save.
  for (const auto& name : order_) {
    auto it = overrides_.find(name);
    if (it == overrides_.end()) continue;
    auto o = root.append_child("Override");
    o.append_attribute("PartName") = ("/" + name).c_str();
    o.append_attribute("ContentType") = it->second.c_str();
  }
  AddDeclaration(types);
  const std::string typesXml = XmlText(types);

  ZipWriter zip(compressionLevel);
  zip.Add(kContentTypesPart, typesXml);
  for (const auto& name : order_) {
    // The content types are already written when the first maker runs, so a maker supplies bytes
    // only and cannot change its part's type.
    if (auto m = made.find(name); m != made.end()) zip.Add(name, m->second());
    else zip.Add(name, parts_.find(name)->second);
  }
  return zip.Finish();
}

void Package::Save(const std::string& path) const {
  SaveMadeBytes(path, [this] { return ToBytes(); });
}

void SaveMadeBytes(const std::string& path, const std::function<std::string()>& make) {
  std::string bytes;
  try {
    // The bytes are complete before the path is touched. Only an OfficeError is turned into a file
    // failure here; other exceptions pass through unchanged.
    bytes = make();
  } catch (const OfficeError& e) {
    throw plat::FileFailure(plat::kSaveFailedMessage, path, e.Cause());
  }
  plat::WriteFileSafely(path, bytes);
}

}  // namespace office
