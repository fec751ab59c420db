// Byte-order readers and writers, and the check sums of the links.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bytes/Bytes.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

plat::ByteSpan Text(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

TEST(ByteReader, ReadsBothByteOrdersFrontToBack) {
  const Bytes b{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  plat::ByteReader r(b);
  EXPECT_EQ(r.U8(), 0x12);
  EXPECT_EQ(r.Be16(), 0x3456);
  EXPECT_EQ(r.Be24(), 0x789ABCu);
  EXPECT_EQ(r.Le16(), 0xF0DE);
  EXPECT_EQ(r.Le32(), 0x04030201u);
  EXPECT_EQ(r.Be32(), 0x05060708u);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
  // A reader may start at an offset.
  EXPECT_EQ(plat::ByteReader(b, 14).Be16(), 0x0708);
}

TEST(ByteReader, AReadPastTheEndReadsNothingAndFailsForGood) {
  const Bytes b{1, 2, 3};
  plat::ByteReader r(b);
  EXPECT_EQ(r.Be16(), 0x0102);
  EXPECT_EQ(r.Be16(), 0);  // one byte left: nothing is read
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.U8(), 0);    // the byte that was left is not read either
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_TRUE(r.Bytes(0).empty());

  plat::ByteReader past(b, 4);
  EXPECT_FALSE(past.Ok());
  EXPECT_EQ(past.U8(), 0);

  plat::ByteReader s(b);
  EXPECT_TRUE(s.Skip(2));
  EXPECT_EQ(s.Bytes(1).size(), 1u);
  EXPECT_FALSE(s.Skip(1));
  EXPECT_FALSE(s.Ok());
  EXPECT_TRUE(plat::ByteReader().Ok());  // an empty reader has nothing to fail on yet
}

TEST(ByteWriter, WritesBothByteOrdersAndStoresOnlyWhereItFits) {
  Bytes out;
  plat::ByteWriter(out).U8(0x1FF).Be16(0x1234).Be24(0xABCDEF).Be32(0x01020304).Le16(0x1234).Le32(0x01020304).Fill(2, 9);
  EXPECT_EQ(out, (Bytes{0xFF, 0x12, 0x34, 0xAB, 0xCD, 0xEF, 1, 2, 3, 4, 0x34, 0x12, 4, 3, 2, 1, 9, 9}));

  Bytes fixed(6, 0);
  EXPECT_TRUE(plat::StoreBe32(fixed, 2, 0xA1B2C3D4));
  EXPECT_FALSE(plat::StoreBe32(fixed, 3, 0xFFFFFFFF));
  EXPECT_FALSE(plat::StoreLe16(fixed, 7, 0xFFFF));
  EXPECT_TRUE(plat::StoreLe16(fixed, 0, 0x0102));
  EXPECT_EQ(fixed, (Bytes{2, 1, 0xA1, 0xB2, 0xC3, 0xD4}));
  EXPECT_TRUE(plat::StoreBe16(fixed, 4, 0x0506));
  EXPECT_TRUE(plat::StoreLe32(fixed, 0, 0x0A0B0C0D));
  EXPECT_EQ(fixed, (Bytes{0x0D, 0x0C, 0x0B, 0x0A, 5, 6}));
}

TEST(ByteWriter, WritesSixtyFourBitsAndIntoAStringOfBytes) {
  Bytes out;
  plat::ByteWriter(out).Le64(0x0102030405060708ULL);
  EXPECT_EQ(out, (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));

  // A string that holds bytes (an archive built in memory) takes the same bytes.
  std::string text = "PK";
  plat::ByteWriter w(text);
  w.Le16(0x0403).Be16(0xFF00).U8(0x80).Bytes(Bytes{0xC3}).Fill(2, 0).Le64(1);
  EXPECT_EQ(w.Size(), 18u);
  EXPECT_EQ(text, std::string("PK\x03\x04\xFF\x00\x80\xC3\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 18));
}

TEST(CheckSums, AdditiveSumsAndCrc16Xmodem) {
  EXPECT_EQ(plat::Sum8(Bytes{}), 0);
  EXPECT_EQ(plat::Sum8(Bytes{0x80, 0x80, 0x05}), 0x05);  // kept to 8 bits
  EXPECT_EQ(plat::Sum16(Bytes(200, 0xFF)), 200 * 0xFF);
  EXPECT_EQ(plat::Sum16(Bytes(300, 0xFF)), (300 * 0xFF) & 0xFFFF);
  EXPECT_EQ(plat::Sum8(Bytes{3}, plat::Sum8(Bytes{0xFE})), 1);

  // The standard check value of CRC-16/XMODEM, whole and in two pieces.
  EXPECT_EQ(plat::Crc16Xmodem(Text("123456789")), 0x31C3);
  EXPECT_EQ(plat::Crc16Xmodem(Text("6789"), plat::Crc16Xmodem(Text("12345"))), 0x31C3);
  EXPECT_EQ(plat::Crc16Xmodem(Bytes(128, 0)), 0);
  EXPECT_EQ(plat::Crc16Xmodem(Text("A")), 0x58E5);
}

}  // namespace
