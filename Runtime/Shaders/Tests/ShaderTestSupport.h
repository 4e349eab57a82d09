#pragma once
// What the shader tests share: a texture class whose sizes, encoding and UV
// scale a test sets, made while a null device is current, the ID of a
// property name, and a fixture that chooses the colour space.

#include <gtest/gtest.h>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Testing/TestClassIDs.h"

class TestTexture : public Texture
{
public:
    using Texture::Texture;
    int GetClassIDVirtual() const override { return kTestTextureClassID; }

    int GetDimension() const override { return m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }

    void SetDimension(int dimension) { m_Dimension = dimension; }
    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
        m_TexelSizeX = 1.0f / float(width);
        m_TexelSizeY = 1.0f / float(height);
    }
    void SetUsageMode(int mode) { m_UsageMode = mode; }
    // Stores the scale and tells the slots, as a texture of the engine does.
    void ChangeUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
        NotifyUVScaleChanged();
    }
    void ChangeMipBias(float bias)
    {
        m_TextureSettings.m_MipBias = bias;
        PropagateMipBias();
    }

protected:
    ~TestTexture() override = default;

private:
    int m_Dimension = kTexDim2D;
    int m_Width = 16;
    int m_Height = 8;
};

// A texture of the given dimension and size, destroyed by DestroySingleObject.
TestTexture* NewTestTexture(int dimension = kTexDim2D, int width = 16, int height = 8);

inline int PropertyID(const char* name)
{
    return FastPropertyName::NameToIndex(name);
}

// GetActiveColorSpace answers what the test chose (gamma until it chooses);
// the query is removed afterwards.
class ColorSpaceTest : public ::testing::Test
{
protected:
    void SetUp() override { UseColorSpace(kGammaColorSpace); }
    void TearDown() override;
    static void UseColorSpace(int32_t colorSpace);
};
