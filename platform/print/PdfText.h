// The text a PDF file gives back. The embedded CJK face draws a radical and
// the ideograph of the same shape with one glyph, and the PDF writer names
// such a glyph by the lower code point, the radical; text taken from the file
// (search, copy, pdftotext) would read "⼯程" for "工程". The fix-up names
// those glyphs by their ideographs instead, in place: every number keeps its
// width, so the file's offsets stay valid.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Rewrites the ToUnicode maps of a PDF file's fonts held in memory; returns
// how many names were changed.
int FixPdfText(std::string& pdf);
// The same for a PDF file on disk, in place and read `chunk` bytes at a time,
// so that the file's size does not matter: every change keeps its width, so
// the file stays whole. False when it could not be read or written.
bool FixPdfTextFile(const std::string& path, std::size_t chunk = std::size_t{1} << 20);

}  // namespace plat
