// The cover lookup of the signal-sum rebar detectors.
#include <cstdlib>

#include "QrFile.h"

const std::int16_t RebarDiameterKeys[kRebarDiameterCount] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 25, 28, 32, 36, 40, 50};

const std::int32_t RebarCoverTable[kRebarDiameterCount][kRebarRowLength] = {
#include "RebarCoverTable.inc"
};

int LookupRebarTable(std::int32_t signal, int diameter, int mode) {
  int row = -1, best = 100;
  for (int i = 0; i < kRebarDiameterCount; ++i) {
    const int diff = std::abs(RebarDiameterKeys[i] - diameter);
    if (diff < best) {  // the smaller key wins a tie: keys ascend
      best = diff;
      row = i;
    }
  }
  if (row < 0) return 0;
  const std::int32_t* e = mode == 0 ? RebarCoverTable[row] : RebarCoverTable[row] + kRebarSmallCount;
  const int n = mode == 0 ? kRebarSmallCount : kRebarLargeCount;
  int p = -1;
  for (int k = 0; k < n && p < 0; ++k) {
    if (e[k] == signal) p = k;
    else if (k + 1 < n && e[k] > signal && signal > e[k + 1])
      p = (static_cast<long long>(e[k]) - signal <= static_cast<long long>(signal) - e[k + 1]) ? k : k + 1;
  }
  if (p < 0) p = signal > e[0] ? 0 : n - 1;  // stronger than saturation / weaker than the last entry
  if (mode == 0) return p <= 60 ? p : 2 * p - 60;
  return p <= 100 ? p : 2 * p - 100;
}
