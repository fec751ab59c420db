// Stand-in for a program of the suite: writes its arguments, one a line, into
// "<its own path>.args" (through a temporary file, so a reader never sees half).
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const std::string target = std::string(argv[0]) + ".args";
  const std::string temp = target + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : 1;
}
