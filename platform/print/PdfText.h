// The text a PDF file gives back. The embedded CJK face draws a radical and
// the ideograph of the same shape with one glyph, and the PDF writer names
// such a glyph by the lower code point, the radical; text taken from the file
// (search, copy, pdftotext) would read "⼯程" for "工程". The fix-up names
// those glyphs by their ideographs instead, in place: every number keeps its
// width, so the file's offsets stay valid.
#pragma once
#include <string>

namespace plat {

// Rewrites the ToUnicode maps of a PDF file's fonts held in memory; returns
// how many names were changed.
int FixPdfText(std::string& pdf);
// The same for a PDF file on disk (rewritten through a safe save when
// anything changed); false when it could not be read or written.
bool FixPdfTextFile(const std::string& path);

}  // namespace plat
