/*
 * Converts between UTF-8 and GBK through iconv and moves GBK text in and out of fixed-width
 * fields. Pure ASCII is returned as it is, being the same bytes in both encodings; other text goes
 * through Convert with the thread's own descriptor. SetField relies on GbkCutLength to shorten
 * text without leaving half a character.
 */
#include "text/GbkText.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

#include "notify/UserError.h"

namespace plat {
namespace {

// iconv descriptors are not thread-safe: each thread keeps its own pair.
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {
    // A throw here skips the destructor, so iconv_close never gets the failed descriptor, and the
    // thread's next conversion tries to open it again.
    if (cd == (iconv_t)-1)
      throw UserError(kInternalFailureMessage, {},
                      std::string("cannot convert from ") + from + " to " + to + ": " + std::strerror(errno));
  }
  ~Converter() { iconv_close(cd); }
};

// Converts, replacing what cannot be converted by `bad` and skipping `skip(...)` input bytes.
template <class Skip>
std::string Convert(iconv_t cd, std::string_view in, std::string_view bad, Skip skip) {
  std::string out;
  out.resize(in.size() * 2 + 8);
  // The descriptor outlives each call, so state left by an earlier text is cleared first.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t used = 0;
  while (srcLeft > 0) {
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    used = out.size() - dstLeft;
    if (r != (size_t)-1) break;
    if (errno == E2BIG) {
      // iconv has already moved src past what it converted, so the next round carries on from
      // there; dst is recomputed because resizing may move the buffer.
      out.resize(out.size() * 2);
    } else {  // EILSEQ or EINVAL: replace the offending character
      if (out.size() - used < bad.size()) out.resize(out.size() * 2 + bad.size());
      std::memcpy(out.data() + used, bad.data(), bad.size());
      used += bad.size();
      // The skip must be at least 1, or the loop would meet the same byte for ever.
      size_t n = skip(reinterpret_cast<const unsigned char*>(src), srcLeft);
      src += n;
      srcLeft -= n;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  out.resize(used);
  return out;
}

size_t SkipUtf8(const unsigned char* p, size_t left) {
  size_t n = 1;
  if (p[0] >= 0xF0) n = 4;
  else if (p[0] >= 0xE0) n = 3;
  else if (p[0] >= 0xC0) n = 2;
  // Only continuation bytes really present are skipped: E4 41 gives 1, so the "A" after the broken
  // lead byte survives.
  size_t i = 1;
  while (i < n && i < left && (p[i] & 0xC0) == 0x80) ++i;
  return i;
}

size_t SkipGbk(const unsigned char* p, size_t left) {
  if (IsGbkLeadByte(p[0]) && left >= 2 && p[1] >= 0x40 && p[1] != 0x7F && p[1] != 0xFF) return 2;
  return 1;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  if (utf8.empty()) return {};
  bool ascii = true;
  for (unsigned char c : utf8) if (c >= 0x80) { ascii = false; break; }
  if (ascii) return std::string(utf8);
  thread_local Converter conv("CP936", "UTF-8");
  return Convert(conv.cd, utf8, "?", SkipUtf8);
}

std::string GbkToUtf8(std::string_view gbk) {
  if (gbk.empty()) return {};
  bool ascii = true;
  for (unsigned char c : gbk) if (c >= 0x80) { ascii = false; break; }
  if (ascii) return std::string(gbk);
  thread_local Converter conv("UTF-8", "CP936");
  return Convert(conv.cd, gbk, "\xEF\xBF\xBD", SkipGbk);
}

std::size_t GbkCutLength(std::string_view gbk, std::size_t maxBytes) {
  if (gbk.size() <= maxBytes) return gbk.size();
  std::size_t i = 0;
  // The walk starts at the front because a trail byte can look like a lead byte. For 41 D6 D0 and
  // maxBytes 2, i reaches 1, the pair would end at 3, and the result is 1.
  while (i < maxBytes) {
    std::size_t step = (IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size()) ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  return i;
}

void SetField(char* field, std::size_t width, std::string_view gbk) {
  if (width == 0) return;
  // The text ends at its first NUL, as a C string would.
  auto nul = gbk.find('\0');
  if (nul != std::string_view::npos) gbk = gbk.substr(0, nul);
  std::size_t n = GbkCutLength(gbk, width - 1);
  std::memcpy(field, gbk.data(), n);
  // Clearing the whole tail supplies the ending NUL and leaves no bytes of a longer earlier text.
  std::memset(field + n, 0, width - n);
}

std::string GetField(const char* field, std::size_t width) {
  if (width == 0) return {};
  const void* nul = std::memchr(field, 0, width);
  std::size_t n = nul ? static_cast<const char*>(nul) - field : width - 1;
  return std::string(field, n);
}

}  // namespace plat
