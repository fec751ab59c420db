// Copies between a dialog's working values and the fields of a stored record
// (a data file's header, the defaults, the print settings): a fixed-width GBK
// text field is worked on as UTF-8, any other field as it is. Dialogs list
// their fields once, in a function that hands each pair to one of these.
#pragma once
#include <cstddef>
#include <string>

#include "text/GbkText.h"

// The GBK bytes an edit of a record's text field takes: the field's size less
// its closing zero.
template <class R, std::size_t N> constexpr int Room(char (R::*)[N]) { return static_cast<int>(N) - 1; }

struct FromRecord {
  template <class T> void operator()(T& mine, const T& field) const { mine = field; }
  template <std::size_t N> void operator()(std::string& mine, const char (&field)[N]) const {
    mine = plat::GetFieldUtf8(field);
  }
};

struct ToRecord {
  template <class T> void operator()(const T& mine, T& field) const { field = mine; }
  // A text longer than its field is cut at a character boundary, its terminator kept.
  template <std::size_t N> void operator()(const std::string& mine, char (&field)[N]) const {
    plat::SetFieldUtf8(field, mine);
  }
};
