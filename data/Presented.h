// The values a report states of a rebound data file, computed once from the
// file for every output (the print, the workbooks, Carrow's reports, the text
// report): which members it lists and the counts over them, each strength as
// the bounded text the results tables use, the single-member estimate range,
// the batch values with the verdict, or none where there is no batch result,
// and the percentages of a design grade. Outputs choose only how a number is
// written (a printf format or a report's number pattern); what is shown, a
// number, a bound with its sign or "---", is decided here.
#pragma once
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "HTRecords.h"

class CHTFile;

namespace present {

// The range strengths are marked against, whole MPa: the header's range with
// the tenth dropped (60.2 gives 60); a header without a range (a file before
// version 2, or a range that is empty) takes the curve table's range of its
// curve, marked the same way.
struct Range {
  float lower = 10.0f;
  float upper = 60.0f;
};
Range RangeOf(const CommonInfoFields& header);
// The curve table's range of a curve id, so marked.
Range CurveRange(int curveId);

// What "---" stands for: a value that is not there (not computed, no member,
// no batch result).
inline constexpr char kNone[] = "---";

// A value as an output states it: none, a number, or the bound it lies beyond
// with the sign ("<" below the range, ">" above it).
struct Value {
  enum class Kind { None, Number, Below, Above };
  Kind kind = Kind::None;
  float number = 0;  // the number shown: the value itself or the bound

  bool Has() const { return kind != Kind::None; }
  bool Marked() const { return kind == Kind::Below || kind == Kind::Above; }
  const char* Sign() const { return kind == Kind::Below ? "<" : kind == Kind::Above ? ">" : ""; }
  // "---", or the sign and the number in a printf format (C locale).
  std::string Text(const char* format = "%.1f") const;
  // The same with the number written by `write` (a report's number pattern).
  template <class Write> std::string Text(Write&& write) const {
    return Has() ? Sign() + std::string(write(number)) : std::string(kNone);
  }
  bool operator==(const Value&) const = default;
};

// A number as it stands.
Value Number(float v);
// A number that a negative value marks as not computed (a member's mean and
// standard deviation).
Value Computed(float v);
// A strength against the range: the bound with its sign outside it (the
// comparisons strict: a bound itself is a number), else the strength.
Value Strength(float v, const Range& r);
// The percentage of a design grade that a value reaches, with the value's
// sign: "<10.0" of C30 gives "<33.3"; none gives none.
Value Percent(const Value& v, float grade);

// The minimum column of Carrow's results tables: the minimum as a strength,
// but the upper bound also where only the estimate lies above the range.
Value MinimumColumn(float minimum, float estimate, const Range& r);

// A member's values as its results row states them.
struct MemberValues {
  Value mean, sd, minimum, estimate;
  Value minimumColumn;  // MinimumColumn
};
MemberValues MemberRow(const CompDataFields& m, const Range& r);

// Which members an output lists: those whose valid flag passes `test`, in file
// order, at most `cap` of them.
using MemberTest = bool (*)(const CompDataFields&);
inline bool ValidNonzero(const CompDataFields& m) { return m.m_Valid != 0; }
inline bool ValidOne(const CompDataFields& m) { return m.m_Valid == 1; }
struct Listing {
  MemberTest test = ValidNonzero;
  int cap = INT_MAX;
};
// The listing of the reports whose tables are as long as the header's valid
// member count: at most that many (none when it is negative).
Listing CappedByHeader(MemberTest test, const CommonInfoFields& header);

// The stored batch results as evaluated or not: an evaluation leaves at least
// one of them set (the mean of the members' minima at the least).
bool BatchEvaluated(const CommonInfoFields& header);

// The batch result: none when the batch has not been evaluated or the output
// lists no member; then every value is none and there is no verdict.
struct BatchValues {
  bool result = false;
  Value mean, sd;               // none also where the evaluation left no mean or deviation
  Value minimumMean, minimumArea, estimate;
  Value characteristic;         // mean - 1.645 sd, where both are there
  bool reached = false;         // the verdict: the batch reaches its design grade
};

struct FileValues {
  Range range;
  int held = 0, heldAreas = 0;      // members and test areas the file holds
  int listed = 0, listedAreas = 0;  // those the output lists
  int qualified = 0;                // listed members whose estimate exceeds their design grade
  Value lowestEstimate, highestEstimate;  // over the listed members; none without one
  Value lowestMinimum, highestArea;       // the smallest member minimum, the largest area strength
  BatchValues batch;
};

// Builds the values from the members in file order.
class FileTally {
 public:
  FileTally(const CommonInfoFields& header, Listing listing);
  // Takes the next member (with the largest strength of its test areas, NaN
  // when they were not read); true when the output lists it.
  bool Add(const CompDataFields& m, float highestArea = NAN);
  FileValues Finish() const;

 private:
  // what the batch result takes of the header
  struct Batch {
    bool evaluated;
    float mean, sd, minimumMean, minimumArea, estimate;
    bool harbour, qualified;
    int grade;
  } batch_;
  Listing listing_;
  FileValues v_;
  bool any_ = false, anyArea_ = false;
  float lowest_ = 0, highest_ = 0, lowestMin_ = 0, highestArea_ = 0;
};

// The values of a file in memory, and the positions of the members it lists
// when `listed` is given.
FileValues Present(const CHTFile& file, Listing listing, std::vector<unsigned>* listed = nullptr);

}  // namespace present
