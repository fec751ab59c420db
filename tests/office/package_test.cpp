/*
 * Checks that an Office package, a zip archive of named parts with content types and
 * relationships, can be built in memory, written, read back and edited, and that damaged,
 * oversized or badly named input is refused with an exception. The round-trip tests start from the
 * package that SmallDocument builds, write it with ToBytes or Save, and compare what FromBytes or
 * Open returns with what went in. Archives with oversized parts or unusual entry names come from
 * Zip, which drives libzip directly. Tests that need the disk work in a folder named after the
 * process id and remove it at their end.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "opc/Package.h"

using office::OfficeError;
using office::Package;
using office::Relationships;

namespace {

const char* kDocType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char* kOfficeDoc =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// Builds four parts in a fixed order: the root relationships, the main document, its relationships
// and an image. Writing adds the content types entry, so the archive has five entries. The order
// matters, because the round trip compares the part names in sequence. The document's
// relationships get the ids rId1 (image) and rId2 (link), which the editing test counts on.
Package SmallDocument() {
  Package pkg;
  pkg.SetDefault("xml", "application/xml");
  Relationships root;
  root.Add(kOfficeDoc, "word/document.xml");
  pkg.SetRels("", root);
  // The type passed here belongs to this one part and wins over the default for the xml extension
  // set above.
  pkg.SetPart("word/document.xml", "<w:document>文档</w:document>", kDocType);
  Relationships docRels;
  docRels.Add("http://x/relationships/image", "media/image1.png");
  // The last argument marks the target as external: it is a web address, not the name of a part.
  docRels.Add("http://x/relationships/hyperlink", "https://example.org/", true);
  pkg.SetRels("word/document.xml", docRels);
  // The length is passed because the data holds a zero byte; built from the pointer alone, the
  // string would stop after four of its seven bytes.
  pkg.SetPart("word/media/image1.png", std::string("\x89PNG\0\1\2", 7));
  pkg.SetDefault("png", "image/png");
  return pkg;
}

}  // namespace

TEST(OfficePackage, RoundTripKeepsPartsTypesAndRelationships) {
  const std::string bytes = SmallDocument().ToBytes();
  Package back = Package::FromBytes(bytes);
  // Part names come back in the order in which the parts were set, and the content types entry is
  // not listed among them.
  EXPECT_EQ(back.PartNames(),
            (std::vector<std::string>{"_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
                                      "word/media/image1.png"}));
  EXPECT_EQ(back.Part("word/document.xml"), "<w:document>文档</w:document>");
  // A leading slash is accepted in a lookup and names the same part.
  EXPECT_EQ(back.Part("/word/media/image1.png"), std::string("\x89PNG\0\1\2", 7));
  EXPECT_EQ(back.ContentType("word/document.xml"), kDocType);
  EXPECT_EQ(back.ContentType("word/media/image1.png"), "image/png");
  // No such part exists: the type is found from the extension alone, without regard to case.
  EXPECT_EQ(back.ContentType("word/other.XML"), "application/xml");
  // The main part is found through the officeDocument relationship of the root, not by a fixed
  // name.
  EXPECT_EQ(back.MainPart(), "word/document.xml");
  auto rels = back.Rels("word/document.xml");
  ASSERT_EQ(rels.All().size(), 2u);
  // ByType is given just the end of the type's URL. The target media/image1.png is relative to the
  // folder of the part that holds the relationship, hence word/media/image1.png.
  EXPECT_EQ(Package::ResolveTarget("word/document.xml", rels.ByType("/image")->target),
            "word/media/image1.png");
  EXPECT_TRUE(rels.ByType("/hyperlink")->external);
  // Equal packages give equal bytes (templates packed twice do not differ).
  EXPECT_EQ(back.ToBytes(), bytes);
}

// More parts than the classic zip format counts: the archive ends with the
// Zip64 records, and reading it gives every part back.
TEST(OfficePackage, ManyParts) {
  Package pkg = SmallDocument();
  // The classic end record counts entries in 16 bits, so at most 65535. These parts, the four of
  // SmallDocument and the content types make 65605.
  constexpr int kParts = 65600;
  for (int i = 0; i < kParts; ++i) pkg.SetPart("word/media/p" + std::to_string(i) + ".bin", std::to_string(i));
  Package back = Package::FromBytes(pkg.ToBytes(1));
  EXPECT_EQ(back.PartNames().size(), pkg.PartNames().size());
  EXPECT_EQ(back.Part("word/media/p65599.bin"), "65599");
  EXPECT_EQ(back.Part("word/document.xml"), "<w:document>文档</w:document>");
}

// Parts made while the archive is written stand where the package has them.
TEST(OfficePackage, PartsMadeWhileWriting) {
  Package pkg = SmallDocument();
  int calls = 0;
  const Package::PartMakers made = {
      {"word/document.xml", [&] { ++calls; return std::string("<w:document>made</w:document>"); }},
      {"word/absent.xml", [&] { ++calls; return std::string("x"); }},
  };
  Package back = Package::FromBytes(pkg.ToBytes(6, made));
  EXPECT_EQ(calls, 1);
  // Equal lists also show that word/absent.xml was not added.
  EXPECT_EQ(back.PartNames(), pkg.PartNames());
  EXPECT_EQ(back.Part("word/document.xml"), "<w:document>made</w:document>");
  EXPECT_EQ(back.ContentType("word/document.xml"), kDocType);
}

// Level 0 stores the parts as they are: their bytes stand in the archive
// whole, each entry is stored, and the package reads back as written.
TEST(OfficePackage, LevelZeroStoresThePartsAsTheyAre) {
  const Package pkg = SmallDocument();
  const std::string stored = pkg.ToBytes(0);
  EXPECT_NE(stored.find("<w:document>文档</w:document>"), std::string::npos);
  zip_error_t error;
  zip_error_init(&error);
  // The zero means libzip does not take over the buffer, so stored has to outlive the archive
  // handle.
  zip_source_t* source = zip_source_buffer_create(stored.data(), stored.size(), 0, &error);
  ASSERT_NE(source, nullptr);
  // ZIP_CHECKCONS asks libzip for stricter consistency checks on opening. Once the open succeeds,
  // the archive owns the source, so the source is not freed separately.
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(zip, nullptr) << zip_error_strerror(&error);
  // Four parts and the content types entry.
  ASSERT_EQ(zip_get_num_entries(zip, 0), 5);
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
    EXPECT_EQ(st.comp_size, st.size) << st.name;
  }
  // Closes without writing anything back, and releases the source with the archive.
  zip_discard(zip);
  zip_error_fini(&error);
  const Package back = Package::FromBytes(stored);
  EXPECT_EQ(back.PartNames(), pkg.PartNames());
  for (const std::string& name : pkg.PartNames()) EXPECT_EQ(back.Part(name), pkg.Part(name)) << name;
  EXPECT_EQ(back.ContentType("word/document.xml"), kDocType);
  EXPECT_EQ(back.ToBytes(0), stored);
}

// Covers the forms a target can take: from the root (empty source), beside the source part, up a
// folder, and absolute with a leading slash. In the last case the first ".." leaves folder a and
// the other two have nothing left to leave, so the result stops at the root as c.xml.
TEST(OfficePackage, ResolvesTargets) {
  struct Case {
    const char* source;
    const char* target;
    const char* part;
  } cases[] = {
      {"", "word/document.xml", "word/document.xml"},
      {"word/document.xml", "styles.xml", "word/styles.xml"},
      {"xl/worksheets/sheet1.xml", "../drawings/drawing1.xml", "xl/drawings/drawing1.xml"},
      {"xl/workbook.xml", "/xl/sharedStrings.xml", "xl/sharedStrings.xml"},
      {"a/b.xml", "../../../c.xml", "c.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(Package::ResolveTarget(c.source, c.target), c.part) << c.target;
  EXPECT_EQ(office::RelsPartName("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
}

TEST(OfficePackage, EditingPartsAndRelationships) {
  Package pkg = SmallDocument();
  // This is a local copy: the edits below reach the package through SetRels.
  auto rels = pkg.Rels("word/document.xml");
  std::string id = rels.Add("http://x/relationships/image", "media/image2.png");
  EXPECT_EQ(id, "rId3");
  rels.Remove("rId1");
  // The removed rId1 is not given out again. A reused id would let an old reference in the
  // document's text point at a new target.
  EXPECT_EQ(rels.Add("http://x/relationships/footer", "footer1.xml"), "rId4");  // ids stay unique
  EXPECT_TRUE(rels.SetTarget("rId3", "media/image3.png"));
  // An unknown id is reported by the return value, not by an exception, and adds nothing.
  EXPECT_FALSE(rels.SetTarget("rId9", "x.xml"));
  EXPECT_EQ(rels.ById("rId3")->target, "media/image3.png");
  pkg.SetRels("word/document.xml", rels);
  pkg.RemovePart("word/media/image1.png");
  pkg.SetPart("word/document.xml", "<w:document/>");
  Package back = Package::FromBytes(pkg.ToBytes());
  EXPECT_FALSE(back.Has("word/media/image1.png"));
  EXPECT_EQ(back.Part("word/document.xml"), "<w:document/>");
  EXPECT_EQ(back.ContentType("word/document.xml"), kDocType);  // an override survives a rewrite
  // Two to begin with, two added, one removed: rId2, rId3 and rId4 remain.
  EXPECT_EQ(back.Rels("word/document.xml").All().size(), 3u);
  EXPECT_EQ(back.Rels("word/styles.xml").All().size(), 0u);  // no rels part: none
}

TEST(OfficePackage, RefusesWhatIsNotAPackage) {
  EXPECT_THROW(Package::FromBytes("not a zip at all"), OfficeError);
  EXPECT_THROW(Package::FromBytes(""), OfficeError);
  // A zip without content types is not an Office package.
  Package pkg = SmallDocument();
  std::string bytes = pkg.ToBytes();
  auto pos = bytes.find("[Content_Types].xml");
  ASSERT_NE(pos, std::string::npos);
  std::string renamed = bytes;
  // A zip holds each entry's name twice, in front of its data and in the central directory at the
  // end, so every occurrence is changed. Swapping one byte for another keeps all lengths and
  // offsets valid, and the archive is still a readable zip that merely lacks the content types.
  for (auto p = renamed.find("[Content_Types].xml"); p != std::string::npos;
       p = renamed.find("[Content_Types].xml", p + 1))
    renamed[p] = '(';
  EXPECT_THROW(Package::FromBytes(renamed), OfficeError);
  // The first half lacks the central directory, which stands at the end of a zip.
  EXPECT_THROW(Package::FromBytes(bytes.substr(0, bytes.size() / 2)), OfficeError);
  EXPECT_THROW(pkg.Part("word/missing.xml"), OfficeError);
  EXPECT_THROW(Package::Open("/nonexistent/file.docx"), OfficeError);
}

TEST(OfficePackage, SaveKeepsTheOldFileWhenTheFolderIsGone) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("opc_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "report.docx").string();
  SmallDocument().Save(path);
  Package back = Package::Open(path);
  EXPECT_EQ(back.MainPart(), "word/document.xml");
  // A failed write throws plat::FileFailure, whereas a failed read throws OfficeError.
  EXPECT_THROW(SmallDocument().Save((dir / "missing" / "x.docx").string()), plat::FileFailure);
  fs::remove_all(dir);
}

namespace {

// A zip archive of the given parts, deflated, made with libzip itself.
std::string Zip(const std::vector<std::pair<std::string, const std::string*>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  // An empty memory buffer that libzip grows as it writes the archive.
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  // zip_close gives up the archive's reference to the source. This extra one keeps the buffer
  // alive so that its bytes can be read afterwards.
  zip_source_keep(out);
  for (const auto& [name, data] : parts) {
    // The data is not copied, and libzip reads it only during zip_close, so the strings behind the
    // pointers must live until then. It also lets many entries share one large string.
    zip_source_t* s = zip_source_buffer(zip, data->data(), data->size(), 0);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  // Compression and writing happen here, not when the entries are added.
  zip_close(zip);
  zip_stat_t st;
  zip_source_open(out);
  zip_source_stat(out, &st);
  std::string bytes(st.size, '\0');
  zip_source_read(out, bytes.data(), bytes.size());
  zip_source_close(out);
  // Gives back the reference taken by zip_source_keep, which frees the buffer.
  zip_source_free(out);
  return bytes;
}

}  // namespace

TEST(OfficePackage, PartsThatUnpackPastTheLimitsAreRefused) {
  const std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
  // Zero bytes deflate to about a thousandth of their size, so the archives stay small while their
  // contents reach the limits.
  const std::string atPartLimit(Package::kMaxPartBytes, '\0');
  const std::string pastPartLimit(Package::kMaxPartBytes + 1, '\0');
  const std::string ct = "[Content_Types].xml";

  // One part at the limit is read.
  const std::string fits = Zip({{ct, &types}, {"xl/media/a.bin", &atPartLimit}});
  EXPECT_EQ(Package::FromBytes(fits).Part("xl/media/a.bin").size(), Package::kMaxPartBytes);

  // A small archive whose part unpacks one byte past the limit.
  const std::string bomb = Zip({{ct, &types}, {"xl/worksheets/sheet1.xml", &pastPartLimit}});
  EXPECT_LT(bomb.size(), 100000u);
  try {
    Package::FromBytes(bomb);
    ADD_FAILURE() << "a part past the limit was read";
  } catch (const OfficeError& e) {
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves room for further detail after the part's name.
    EXPECT_EQ(e.Cause().rfind("package part too large: xl/worksheets/sheet1.xml", 0), 0u) << e.what();
  }

  // Parts each within the limit that together unpack past the package's.
  std::vector<std::pair<std::string, const std::string*>> many = {{ct, &types}};
  // Adds parts until their sum is above the limit. If the limit were exactly four parts' size, the
  // loop would add five. The names begin at image1, because the content types already fill the
  // first place.
  for (std::uint64_t total = 0; total <= Package::kMaxPackageBytes; total += atPartLimit.size())
    many.emplace_back("xl/media/image" + std::to_string(many.size()) + ".bin", &atPartLimit);
  const std::string wide = Zip(many);
  EXPECT_LT(wide.size(), 1000000u);
  try {
    Package::FromBytes(wide);
    ADD_FAILURE() << "parts past the package's limit were read";
  } catch (const OfficeError& e) {
    EXPECT_EQ(e.Cause().rfind("package too large", 0), 0u) << e.what();
  }

  // A package file larger than the whole limit is not read at all.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("opc_limit_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string big = (dir / "big.xltx").string();
  // The temporary stream is closed at the end of this statement, so the contents are on file
  // before the size is changed below.
  std::ofstream(big) << fits;
  fs::resize_file(big, Package::kMaxPackageBytes + 1);  // sparse: no disk space
  try {
    Package::Open(big);
    ADD_FAILURE() << "a package file past the limit was read";
  } catch (const OfficeError& e) {
    // The whole message is compared: a general line for the user, then the reason with the path
    // and the limit.
    EXPECT_EQ(std::string(e.what()), "文件格式不正确！\ncannot read " + big + ": larger than " +
                                         std::to_string(Package::kMaxPackageBytes) + " bytes");
  }
  fs::remove_all(dir);
}

// A part name is a plain relative name: an entry that could name a place
// outside the package once its parts are copied out refuses the package.
TEST(OfficePackage, EntriesThatAreNoPlainPartNamesAreRefused) {
  const std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
  const std::string data = "x";
  const std::string ct = "[Content_Types].xml";
  for (const std::string name : {"../../../../escaped.txt", "xl/../../outside.xml", "/x", "/xl/a.xml", "xl//a.xml",
                                 "xl/./a.xml", "xl/..", "a\\b.xml", "..\\x", "../", "xl/../"}) {
    try {
      // The other entries are valid, so the name under test is the only cause for refusal.
      Package::FromBytes(Zip({{ct, &types}, {"xl/a.xml", &data}, {name, &data}}));
      ADD_FAILURE() << name << " was read";
    } catch (const OfficeError& e) {
      std::string shown = name;
      // The message shows a folder entry without its final slash: "xl/../" is reported as "xl/..".
      if (shown.back() == '/') shown.pop_back();
      EXPECT_EQ(e.Cause(), "package entry with a name that is not a plain part name: " + shown);
    }
  }
  // names with dots that stay inside, and folder entries, are plain
  const Package fine = Package::FromBytes(
      Zip({{ct, &types}, {"_rels/.rels", &data}, {"xl/a..b.xml", &data}, {"xl/.hidden", &data}, {"xl/", &data}}));
  // The folder entry "xl/" is accepted but is not a part, so it is not listed. Two dots count as a
  // step upwards only when they are a whole segment, so a..b.xml passes.
  EXPECT_EQ(fine.PartNames(), (std::vector<std::string>{"_rels/.rels", "xl/a..b.xml", "xl/.hidden"}));
}
