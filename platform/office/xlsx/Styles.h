// The style sheet (xl/styles.xml): cells name a cell format (an index into
// cellXfs), which names a font. Setting a font on a cell gives it a format
// equal to its old one but for the font; equal formats and fonts are shared.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace pugi {
class xml_document;
}

namespace office::xlsx {

struct Font {
  std::string name;
  double size = 0;
  bool bold = false;
  bool italic = false;
  bool strike = false;
  bool superscript = false;
  bool subscript = false;
  bool outline = false;
  bool shadow = false;
};

// What Selection.Font changes; unset members stay as they are. Superscript and
// subscript exclude each other: setting one on clears the other.
struct FontChange {
  std::optional<std::string> name;
  std::optional<double> size;
  std::optional<bool> bold, italic, strike, superscript, subscript, outline, shadow;

  std::string Key() const;  // equal changes give equal keys
};

class Styles {
 public:
  Styles();
  ~Styles();
  Styles(const Styles&) = delete;
  Styles& operator=(const Styles&) = delete;
  Styles(Styles&&) noexcept;
  Styles& operator=(Styles&&) noexcept;

  // Throws OfficeError on a damaged part.
  static Styles Parse(std::string_view xml);
  // The style sheet of a package that has none: one font, one format.
  static Styles Minimal();

  int FormatCount() const;
  // The font of a cell format (format 0 for an index outside the table).
  Font FontOf(int format) const;
  // A cell format like `format` with the font changed.
  int WithFont(int format, const FontChange& change);
  // Whether a cell format wraps its text in the cell (alignment wrapText).
  bool Wraps(int format) const;
  // A cell format like `format` that wraps its text.
  int WithWrap(int format);

  std::string ToXml() const;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
  std::map<std::pair<int, std::string>, int> cache_;
  std::map<int, int> wrapCache_;
};

inline constexpr const char* kStylesType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr const char* kStylesRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

}  // namespace office::xlsx
