// The sound bank's writer and header reader.

#include "Kits/Sound/SoundBank.h"

#include <cstring>

#include "Kits/Sound/SoundTypes.h"

namespace sound
{
namespace
{
// Shifts the low byte out first, so the bytes don't depend on the host's byte order: 0x01020304 is
// appended as 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Builds the value byte by byte, so p needs no alignment. The caller must have checked that four
// bytes are there.
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

std::vector<uint8_t> WriteSoundBank(const std::vector<SoundBankEntry>& entries)
{
    std::vector<uint8_t> out = {'T', 'X', 'S', 'B'};
    Put32(out, kSoundBankVersion);
    Put32(out, static_cast<uint32_t>(entries.size()));
    // The data starts right after the table: with two entries the first offset is 12 + 28 * 2 =
    // 68.
    uint32_t offset =
        static_cast<uint32_t>(kSoundBankHeaderSize + kSoundBankEntrySize * entries.size());
    for (const SoundBankEntry& entry : entries)
    {
        uint32_t frames = entry.frames;
        int frameBytes = entry.channels * BytesPerSample(entry.format);
        // 9600 bytes of mono 16-bit data give 4800 frames. An MPEG entry keeps its 0, and the
        // frameBytes test also guards the division.
        if (frames == 0 && entry.type == kSoundTypeRaw && frameBytes > 0)
            frames = static_cast<uint32_t>(entry.data.size() / static_cast<size_t>(frameBytes));
        Put32(out, static_cast<uint32_t>(entry.type));
        Put32(out, static_cast<uint32_t>(entry.format));
        Put32(out, static_cast<uint32_t>(entry.rate));
        Put32(out, static_cast<uint32_t>(entry.channels));
        Put32(out, frames);
        Put32(out, offset);
        Put32(out, static_cast<uint32_t>(entry.data.size()));
        offset += static_cast<uint32_t>(entry.data.size());
    }
    // Must follow the table's order without padding, or the offsets written above would point at
    // the wrong data.
    for (const SoundBankEntry& entry : entries)
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    return out;
}

bool ReadSoundBankHeader(const uint8_t* data, size_t available, uint64_t size,
                         std::vector<SoundBankRecord>& records)
{
    records.clear();
    // The length test comes first, so the reads of the magic, version and count stay inside the
    // buffer.
    if (available < kSoundBankHeaderSize || std::memcmp(data, "TXSB", 4) != 0 ||
        Get32(data + 4) != kSoundBankVersion)
        return false;
    uint32_t count = Get32(data + 8);
    // Once the whole table is known to fit in `available`, the loop can read its records without
    // further bounds checks.
    if (count > kSoundBankMaxEntries ||
        kSoundBankHeaderSize + uint64_t(count) * kSoundBankEntrySize > available)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* p = data + kSoundBankHeaderSize + size_t(i) * kSoundBankEntrySize;
        SoundBankRecord r{Get32(p),      Get32(p + 4),  Get32(p + 8), Get32(p + 12),
                          Get32(p + 16), Get32(p + 20), Get32(p + 24)};
        // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32. The limit
        // is the bank's full size, not `available`, so the data itself need not be loaded yet. A
        // refusal here can leave earlier records in the vector, so go by the result.
        if (uint64_t(r.offset) + r.size > size || r.channels < 1 || r.channels > 8 || r.rate < 1 ||
            r.rate > 384000)
            return false;
        if (r.type != kSoundTypeRaw && r.type != kSoundTypeMPEG)
            return false;
        if (r.type == kSoundTypeRaw && BytesPerSample(static_cast<int>(r.format)) == 0)
            return false;
        records.push_back(r);
    }
    return true;
}
}  // namespace sound
