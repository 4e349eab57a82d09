#pragma once
// PropertyBlock: per-draw shader property values applied on top of a
// material's. Two flat arrays, searched linearly: property records in the
// order they were added (a name may appear twice; searches take the first) and
// the 32-bit words of their values. A property spans rows x columns x count
// words from its offset; a texture is one column of count 2 (its 64-bit
// reference in two words). The hash covers the words only and is current
// after ComputeHash. Both arrays may view memory owned elsewhere (a block
// rebuilt from a command stream) until they first grow.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class PropertyBlock
{
public:
    struct Property
    {
        int32_t name;  // FastPropertyName ID
        uint8_t rows;
        uint8_t columns;
        uint8_t texDimension;  // a texture's dimension, else 0
        int32_t count;
        int32_t offset;  // index of the first word
    };

    // The hash of an empty block.
    static uint32_t EmptyHash();

    PropertyBlock();
    // Views the arrays without owning them; hash 0.
    PropertyBlock(Property* properties, size_t propertyCount, float* words, size_t wordCount);

    void AddProperty(int name, const float* source, int rows, int columns, int count);
    void AddFloat(int name, float value);
    void AddVector(int name, const Vector4f& value);
    // r, g and b go to linear space while the colour space is linear.
    void AddColor(int name, const ColorRGBA& value);
    void AddMatrix(int name, const Matrix4x4f& value);
    void AddTexture(int name, int dimension, TextureID texture);

    // The Set calls change the first property of the name, or add one. A
    // property stored with another shape, or a component not below the
    // columns, is refused with an error and nothing changes.
    void SetFloat(int name, float value);
    void SetFloatComponent(int name, int columns, int index, float value);
    // The colour channels r, g and b go to linear space as in AddColor.
    void SetColorComponent(int name, int columns, int index, float value);
    void SetVector(int name, const Vector4f& value);
    void SetTexture(int name, int dimension, TextureID texture);

    // The first word of the first property of this name and shape, or null.
    const float* FindProperty(int name, int rows, int columns) const;
    const float* FindFloat(int name) const { return FindProperty(name, 1, 1); }
    const float* FindVector(int name) const { return FindProperty(name, 1, 4); }
    // The colour in gamma space; false when absent.
    bool GetColor(int name, ColorRGBA& color) const;

    void ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    // Empties both arrays; the hash becomes EmptyHash().
    void Clear();
    bool IsEmpty() const { return m_Properties.empty(); }

    const Property* GetProperties() const { return m_Properties.data(); }
    size_t GetPropertyCount() const { return m_Properties.size(); }
    const float* GetWords() const { return m_Words.data(); }
    // For code that writes the values of a layout it added itself.
    float* GetWritableWords() { return m_Words.data(); }
    size_t GetWordCount() const { return m_Words.size(); }

private:
    Property* FindFirst(int name);
    bool SameShapeOrReport(const Property& property, int rows, int columns, int count) const;

    dynamic_array<Property> m_Properties{kMemShader};
    dynamic_array<float> m_Words{kMemShader};
    uint32_t m_Hash;
};
