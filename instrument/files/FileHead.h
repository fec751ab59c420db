// The head that the instruments' data files share: version text, unit
// counts, the project texts and a date, 1170 bytes. The rebar data file's
// header goes on from there with its own fields; the thickness and the
// corrosion data files add a block of 50 bytes first (GaugeFileHead, 1220
// bytes). Header only.
#pragma once
#include <cstdint>
#include <cstring>

#include "archive/Archive.h"

class InstrumentFileHead {
 public:
  virtual ~InstrumentFileHead() = default;

  char m_Version[20];
  std::int16_t m_UnitCount;
  std::int16_t m_UnitTotal;
  char m_Text1[100], m_Text2[100], m_Text3[100], m_Text4[100], m_Text5[100];
  char m_Text6[100], m_Text7[100], m_Text8[100], m_Text9[100];
  char m_Text10[20];
  char m_Text11[100];
  char m_Text12[20];
  char m_Text13[20];
  char m_Date[16];
  char m_Text14[50];
  char m_Text15[20];

 protected:
  // Empty texts, no units and the date "2005年01月01日".
  InstrumentFileHead() {
    Fields(*this, [](char* text, std::size_t size) { std::memset(text, 0, size); },
           [](std::int16_t& count) { count = 0; });
    std::strcpy(m_Date, "2005\xC4\xEA" "01\xD4\xC2" "01\xC8\xD5");  // 2005年01月01日
  }
  InstrumentFileHead(const InstrumentFileHead&) = default;
  InstrumentFileHead& operator=(const InstrumentFileHead&) = default;

  void StoreHead(plat::ArchiveWriter& ar) const {
    Fields(*this, [&](const char* text, std::size_t size) { ar.Write(text, size); },
           [&](std::int16_t count) { ar.WriteI16(count); });
  }
  void LoadHead(plat::ArchiveReader& ar) {
    Fields(*this, [&](char* text, std::size_t size) { ar.Read(text, size); },
           [&](std::int16_t& count) { count = ar.ReadI16(); });
  }

 private:
  // Hands each field to `text` (its bytes and their number) or `count` (the
  // two unit counts), in the order the file holds them.
  template <class Head, class Text, class Count>
  static void Fields(Head& h, Text text, Count count) {
    text(h.m_Version, sizeof h.m_Version);
    count(h.m_UnitCount);
    count(h.m_UnitTotal);
    for (auto* t : {h.m_Text1, h.m_Text2, h.m_Text3, h.m_Text4, h.m_Text5, h.m_Text6, h.m_Text7, h.m_Text8, h.m_Text9})
      text(t, 100);
    text(h.m_Text10, sizeof h.m_Text10);
    text(h.m_Text11, sizeof h.m_Text11);
    text(h.m_Text12, sizeof h.m_Text12);
    text(h.m_Text13, sizeof h.m_Text13);
    text(h.m_Date, sizeof h.m_Date);
    text(h.m_Text14, sizeof h.m_Text14);
    text(h.m_Text15, sizeof h.m_Text15);
  }
};

// The head of the thickness and the corrosion data files.
class GaugeFileHead : public InstrumentFileHead {
 public:
  std::uint8_t m_Block1[50];

 protected:
  GaugeFileHead() { std::memset(m_Block1, 0, sizeof m_Block1); }
  GaugeFileHead(const GaugeFileHead&) = default;
  GaugeFileHead& operator=(const GaugeFileHead&) = default;

  void StoreGaugeHead(plat::ArchiveWriter& ar) const {
    StoreHead(ar);
    ar.Write(m_Block1, sizeof m_Block1);
  }
  void LoadGaugeHead(plat::ArchiveReader& ar) {
    LoadHead(ar);
    ar.Read(m_Block1, sizeof m_Block1);
  }
};
