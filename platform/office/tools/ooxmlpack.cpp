// ooxmlpack FOLDER OUT: packs an unpacked OOXML folder ("[Content_Types].xml",
// "_rels/.rels", the parts) into a package file, in a fixed order so that the
// same folder always gives the same bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "opc/Package.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ooxmlpack FOLDER OUT\n";
    return 2;
  }
  const fs::path root = argv[1];
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) {
    std::cerr << "ooxmlpack: cannot read " << root << "\n";
    return 1;
  }
  std::sort(files.begin(), files.end());
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  try {
    office::Package pkg;
    std::string typesXml;
    for (const auto& f : files) {
      std::string name = fs::relative(f, root).generic_string();
      if (name == "[Content_Types].xml") {
        typesXml = slurp(f);
        continue;
      }
      pkg.SetPart(name, slurp(f));
    }
    if (typesXml.empty()) {
      std::cerr << "ooxmlpack: " << root << " has no [Content_Types].xml\n";
      return 1;
    }
    pkg.SetContentTypesXml(typesXml);
    pkg.Save(argv[2]);
  } catch (const plat::UserError& e) {  // a damaged part, a package that cannot be written
    std::cerr << "ooxmlpack: " << plat::CauseOf(e) << "\n";
    return 1;
  }
  return 0;
}
