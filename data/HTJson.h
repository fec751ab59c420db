// The rebound data file as JSON: every field under its own name, texts in
// UTF-8, raw bytes as hexadecimal text. Used by htdtool to show a file and to
// build files (samples, test fixtures) from a readable description.
#pragma once
#include <string>

#include "HTFile.h"

std::string DumpJson(const CHTFile& file);
// Builds the object from a description in the dump's form. Fields left out
// keep the defaults of a new record; counts follow the arrays given unless the
// description names them. Throws std::runtime_error on a malformed description.
void BuildFromJson(CHTFile& file, const std::string& json);
