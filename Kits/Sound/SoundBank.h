#pragma once
// The sound bank: our container of sub-sounds, PCM or MPEG, in one file.
//
//   "TXSB", u32 version (1), u32 count, then per entry seven u32: type (16 raw
//   PCM, 13 MPEG), sample format (raw), rate, channels, frames, byte offset from
//   the start of the bank, byte size; then the entries' data. Little-endian.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound
{
struct SoundBankEntry
{
    int type = 16;
    int format = 2;  // kFormatPCM16
    int rate = 48000;
    int channels = 1;
    uint32_t frames = 0;  // raw: taken from the data when 0
    std::vector<uint8_t> data;
};

constexpr uint32_t kSoundBankVersion = 1;
constexpr size_t kSoundBankHeaderSize = 12;
constexpr size_t kSoundBankEntrySize = 28;
constexpr uint32_t kSoundBankMaxEntries = 4096;

std::vector<uint8_t> WriteSoundBank(const std::vector<SoundBankEntry>& entries);

struct SoundBankRecord
{
    uint32_t type, format, rate, channels, frames, offset, size;
};
// Reads the header of a bank of `size` bytes: false when it is not one or a
// record points outside it.
bool ReadSoundBankHeader(const uint8_t* data, size_t available, uint64_t size,
                         std::vector<SoundBankRecord>& records);
}  // namespace sound
