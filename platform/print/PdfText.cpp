#include "print/PdfText.h"

#include <QRawFont>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <map>
#include <vector>

#include "fs/InputFile.h"
#include "print/DrawContext.h"

namespace plat {
namespace {

// Radicals (U+2E80..U+2FDF) and the ideographs the print face draws with the
// same glyph.
const std::map<char16_t, char16_t>& RadicalIdeographs() {
  static const std::map<char16_t, char16_t> table = [] {
    std::map<char16_t, char16_t> out;
    FontSpec desc;
    desc.height = 100;
    const QRawFont raw = QRawFont::fromFont(DrawContext::ToQFont(desc));
    QString ideographs;
    for (char16_t c = 0x3400; c <= 0x9FFF; ++c) ideographs += QChar(c);
    std::map<quint32, char16_t> byGlyph;
    if (raw.isValid()) {
      const QList<quint32> glyphs = raw.glyphIndexesForString(ideographs);
      for (qsizetype i = 0; i < glyphs.size() && i < ideographs.size(); ++i)
        if (glyphs[i]) byGlyph.emplace(glyphs[i], ideographs[i].unicode());
    }
    QString radicals;
    for (char16_t c = 0x2E80; c <= 0x2FDF; ++c) radicals += QChar(c);
    const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(radicals) : QList<quint32>();
    for (qsizetype i = 0; i < radicals.size(); ++i) {
      const char16_t r = radicals[i].unicode();
      auto it = i < glyphs.size() && glyphs[i] ? byGlyph.find(glyphs[i]) : byGlyph.end();
      if (it != byGlyph.end()) {
        out[r] = it->second;
        continue;
      }
      // Kangxi radicals have their ideograph as compatibility form.
      const QString folded = QString(QChar(r)).normalized(QString::NormalizationForm_KC);
      if (folded.size() == 1 && folded[0].unicode() >= 0x3400) out[r] = folded[0].unicode();
    }
    return out;
  }();
  return table;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Replaces a destination "<XXXX>" at `at` when it names a radical.
int FixName(std::string& pdf, std::size_t at) {
  if (at + 6 > pdf.size() || pdf[at] != '<' || pdf[at + 5] != '>') return 0;
  for (int k = 1; k <= 4; ++k)
    if (!IsHex(pdf[at + k])) return 0;
  const auto code = static_cast<char16_t>(std::stoul(pdf.substr(at + 1, 4), nullptr, 16));
  const auto& table = RadicalIdeographs();
  auto it = table.find(code);
  if (it == table.end()) return 0;
  char hex[5];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(it->second));
  pdf.replace(at + 1, 4, hex);
  return 1;
}

// Renames the destinations of the map's sections between begin and end:
// "beginbfchar" entries <src> <dst>, "beginbfrange" entries <lo> <hi> <dst>
// (a plain range maps consecutive codes, so only a single code is renamed)
// or <lo> <hi> [<dst> ...].
int FixCMap(std::string& pdf, std::size_t begin, std::size_t end) {
  int fixed = 0;
  for (std::size_t at = begin;;) {
    const std::size_t chars = pdf.find("beginbfchar", at), ranges = pdf.find("beginbfrange", at);
    const std::size_t start = std::min(chars, ranges);
    if (start == std::string::npos || start >= end) break;
    const bool range = start == ranges;
    const std::size_t stop = pdf.find(range ? "endbfrange" : "endbfchar", start);
    if (stop == std::string::npos || stop > end) break;
    std::vector<std::size_t> entry;
    bool inArray = false;
    for (std::size_t p = start; p < stop; ++p) {
      const char c = pdf[p];
      if (c == '[') {
        inArray = true;
      } else if (c == ']') {
        inArray = false;
        entry.clear();
      } else if (c == '<') {
        if (inArray) {
          fixed += FixName(pdf, p);
        } else {
          entry.push_back(p);
          if (entry.size() == (range ? 3u : 2u)) {
            if (!range || pdf.compare(entry[0], 6, pdf, entry[1], 6) == 0) fixed += FixName(pdf, p);
            entry.clear();
          }
        }
        const std::size_t close = pdf.find('>', p);
        if (close == std::string::npos || close >= stop) break;
        p = close;
      }
    }
    at = stop;
  }
  return fixed;
}

// FixCMap on the map object that begins at `obj` of `text`, its stream ending
// where "endstream" stands at `end` (npos: not in the text); 0 for an object
// without a stream, or whose stream is compressed.
int FixMapObject(std::string& text, std::size_t obj, std::size_t end) {
  const std::size_t stream = text.find("stream", obj), dict = text.find(">>", obj);
  if (stream == std::string::npos || end == std::string::npos || stream > end) return 0;
  // Only a map written out as text can be read.
  if (text.find("/Filter", obj) < dict) return 0;
  return FixCMap(text, stream, end);
}

}  // namespace

int FixPdfText(std::string& pdf) {
  int fixed = 0;
  const std::string key = "/ToUnicode ";
  for (std::size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1)) {
    const int object = std::atoi(pdf.c_str() + at + key.size());
    if (object <= 0) continue;
    const std::string head = "\n" + std::to_string(object) + " 0 obj";
    const std::size_t obj = pdf.find(head);
    if (obj == std::string::npos) continue;
    fixed += FixMapObject(pdf, obj, pdf.find("endstream", obj));
  }
  return fixed;
}

namespace {

// A PDF file read and patched in pieces, so that a file of any size takes
// little memory.
class PdfFile {
 public:
  explicit PdfFile(const std::string& path) : f_(OpenRegular(path)) {}
  ~PdfFile() {
    if (f_) std::fclose(f_);
  }
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;
  bool Ok() const { return f_ && !failed_; }

  // `count` bytes from `at` (fewer at the end of the file).
  std::string Read(std::uint64_t at, std::size_t count) {
    std::string out(count, '\0');
    if (!f_ || std::fseek(f_, static_cast<long>(at), SEEK_SET) != 0) {
      failed_ = true;
      return {};
    }
    out.resize(std::fread(out.data(), 1, count, f_));
    if (std::ferror(f_)) failed_ = true;
    return out;
  }
  void Write(std::uint64_t at, const std::string& bytes) {
    if (!f_ || std::fseek(f_, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size())
      failed_ = true;
  }
  bool Close() {
    const bool ok = f_ && std::fclose(f_) == 0 && !failed_;
    f_ = nullptr;
    return ok;
  }

  // Calls found(offset) for every place `key` stands, reading `chunk` bytes at a time.
  template <class Found> void Scan(const std::string& key, std::size_t chunk, Found found) {
    std::uint64_t at = 0;  // the file offset of piece[0]
    std::string piece;
    for (;;) {
      const std::string more = Read(at + piece.size(), chunk);
      if (failed_) return;
      piece += more;
      // Whole matches in the piece; a match cut at its end is found in the next.
      std::size_t searched = 0;
      for (std::size_t p = piece.find(key); p != std::string::npos; p = piece.find(key, p + 1)) {
        if (!found(at + p)) return;
        searched = p + 1;
      }
      if (more.size() < chunk) return;
      const std::size_t keep = std::min(piece.size(), key.size() - 1);
      const std::size_t drop = std::max(piece.size() - keep, searched);
      at += drop;
      piece.erase(0, drop);
    }
  }

 private:
  // For reading and writing, and only a regular file: the open never waits
  // on a FIFO or a device.
  static std::FILE* OpenRegular(const std::string& path) {
    const int fd = OpenRegularFile(path, O_RDWR);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "r+b");
    if (!f) ::close(fd);
    return f;
  }

  std::FILE* f_;
  bool failed_ = false;
};

}  // namespace

bool FixPdfTextFile(const std::string& path, std::size_t chunk) {
  chunk = std::max<std::size_t>(chunk, 64);
  PdfFile file(path);
  if (!file.Ok()) return false;
  // The objects that the fonts name as their ToUnicode maps.
  const std::string key = "/ToUnicode ";
  std::vector<int> objects;
  file.Scan(key, chunk, [&](std::uint64_t at) {
    const std::string number = file.Read(at + key.size(), 16);
    const int object = std::atoi(number.c_str());
    if (object > 0 && std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
    return true;
  });
  // Each map where its object begins (the first "\nN 0 obj" of the file),
  // read up to the end of its stream, fixed and written back in place:
  // every change keeps its width.
  for (const int object : objects) {
    const std::string head = "\n" + std::to_string(object) + " 0 obj";
    std::uint64_t start = 0;
    bool found = false;
    file.Scan(head, chunk, [&](std::uint64_t at) {
      start = at;
      found = true;
      return false;
    });
    if (!found) continue;
    std::string obj;
    std::size_t end = std::string::npos;
    while (end == std::string::npos) {
      const std::string more = file.Read(start + obj.size(), chunk);
      obj += more;
      end = obj.find("endstream");
      if (more.size() < chunk) break;
    }
    if (FixMapObject(obj, 0, end) > 0) file.Write(start, obj.substr(0, end));
  }
  return file.Close();
}

}  // namespace plat
