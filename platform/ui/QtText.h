// The suite's texts (std::string, UTF-8) as Qt strings.
#pragma once
#include <QString>
#include <string>

namespace plat {

inline QString Qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace plat
