/*
 * Turns packages into a flat byte stream and back, through a small writer and a bounds-checked
 * reader that the linked data uses too. Numbers are stored lowest byte first whatever the machine,
 * strings and lists behind a 32-bit length or count. The reader remembers its first failure and
 * refuses every read after it, so callers can read several fields and test once. Fields carry no
 * tags: each write function and its read function must keep the same order, and the minimum sizes
 * must follow them.
 */
#include "Kits/SubstanceKit/SubstancePackage.h"

#include <cstring>

#include "Kits/SubstanceKit/SubstanceKit.h"

namespace
{
constexpr uint32_t kPackageMagic = 0x50535654;  // "TVSP"
constexpr uint32_t kPackageVersion = 1;
// The fewest bytes an input and an output take.
constexpr size_t kInputMinimumSize = 4 + 4 + 4 + 16 + 1;
// The exact size of an output, 60 bytes, as it has no string: six integers, two four-float colours
// and the parameter.
constexpr size_t kOutputMinimumSize = 6 * 4 + 32 + 4;
// An empty name's length and two zero counts, 12 bytes.
constexpr size_t kPrototypeMinimumSize = 4 + 4 + 4;
}  // namespace

void SubstanceByteWriter::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_Bytes.push_back(uint8_t(value >> (8 * i)));
}

// Stores the bit pattern, so every value survives exactly: 1.0 is 0x3F800000 and goes out as 00 00
// 80 3F.
void SubstanceByteWriter::F32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    U32(bits);
}

// No terminator is written: "$time" takes 9 bytes, four of length and five of text.
void SubstanceByteWriter::String(const std::string& text)
{
    U32(uint32_t(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
}

// Compares with the bytes left instead of adding to the position, which could overflow for a huge
// size. On failure neither the output nor the position changes.
bool SubstanceByteReader::Take(void* out, size_t size)
{
    if (m_Failed || size > m_Size - m_Position)
    {
        m_Failed = true;
        return false;
    }
    std::memcpy(out, m_Data + m_Position, size);
    m_Position += size;
    return true;
}

bool SubstanceByteReader::U8(uint8_t& value)
{
    return Take(&value, 1);
}

bool SubstanceByteReader::U32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!Take(bytes, 4))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
            uint32_t(bytes[3]) << 24;
    return true;
}

bool SubstanceByteReader::F32(float& value)
{
    uint32_t bits;
    if (!U32(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool SubstanceByteReader::String(std::string& text)
{
    uint32_t length;
    // The length is tested before the text is touched; a length of zero gives an empty string and
    // is no error.
    if (!U32(length) || length > m_Size - m_Position)
    {
        m_Failed = true;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_Data + m_Position), length);
    m_Position += length;
    return true;
}

// Reads a count and refuses it when that many records of the minimum size cannot fit in what
// remains: with 120 bytes left and a minimum of 60, 2 passes and 3 fails. Callers resize by the
// count, so this has to come first. A minimum of 0 skips the test.
bool SubstanceByteReader::Count(uint32_t& count, size_t minimumSize)
{
    if (!U32(count) || (minimumSize != 0 && count > (m_Size - m_Position) / minimumSize))
    {
        m_Failed = true;
        return false;
    }
    return true;
}

void WritePackageInput(SubstanceByteWriter& out, const SubstancePackageInput& input)
{
    out.U32(input.identifier);
    out.U32(input.type);
    out.String(input.name);
    for (float value : input.defaults)
        out.F32(value);
    out.U8(input.imageFormat);
}

// The fields need no tests of their own, since a failure sticks until the end. The type is passed
// on unchecked.
bool ReadPackageInput(SubstanceByteReader& in, SubstancePackageInput& input)
{
    in.U32(input.identifier);
    in.U32(input.type);
    in.String(input.name);
    for (float& value : input.defaults)
        in.F32(value);
    in.U8(input.imageFormat);
    return !in.Failed();
}

void WritePackageOutput(SubstanceByteWriter& out, const SubstancePackageOutput& output)
{
    out.U32(output.uid);
    out.U32(output.usage);
    out.U32(output.generator);
    out.U32(output.colorAInput);
    out.U32(output.colorBInput);
    out.U32(output.imageInput);
    for (float value : output.colorA)
        out.F32(value);
    for (float value : output.colorB)
        out.F32(value);
    out.F32(output.parameter);
}

bool ReadPackageOutput(SubstanceByteReader& in, SubstancePackageOutput& output)
{
    in.U32(output.uid);
    in.U32(output.usage);
    in.U32(output.generator);
    in.U32(output.colorAInput);
    in.U32(output.colorBInput);
    in.U32(output.imageInput);
    for (float& value : output.colorA)
        in.F32(value);
    for (float& value : output.colorB)
        in.F32(value);
    in.F32(output.parameter);
    // An unknown generator returns false without marking the reader as failed, so callers must
    // look at this result and not at Failed alone.
    return !in.Failed() && output.generator < kSubstanceGeneratorCount;
}

std::vector<uint8_t> WriteSubstancePackage(const SubstancePackage& package)
{
    SubstanceByteWriter out;
    out.U32(kPackageMagic);
    out.U32(kPackageVersion);
    out.U32(uint32_t(package.prototypes.size()));
    for (const SubstancePrototype& prototype : package.prototypes)
    {
        out.String(prototype.name);
        out.U32(uint32_t(prototype.inputs.size()));
        for (const SubstancePackageInput& input : prototype.inputs)
            WritePackageInput(out, input);
        out.U32(uint32_t(prototype.outputs.size()));
        for (const SubstancePackageOutput& output : prototype.outputs)
            WritePackageOutput(out, output);
    }
    return std::move(out.Bytes());
}

// All or nothing: the package is built in a local and moved to the caller after the last check. A
// wrong magic and a wrong version give different errors, and a stream that ends before the version
// counts as the latter.
uint32_t ReadSubstancePackage(const void* data, size_t size, SubstancePackage& package)
{
    SubstanceByteReader in(data, size);
    uint32_t magic = 0, version = 0, count = 0;
    if (!in.U32(magic) || magic != kPackageMagic)
        return kSubstanceErrorBadPackage;
    if (!in.U32(version) || version != kPackageVersion)
        return kSubstanceErrorBadVersion;
    if (!in.Count(count, kPrototypeMinimumSize))
        return kSubstanceErrorBadPackage;
    SubstancePackage read;
    read.prototypes.resize(count);
    for (SubstancePrototype& prototype : read.prototypes)
    {
        uint32_t inputs = 0, outputs = 0;
        if (!in.String(prototype.name) || !in.Count(inputs, kInputMinimumSize))
            return kSubstanceErrorBadPackage;
        prototype.inputs.resize(inputs);
        for (SubstancePackageInput& input : prototype.inputs)
            if (!ReadPackageInput(in, input))
                return kSubstanceErrorBadPackage;
        if (!in.Count(outputs, kOutputMinimumSize))
            return kSubstanceErrorBadPackage;
        prototype.outputs.resize(outputs);
        for (SubstancePackageOutput& output : prototype.outputs)
            if (!ReadPackageOutput(in, output))
                return kSubstanceErrorBadPackage;
    }
    // Bytes after the last prototype make the whole package bad.
    if (!in.AtEnd())
        return kSubstanceErrorBadPackage;
    package = std::move(read);
    return kSubstanceOK;
}
