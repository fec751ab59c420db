// The rebound data file as JSON: every field under its own name, texts in
// UTF-8, raw bytes as hexadecimal text. Used by htdtool to show a file and to
// build files (samples, test fixtures) from a readable description.
#pragma once
#include <cstdint>
#include <string>

#include "HTFile.h"

std::string DumpJson(const CHTFile& file);
// Builds the object from a description in the dump's form. Fields left out
// keep the defaults of a new record; counts follow the arrays given unless the
// description names them. Throws DataFormatError (its detail says what is
// wrong; InFile names the description) on a malformed description, one
// without the header, on counts that the file's 16-bit fields cannot hold or
// that are negative, and on counts of more records than it gives.
void BuildFromJson(CHTFile& file, const std::string& json);

// The largest description read: the dump of the largest project a data file
// holds (32767 components, 32767 test areas and as many originals, every field
// at its widest) is about 148 MB. Curve descriptions, far smaller, share it.
inline constexpr std::uint64_t kMaxDescriptionBytes = std::uint64_t{160} << 20;
