// Writes the seed corpus of fuzz_rawkinds: each simulated instrument's sample
// stream, behind the byte that chooses its kind.
#include <cstdio>
#include <string>

#include "RawStreams.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (const sim::RawKindSim& k : sim::RawKindSims()) {
    std::vector<std::uint8_t> seed = {static_cast<std::uint8_t>(k.tolvaneKind)};
    const std::vector<std::uint8_t> stream = sim::SampleStream(k, 2, 3);
    seed.insert(seed.end(), stream.begin(), stream.end());
    const std::string path = std::string(argv[1]) + "/" + k.name + ".bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(seed.data(), 1, seed.size(), f) != seed.size() || std::fclose(f) != 0) return 1;
  }
  return 0;
}
