#pragma once
// The kit's package format, also the base of its linked data. Little-endian
// binary: "TVSP", version 1, then the prototypes; each has a name, inputs
// (identifier, kit value type, name, default value, image format) and outputs
// (package UID, usage type, generator and its parameters). Strings are a
// uint32 length and the bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum SubstanceGenerator : uint32_t
{
    kSubstanceGeneratorFlat = 0,      // colour A
    kSubstanceGeneratorChecker = 1,   // A and B in parameter x parameter cells, moved by "$time"
    kSubstanceGeneratorGradient = 2,  // A at the left edge to B at the right
    kSubstanceGeneratorNoise = 3,     // value noise from A to B, parameter cells a side,
                                      // seeded by "$randomseed", moved by "$time"
    kSubstanceGeneratorImage = 4,     // the image input, else colour A
    kSubstanceGeneratorCount = 5,
};

struct SubstancePackageInput
{
    uint32_t identifier = 0;
    uint32_t type = 0;  // SubstanceInputType
    std::string name;
    float defaults[4] = {0, 0, 0, 0};
    uint8_t imageFormat = 0;  // what an image input is requested in
};

struct SubstancePackageOutput
{
    uint32_t uid = 0;
    uint32_t usage = 0;
    uint32_t generator = kSubstanceGeneratorFlat;
    // Inputs that give colours A and B (0: the constants below) and the image.
    uint32_t colorAInput = 0;
    uint32_t colorBInput = 0;
    uint32_t imageInput = 0;
    float colorA[4] = {0, 0, 0, 1};
    float colorB[4] = {1, 1, 1, 1};
    float parameter = 1;
};

struct SubstancePrototype
{
    std::string name;
    std::vector<SubstancePackageInput> inputs;
    std::vector<SubstancePackageOutput> outputs;
};

struct SubstancePackage
{
    std::vector<SubstancePrototype> prototypes;
};

std::vector<uint8_t> WriteSubstancePackage(const SubstancePackage& package);
// 0, or the SubstanceError that says why the bytes are no package.
uint32_t ReadSubstancePackage(const void* data, size_t size, SubstancePackage& package);

// The byte stream both formats are written and read with.
class SubstanceByteWriter
{
public:
    void U8(uint8_t value) { m_Bytes.push_back(value); }
    void U32(uint32_t value);
    void F32(float value);
    void String(const std::string& text);
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

class SubstanceByteReader
{
public:
    SubstanceByteReader(const void* data, size_t size)
        : m_Data(static_cast<const uint8_t*>(data)), m_Size(data != nullptr ? size : 0)
    {
    }
    // Each read past the end fails and leaves the reader failed.
    bool U8(uint8_t& value);
    bool U32(uint32_t& value);
    bool F32(float& value);
    bool String(std::string& text);
    // A count of records of at least minimumSize bytes each that the rest can hold.
    bool Count(uint32_t& count, size_t minimumSize);
    bool AtEnd() const { return m_Position == m_Size; }
    bool Failed() const { return m_Failed; }

private:
    bool Take(void* out, size_t size);

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Failed = false;
};

void WritePackageInput(SubstanceByteWriter& out, const SubstancePackageInput& input);
bool ReadPackageInput(SubstanceByteReader& in, SubstancePackageInput& input);
void WritePackageOutput(SubstanceByteWriter& out, const SubstancePackageOutput& output);
bool ReadPackageOutput(SubstanceByteReader& in, SubstancePackageOutput& output);
