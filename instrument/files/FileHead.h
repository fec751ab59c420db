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
    std::memset(m_Version, 0, sizeof m_Version);
    for (char* t : {m_Text1, m_Text2, m_Text3, m_Text4, m_Text5, m_Text6, m_Text7, m_Text8, m_Text9, m_Text11})
      std::memset(t, 0, 100);
    m_UnitCount = m_UnitTotal = 0;
    std::memset(m_Text10, 0, sizeof m_Text10);
    std::memset(m_Text12, 0, sizeof m_Text12);
    std::memset(m_Text13, 0, sizeof m_Text13);
    std::memset(m_Text14, 0, sizeof m_Text14);
    std::memset(m_Text15, 0, sizeof m_Text15);
    std::memset(m_Date, 0, sizeof m_Date);
    std::strcpy(m_Date, "2005\xC4\xEA" "01\xD4\xC2" "01\xC8\xD5");  // 2005年01月01日
  }
  InstrumentFileHead(const InstrumentFileHead&) = default;
  InstrumentFileHead& operator=(const InstrumentFileHead&) = default;

  void StoreHead(plat::ArchiveWriter& ar) const {
    ar.Write(m_Version, sizeof m_Version);
    ar.WriteI16(m_UnitCount);
    ar.WriteI16(m_UnitTotal);
    for (const char* t : {m_Text1, m_Text2, m_Text3, m_Text4, m_Text5, m_Text6, m_Text7, m_Text8, m_Text9})
      ar.Write(t, 100);
    ar.Write(m_Text10, sizeof m_Text10);
    ar.Write(m_Text11, sizeof m_Text11);
    ar.Write(m_Text12, sizeof m_Text12);
    ar.Write(m_Text13, sizeof m_Text13);
    ar.Write(m_Date, sizeof m_Date);
    ar.Write(m_Text14, sizeof m_Text14);
    ar.Write(m_Text15, sizeof m_Text15);
  }
  void LoadHead(plat::ArchiveReader& ar) {
    ar.Read(m_Version, sizeof m_Version);
    m_UnitCount = ar.ReadI16();
    m_UnitTotal = ar.ReadI16();
    for (char* t : {m_Text1, m_Text2, m_Text3, m_Text4, m_Text5, m_Text6, m_Text7, m_Text8, m_Text9}) ar.Read(t, 100);
    ar.Read(m_Text10, sizeof m_Text10);
    ar.Read(m_Text11, sizeof m_Text11);
    ar.Read(m_Text12, sizeof m_Text12);
    ar.Read(m_Text13, sizeof m_Text13);
    ar.Read(m_Date, sizeof m_Date);
    ar.Read(m_Text14, sizeof m_Text14);
    ar.Read(m_Text15, sizeof m_Text15);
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
