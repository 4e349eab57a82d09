/*
 * Holds per-draw values as small records that point by offset into one flat array of words. The
 * Add calls append without looking for the name, while the Set calls search first, overwrite the
 * words in place when the shape agrees, and fall back to appending when the name is new.
 * Everything appended passes through AddProperty, which alone decides offsets. None of the Add or
 * Set calls touches the hash, so ComputeHash has to run after the last write and before the hash
 * is compared.
 */
#include "Runtime/Shaders/PropertyBlock.h"

#include <cstring>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"

namespace
{
constexpr uint32_t kHashSeed = 0x9747b28c;

bool LinearColorSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

void ReportShapeMismatch()
{
    ErrorString("The material property is different from already stored property.");
}
}  // namespace

uint32_t PropertyBlock::EmptyHash()
{
    // Hashing zero bytes with the same seed gives what ComputeHash gives for a block without
    // words, so a fresh, a cleared and a rehashed empty block agree.
    static const uint32_t s_EmptyHash = MurmurHash2A(nullptr, 0, kHashSeed);
    return s_EmptyHash;
}

PropertyBlock::PropertyBlock() : m_Hash(EmptyHash())
{
}

PropertyBlock::PropertyBlock(Property* properties, size_t propertyCount, float* words,
                             size_t wordCount)
    : m_Hash(0)
{
    m_Properties.assign_external(properties, properties + propertyCount);
    m_Words.assign_external(words, words + wordCount);
}

void PropertyBlock::AddProperty(int name, const float* source, int rows, int columns, int count)
{
    // The offset is the word count before growth: with 5 words stored, a 4x4 matrix gets offset 5
    // and the array ends at 21 words.
    size_t offset = m_Words.size();
    size_t wordCount = size_t(rows) * size_t(columns) * size_t(count);
    m_Properties.push_back(
        {name, uint8_t(rows), uint8_t(columns), 0, int32_t(count), int32_t(offset)});

    // The source may be words of this block, which move when the array grows.
    const float* words = m_Words.data();
    // The position is kept as an index because the resize may free the memory source points to. A
    // source at word 4 is found again at word 4 of the new array.
    bool ownWords = source >= words && source < words + offset;
    size_t sourceIndex = ownWords ? size_t(source - words) : 0;
    m_Words.resize_uninitialized(offset + wordCount);
    if (ownWords)
        source = m_Words.data() + sourceIndex;
    // A count of 0 leaves a record without words, and source is then not read.
    if (wordCount != 0)
        std::memmove(m_Words.data() + offset, source, wordCount * sizeof(float));
}

void PropertyBlock::AddFloat(int name, float value)
{
    AddProperty(name, &value, 1, 1, 1);
}

void PropertyBlock::AddVector(int name, const Vector4f& value)
{
    AddProperty(name, value.GetPtr(), 1, 4, 1);
}

void PropertyBlock::AddColor(int name, const ColorRGBA& value)
{
    // Converted on the way in, so the stored words are what the shader reads. GetColor converts
    // back by the space active at that moment, so a round trip holds while the colour space stays
    // the same.
    ColorRGBA color = value;
    if (LinearColorSpace())
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    AddProperty(name, color.GetPtr(), 1, 4, 1);
}

void PropertyBlock::AddMatrix(int name, const Matrix4x4f& value)
{
    AddProperty(name, value.GetPtr(), 4, 4, 1);
}

void PropertyBlock::AddTexture(int name, int dimension, TextureID texture)
{
    float words[2];
    // The bits are copied, not converted: a 64-bit reference turned into a float value would lose
    // digits.
    std::memcpy(words, &texture, sizeof(words));
    AddProperty(name, words, 1, 1, 2);
    // AddProperty leaves the dimension at 0, so it is filled in on the record just appended.
    m_Properties.back().texDimension = uint8_t(dimension);
}

PropertyBlock::Property* PropertyBlock::FindFirst(int name)
{
    for (Property& property : m_Properties)
        if (property.name == name)
            return &property;
    return nullptr;
}

bool PropertyBlock::SameShapeOrReport(const Property& property, int rows, int columns,
                                      int count) const
{
    // The count tells a texture (1 x 1 x 2) from a float (1 x 1 x 1), which otherwise look the
    // same.
    if (property.rows == rows && property.columns == columns && property.count == count)
        return true;
    ReportShapeMismatch();
    return false;
}

void PropertyBlock::SetFloat(int name, float value)
{
    SetFloatComponent(name, 1, 0, value);
}

void PropertyBlock::SetFloatComponent(int name, int columns, int index, float value)
{
    // A component outside the columns would land in another property's words.
    if (index < 0 || index >= columns)
    {
        ReportShapeMismatch();
        return;
    }
    if (Property* property = FindFirst(name))
    {
        if (SameShapeOrReport(*property, 1, columns, 1))
            m_Words[size_t(property->offset) + size_t(index)] = value;
        return;
    }
    // For a new name the other components start at zero: index 2 of 4 columns with value 5 stores
    // (0, 0, 5, 0).
    float words[4] = {};
    words[index] = value;
    AddProperty(name, words, 1, columns, 1);
}

void PropertyBlock::SetColorComponent(int name, int columns, int index, float value)
{
    // Alpha stays as given, as in AddColor.
    if (LinearColorSpace() && index != 3)
        value = GammaToLinearSpace(value);
    SetFloatComponent(name, columns, index, value);
}

void PropertyBlock::SetVector(int name, const Vector4f& value)
{
    if (Property* property = FindFirst(name))
    {
        if (SameShapeOrReport(*property, 1, 4, 1))
            std::memcpy(m_Words.data() + property->offset, value.GetPtr(), 4 * sizeof(float));
        return;
    }
    AddVector(name, value);
}

void PropertyBlock::SetTexture(int name, int dimension, TextureID texture)
{
    if (Property* property = FindFirst(name))
    {
        if (SameShapeOrReport(*property, 1, 1, 2))
        {
            std::memcpy(m_Words.data() + property->offset, &texture, sizeof(texture));
            // The shape check does not cover the dimension, so it has to change together with the
            // reference.
            property->texDimension = uint8_t(dimension);
        }
        return;
    }
    AddTexture(name, dimension, texture);
}

const float* PropertyBlock::FindProperty(int name, int rows, int columns) const
{
    // The count is not compared, so an array of vectors answers with its first element.
    for (const Property& property : m_Properties)
        if (property.name == name && property.rows == rows && property.columns == columns)
            return m_Words.data() + property.offset;
    return nullptr;
}

bool PropertyBlock::GetColor(int name, ColorRGBA& color) const
{
    const float* words = FindVector(name);
    if (words == nullptr)
        return false;
    std::memcpy(color.GetPtr(), words, 4 * sizeof(float));
    if (LinearColorSpace())
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    return true;
}

void PropertyBlock::ComputeHash()
{
    // Names and shapes stay out of the hash, so two blocks with equal words under different names
    // hash alike.
    m_Hash = MurmurHash2A(m_Words.data(), m_Words.size() * sizeof(float), kHashSeed);
}

void PropertyBlock::Clear()
{
    m_Properties.clear();
    m_Words.clear();
    m_Hash = EmptyHash();
}
