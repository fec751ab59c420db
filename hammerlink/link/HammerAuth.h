// The authentication block of the H476 link: 16 bytes that a delete, a write
// or the firmware-mode request carries after its data, telling the
// instrument that the sender has just read its device information. It is a
// fixed function of fields of the device-information reply, defined here
// once; the programs' link and the simulated instrument both call it.
//
// Input, 15 bytes taken from the device information:
//   the instrument number (9 bytes as sent, zero bytes after a shorter one),
//   the hardware version (main, sub-version, revision high, revision low),
//   the first two numbers of the software version (major, minor).
// Block: eight CRC-16/XMODEM values, each over the 15 input bytes followed by
// one byte k = 0..7; value k is stored big-endian at bytes 2k and 2k+1.
//
// So two instruments that differ in number or version get different blocks,
// every block is the same for the same device information, and a sender that
// never read the device information (all zero) sends a block the instrument
// refuses.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace h476 {

inline constexpr int kAuthBlockBytes = 16;
inline constexpr int kAuthInputBytes = 15;

using AuthBlock = std::array<std::uint8_t, kAuthBlockBytes>;

// The block for the input laid out as above.
AuthBlock MakeAuthBlock(std::span<const std::uint8_t, kAuthInputBytes> input);

// The block for the fields of a device-information reply: `number` the 9
// instrument-number bytes, `hardware` main, sub-version and the revision
// (big-endian) as 4 bytes, `software` the 4 software-version numbers.
AuthBlock MakeAuthBlock(std::span<const std::uint8_t, 9> number, std::span<const std::uint8_t, 4> hardware,
                        std::span<const std::uint8_t, 4> software);

}  // namespace h476
