#pragma once
// Shadron::PropertySheet: the current values of shader properties by property
// ID (FastPropertyName.h): floats, vectors, matrices, texture slots, compute
// buffers, and which properties are gamma-space colours. A runtime shader
// keeps one of its defaults, every material builds its own from it, and the
// global state holds one for the properties set for all shaders.
//
// A texture property carries three derived vectors that shaders read by name:
// the property's name followed by "_ST" (scale and offset), "_TexelSize" and
// "_HDR" (decode values). They live among the sheet's vectors (whose nodes
// never move, so the entry points at them), or are the current device's
// built-in vectors for names such as "white_TexelSize": those follow the
// device, and point at a new current device's vectors before they are next
// written.
//
// Shared with a recording device, so the reference count is atomic; values
// are not locked: change a sheet only while no other thread reads it.

#include <map>
#include <set>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Foundation/Utilities/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;

namespace Shadron
{
class TexEnv;

// What owns a sheet (a material): told when a texture slot's values change.
class PropertySheetOwner
{
public:
    virtual void MarkPropertiesDirty() = 0;

protected:
    ~PropertySheetOwner() = default;
};

class PropertySheet : public ThreadSharedObject
{
public:
    struct TextureProperty
    {
        TexEnv* texEnv = nullptr;  // owned
        Vector4f* scaleOffset = nullptr;
        Vector4f* texelSize = nullptr;
        Vector4f* hdrDecode = nullptr;
        // Whether a derived vector is a device built-in, and the instance
        // serial of the device it points into (0: none was current).
        bool derivesBuiltins = false;
        uint32_t builtinDevice = 0;
    };

    template <class Value>
    using PropertyMap = std::map<int, Value, std::less<int>,
                                 stl_allocator<std::pair<const int, Value>, kMemShader>>;
    using FloatMap = PropertyMap<float>;
    using VectorMap = PropertyMap<Vector4f>;
    using MatrixMap = PropertyMap<Matrix4x4f>;
    using TextureMap = PropertyMap<TextureProperty>;
    using BufferMap = PropertyMap<ComputeBufferID>;
    using PropertySet = std::set<int, std::less<int>, stl_allocator<int, kMemShader>>;

    PropertySheet() = default;
    // Equal values with slots of its own; the copy has no owner.
    PropertySheet(const PropertySheet& source);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet() override;

    void SetFloat(int name, float value);
    void SetVector(int name, const Vector4f& value);
    // A missing vector starts as (0, 0, 0, 0).
    void SetVectorComponent(int name, int component, float value);
    void SetMatrix(int name, const Matrix4x4f& value);
    void SetBuffer(int name, ComputeBufferID buffer);

    // The texture property of name, made with a default slot when missing.
    TextureProperty& GetOrCreateTexEnv(int name);
    // Points every missing derived vector of the property at its value, and
    // built-in ones at the current device's when another device was current.
    void AddTextureDerivedProperties(int name, TextureProperty& property);
    // Binds a texture object (or none, which falls back to the slot's default
    // texture) and updates the derived vectors. A texture whose dimension
    // differs from the slot's is reported and stays bound.
    TexEnv& SetTexture(int name, Texture* texture);
    TexEnv& SetTextureWithScaleOffset(int name, Texture* texture, float scaleX, float scaleY,
                                      float offsetX, float offsetY);
    // Binds a device texture without a texture object (render-loop buffers).
    void SetTextureWithSize(int name, TextureID texture, int width, int height, float texelX,
                            float texelY, float uvScaleX, float uvScaleY);
    void SetTextureScale(int name, float x, float y);
    void SetTextureOffset(int name, float x, float y);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetTextureScaleOffsetComponent(int name, int component, float value);

    void AddGammaProperty(int name) { m_GammaProperties.insert(name); }
    bool IsGammaProperty(int name) const { return m_GammaProperties.count(name) != 0; }
    // Among the values of any kind; the gamma set is not consulted.
    bool HasProperty(int name) const;
    // Every slot lets go of its texture.
    void ReleaseTexEnvs();
    // A profiler's estimate.
    int GetMemorySize() const;

    // The entry of name, or null.
    const float* FindFloat(int name) const;
    const Vector4f* FindVector(int name) const;
    const Matrix4x4f* FindMatrix(int name) const;
    const ComputeBufferID* FindBuffer(int name) const;
    TexEnv* FindTexEnv(int name) const;
    const TextureProperty* FindTextureProperty(int name) const;

    const FloatMap& GetFloats() const { return m_Floats; }
    const VectorMap& GetVectors() const { return m_Vectors; }
    const MatrixMap& GetMatrices() const { return m_Matrices; }
    const TextureMap& GetTextures() const { return m_Textures; }
    const BufferMap& GetBuffers() const { return m_Buffers; }
    const PropertySet& GetGammaProperties() const { return m_GammaProperties; }

    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }
    void MarkOwnerDirty() const;

private:
    Vector4f* AddDerivedVector(int name, const char* suffix, const Vector4f& defaultValue,
                               TextureProperty& property);
    void UpdateScaleOffset(const TextureProperty& property);

    FloatMap m_Floats;
    VectorMap m_Vectors;
    MatrixMap m_Matrices;
    TextureMap m_Textures;
    PropertySet m_GammaProperties;
    BufferMap m_Buffers;
    PropertySheetOwner* m_Owner = nullptr;
};
}  // namespace Shadron
