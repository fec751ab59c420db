// The one table of Tolvane's data kinds. A row says everything the program
// needs to know of a kind: its radio in the window, how the serial line is
// set up, whether the bytes come as frames of a request/reply protocol or as
// one raw stream, what the user picks at Transfer and which file the kind
// writes, and the converter that writes it. The window, the link and the
// conversions ask the table; no other code knows what a kind number means.
#pragma once
#include <span>

#include "KindConverter.h"
#include "RawStream.h"

namespace kinds {

// The data kinds. The numbers are those of Tolvane's kind radios in the
// order of the window's template, which the window exchanges as one index.
enum Kind : int {
  kRebound = 0,  // rebound hammer
  kG381 = 1,     // rebar detectors G381 and G382
  kW591 = 2,     // thickness gauge
  kG383 = 3,     // rebar detector
  kW592 = 4,     // thickness gauge
  kG385 = 5,     // rebar scanner
  kJ742 = 6,     // corrosion meter
  kG386 = 7,     // rebar detector with a component store
};
inline constexpr int kKindCount = 8;

enum class Framing {
  Raw,     // one unframed stream that the user starts on the instrument
  Framed,  // the request/reply frames of the kind's protocol (<kind>/<Kind>Protocol.h)
};

// What the user picks at Transfer.
enum class Output {
  File,    // the file to write, in a save dialog with the kind's filter and extension
  Folder,  // a folder; the kind names its files itself
};

struct KindRow {
  Kind kind;
  int radioId;           // the kind's radio in the window
  const char* label;     // the radio's text in the window's template (UTF-8)
  const char* settings;  // the serial settings text
  Framing framing;
  int silenceMs;         // a raw stream without an end mark ends after this much silence (0: it has one)
  Output output;
  int filterMessage;     // the language message with the save dialog's filter (Output::File)
  const char* extension; // of the file written, without the dot
  MakeStream makeStream;        // the layout of a raw kind's stream (nullptr for a framed kind)
  MakeConverter makeConverter;  // nullptr while the kind's conversion is not built
};

// The environment variable that shortens the silence that ends a raw stream
// without an end mark (milliseconds; for trying and testing).
inline constexpr char kSilenceVariable[] = "SUITE_RAW_SILENCE_MS";

// The silence that ends the kind's stream: the row's, or a positive number of
// milliseconds in SUITE_RAW_SILENCE_MS. 0 for a kind whose stream has an end.
int SilenceLimitMs(const KindRow& row);
// The quiet of the line that confirms an instrument's announcement that it
// holds nothing (RawCapture::Settling): 1 s, or SUITE_RAW_SILENCE_MS.
int EmptyQuietMs();

// All rows, in kind order.
std::span<const KindRow> KindTable();
// The row of a kind (std::logic_error for a number that is no kind).
const KindRow& RowOf(int kind);
// The row whose radio is `radioId`; nullptr when no kind has that radio.
const KindRow* RowOfRadio(int radioId);

}  // namespace kinds
