#include "print/PdfText.h"

#include <QRawFont>
#include <QString>
#include <cstdio>
#include <map>
#include <vector>

#include "archive/SafeFile.h"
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
    const std::size_t stream = pdf.find("stream", obj), end = pdf.find("endstream", obj);
    const std::size_t dict = pdf.find(">>", obj);
    if (stream == std::string::npos || end == std::string::npos || stream > end) continue;
    // Only a map written out as text can be read.
    if (pdf.find("/Filter", obj) < dict) continue;
    fixed += FixCMap(pdf, stream, end);
  }
  return fixed;
}

bool FixPdfTextFile(const std::string& path) {
  std::string pdf;
  if (!ReadInputFile(path, pdf)) return false;
  if (FixPdfText(pdf) == 0) return true;
  try {
    WriteFileSafely(path, pdf);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace plat
