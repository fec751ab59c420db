// The stored form of the edit-permission password: a salted PBKDF2-HMAC-SHA256
// digest in one text, "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>".
// A stored value that is not in this form is a password an earlier
// installation kept in clear.
#pragma once
#include <string>

// The stored form of a password (a fresh random salt each time); "" for "".
std::string HashPassword(const std::string& password);
// True when `stored` is a well-formed hashed value.
bool IsHashedPassword(const std::string& stored);
// Whether a typed text matches the stored value: both empty; or the digest of
// the stored salt and the typed text equals the stored digest; or a clear
// stored value equal to the typed text byte for byte.
bool PasswordMatches(const std::string& typed, const std::string& stored);
