// An Open Packaging Conventions package (.docx, .xlsx and their templates) held
// in memory: the parts by name, the content types and the relationships. The
// document layers (xlsx/, docx/) read and replace parts as XML text; this layer
// only knows the zip container and the two package-level parts.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "notify/UserError.h"

namespace office {

// A package or document that cannot be used as asked: no zip archive or no
// Office package, a damaged or missing part, a part or package past the
// limits, a sheet, bookmark, table or cell that is not there, a move the
// selection cannot make. The message is "文件格式不正确！" (or the one given);
// Cause() says what was wrong.
class OfficeError : public plat::InputFailure {
 public:
  explicit OfficeError(const std::string& cause) : InputFailure(plat::kFormatFailedMessage, {}, cause) {}
  OfficeError(const std::string& message, const std::string& cause) : InputFailure(message, {}, cause) {}
};

struct Relationship {
  std::string id;      // "rId1"
  std::string type;    // full relationship type URI
  std::string target;  // as written: relative to the source part's folder, or absolute
  bool external = false;
};

class Relationships {
 public:
  const std::vector<Relationship>& All() const { return rels_; }
  const Relationship* ById(std::string_view id) const;
  // The first relationship of the given type (type URIs end in a short name such as
  // "/officeDocument"; `typeSuffix` is matched against the end of the URI).
  const Relationship* ByType(std::string_view typeSuffix) const;
  std::vector<const Relationship*> AllByType(std::string_view typeSuffix) const;
  // Adds a relationship with a fresh id ("rIdN") and returns the id.
  std::string Add(std::string type, std::string target, bool external = false);
  void Remove(std::string_view id);
  // Points an existing relationship elsewhere (a copied part); false when there is no such id.
  bool SetTarget(std::string_view id, std::string target);

  static Relationships Parse(std::string_view xml);  // throws OfficeError
  std::string ToXml() const;

 private:
  std::vector<Relationship> rels_;
};

class Package {
 public:
  // What a package read may hold once unpacked. The suite reads templates: the
  // largest it ships unpacks to 123 KB, 105 KB of that in one part; the limits
  // leave a template edited with pictures of its own more than a hundred times
  // that. A package file is never larger than its whole limit either.
  static constexpr std::uint64_t kMaxPartBytes = std::uint64_t{16} << 20;
  static constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{64} << 20;

  Package() = default;
  // Reads a package from a file or from bytes; throws OfficeError when the file cannot be
  // read, is not a zip archive, has no "[Content_Types].xml", or holds a part, or parts
  // in all, larger than the limits above (checked before anything is unpacked).
  static Package Open(const std::string& path);
  static Package FromBytes(std::string_view bytes);

  // Part names are written without the leading slash ("word/document.xml").
  bool Has(std::string_view name) const;
  // Throws OfficeError when the part is missing.
  const std::string& Part(std::string_view name) const;
  // Adds or replaces a part; the content type, when given, becomes an Override.
  void SetPart(std::string_view name, std::string bytes, std::string_view contentType = {});
  void RemovePart(std::string_view name);
  std::vector<std::string> PartNames() const;  // in package order

  // Content types: an Override by part name, else the Default of the extension.
  std::string ContentType(std::string_view name) const;
  void SetOverride(std::string_view name, std::string_view contentType);
  void SetDefault(std::string_view extension, std::string_view contentType);
  // Replaces the defaults and overrides by those of a "[Content_Types].xml" text.
  void SetContentTypesXml(std::string_view xml);

  // Relationships of a part ("" for the package itself, stored in "_rels/.rels").
  Relationships Rels(std::string_view source) const;
  void SetRels(std::string_view source, const Relationships& rels);
  // The part a relationship of `source` points to, as a part name.
  static std::string ResolveTarget(std::string_view source, std::string_view target);
  // The part that the package's officeDocument relationship names (main document or workbook).
  std::string MainPart() const;

  // The zip archive (deflated, fixed time stamps so equal packages give equal bytes).
  // Level 0 (stored as is), 1 (fastest) to 9 (smallest); large workbooks are written at level 1.
  std::string ToBytes(int compressionLevel = 6) const;
  // The same with the bytes of some parts made while the archive is written:
  // each maker is called when its part's turn comes and its bytes are
  // dropped once they are compressed, so that large parts never all lie in
  // memory at once. Makers of names the package does not hold are not called.
  using PartMakers = std::map<std::string, std::function<std::string()>, std::less<>>;
  std::string ToBytes(int compressionLevel, const PartMakers& made) const;
  // Written by the safe save: the old file stays unless the new one is complete.
  // Throws plat::FileFailure (SaveMadeBytes).
  void Save(const std::string& path) const;

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::string, std::less<>> parts_;
  std::map<std::string, std::string, std::less<>> defaults_;   // extension (lower case) -> type
  std::map<std::string, std::string, std::less<>> overrides_;  // part name -> type
};

// The path of a relationships part for a source part: "word/document.xml" ->
// "word/_rels/document.xml.rels"; "" -> "_rels/.rels".
std::string RelsPartName(std::string_view source);

// Writes the bytes that `make` gives to `path` by the safe save. A package
// that cannot be made (OfficeError) or written throws plat::FileFailure:
// "保存文件失败！", the file and the cause; an earlier file stays.
void SaveMadeBytes(const std::string& path, const std::function<std::string()>& make);

}  // namespace office
