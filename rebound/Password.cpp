/*
 * Turns a password into a salted PBKDF2-HMAC-SHA256 text and checks a typed password against such
 * a text. HashPassword draws a salt, derives the digest and joins prefix, iteration count, salt
 * and digest with '$'. Parse takes the text apart again, so that PasswordMatches can repeat the
 * derivation with the stored salt and count and compare the digests.
 */
#include "Password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace {

constexpr char kPrefix[] = "pbkdf2-sha256$";
// Applies to new hashes only. A stored text is checked with the count written in it, so changing
// this value leaves existing ones usable.
constexpr int kIterations = 100000;
constexpr int kMaxIterations = 10000000;  // a stored value never makes a check run for minutes
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kDigestBytes = 32;

std::string ToHex(const unsigned char* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    // High half first, so the byte 0x3F becomes "3f", the order in which FromHex reads it back.
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

bool FromHex(const std::string& s, std::vector<unsigned char>& out) {
  if (s.size() % 2) return false;
  out.clear();
  for (std::size_t i = 0; i < s.size(); i += 2) {
    unsigned v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
    // from_chars stops without an error at the first character that is no hex digit, so "4g" would
    // pass as 4; the test on r.ptr rejects it. An empty string succeeds with no bytes, which is
    // why Parse tests the salt for emptiness itself.
    if (r.ec != std::errc() || r.ptr != s.data() + i + 2) return false;
    out.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

struct Hashed {
  int iterations = 0;
  std::vector<unsigned char> salt, digest;
};

bool Parse(const std::string& stored, Hashed& h) {
  const std::string prefix = kPrefix;
  if (stored.compare(0, prefix.size(), prefix) != 0) return false;
  // The prefix includes the first '$', so the count starts at index 14. With the count 100000 the
  // next '$' stands at 20, the 32 salt digits run from 21 to 52, and the last '$' is at 53.
  const std::size_t a = prefix.size();
  const std::size_t b = stored.find('$', a);
  if (b == std::string::npos) return false;
  const std::size_t c = stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  auto r = std::from_chars(stored.data() + a, stored.data() + b, h.iterations);
  // The count must fill its whole field and lie between 1 and kMaxIterations. After a false return
  // h may be partly filled and must not be used.
  if (r.ec != std::errc() || r.ptr != stored.data() + b || h.iterations < 1 || h.iterations > kMaxIterations)
    return false;
  // The salt may have any length but zero. The digest must have exactly kDigestBytes, because
  // PasswordMatches compares that many bytes without a further length check.
  return FromHex(stored.substr(b + 1, c - b - 1), h.salt) && !h.salt.empty() &&
         FromHex(stored.substr(c + 1), h.digest) && h.digest.size() == kDigestBytes;
}

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt,
                                  int iterations) {
  std::vector<unsigned char> out(kDigestBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                        out.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

}  // namespace

std::string HashPassword(const std::string& password) {
  if (password.empty()) return {};
  std::vector<unsigned char> salt(kSaltBytes);
  // A fresh salt for each call gives the same password a different text every time, so stored
  // texts have to be checked with PasswordMatches and not compared with a new hash.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) throw std::runtime_error("no random salt");
  const auto digest = Derive(password, salt, kIterations);
  return std::string(kPrefix) + std::to_string(kIterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
         ToHex(digest.data(), digest.size());
}

bool IsHashedPassword(const std::string& stored) {
  Hashed h;
  return Parse(stored, h);
}

bool PasswordMatches(const std::string& typed, const std::string& stored) {
  if (typed.empty() && stored.empty()) return true;
  Hashed h;
  if (Parse(stored, h)) {
    const auto digest = Derive(typed, h.salt, h.iterations);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike a comparison
    // that stops at the first unequal byte.
    return CRYPTO_memcmp(digest.data(), h.digest.data(), kDigestBytes) == 0;
  }
  return typed == stored;
}
