#pragma once
// What clips animate on renderers beyond plain fields: the material slots as
// object-reference curves ("m_Materials.Array.data[i]", custom type 21) and
// shader properties of the materials as float curves ("material.name" with an
// optional ".r" .. ".a" or ".x" .. ".w", custom type 22), written into the
// renderer's property block; a skinned mesh renderer's blend-shape weights
// ("blendShape.name", custom type 20); a sprite renderer's sprite ("m_Sprite"
// on object-reference curves, custom type 23). Each is registered for its
// class while the animation module is there.

#include "Runtime/ObjectModel/IAnimation.h"

class RendererAnimationBinding final : public IAnimationBinding
{
public:
    enum
    {
        kCustomType = 21
    };
    float GetFloat(const BoundProperty&) override { return 0.0f; }
    void SetFloat(const BoundProperty&, float) override {}
    // Slots past the material count are left alone.
    void SetObjectReference(const BoundProperty& property, int32_t instanceID) override;
    // 0 past the material count.
    int32_t GetObjectReference(const BoundProperty& property) override;
    bool MakeGenericBinding(const char* propertyName, bool isObjectReference,
                            GenericBinding& binding) override;
    int32_t Bind(Object& target, const GenericBinding& binding, void*& value) override;
};

class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    enum
    {
        kCustomType = 22
    };
    // Attribute bits: 0-27 the name's hash (bound: its property ID), 28-29 the
    // component, 30-31 the kind.
    enum Kind : uint32_t
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloat = 2,
    };
    static uint32_t MakeAttribute(uint32_t nameBits, int component, Kind kind)
    {
        return (nameBits & 0x0FFFFFFFu) | (uint32_t(component) << 28) | (uint32_t(kind) << 30);
    }

    // The property block's value, else the first material that has the
    // property, else 0.
    float GetFloat(const BoundProperty& property) override;
    // Into the renderer's property block, made on first use.
    void SetFloat(const BoundProperty& property, float value) override;
    void SetObjectReference(const BoundProperty&, int32_t) override {}
    int32_t GetObjectReference(const BoundProperty&) override { return 0; }
    bool MakeGenericBinding(const char* propertyName, bool isObjectReference,
                            GenericBinding& binding) override;
    int32_t Bind(Object& target, const GenericBinding& binding, void*& value) override;
};

class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    enum
    {
        kCustomType = 20
    };
    // The attribute is the CRC-32 of the channel name; bound, the channel index.
    float GetFloat(const BoundProperty& property) override;
    void SetFloat(const BoundProperty& property, float value) override;
    void SetObjectReference(const BoundProperty&, int32_t) override {}
    int32_t GetObjectReference(const BoundProperty&) override { return 0; }
    bool MakeGenericBinding(const char* propertyName, bool isObjectReference,
                            GenericBinding& binding) override;
    // -1 without a mesh or a channel of that name.
    int32_t Bind(Object& target, const GenericBinding& binding, void*& value) override;
    // "m_BlendShapeWeights.Array.data[i]" to "blendShape." and channel i's name.
    EngineString PropertyPathToAttribute(Object& target, const char* propertyPath) override;
    // The bound channel index (the binding's attribute) as the weights' element path.
    EngineString AttributeToPropertyPath(const GenericBinding& binding) override;
};

class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    enum
    {
        kCustomType = 23
    };
    float GetFloat(const BoundProperty&) override { return 0.0f; }
    void SetFloat(const BoundProperty&, float) override {}
    void SetObjectReference(const BoundProperty& property, int32_t instanceID) override;
    int32_t GetObjectReference(const BoundProperty& property) override;
    // "m_Sprite" on object-reference curves only.
    bool MakeGenericBinding(const char* propertyName, bool isObjectReference,
                            GenericBinding& binding) override;
    // The class a curve assigns: Sprite.
    int32_t Bind(Object& target, const GenericBinding& binding, void*& value) override;
};

// What Bind answers for a float property.
constexpr int32_t kBoundFloatValue = 100002;

// Made and handed to the animation module when it is there (a second call
// registers the one binding again); freed by the cleanup (a second call is harmless).
void InitializeBlendShapeAnimationBinding();
void CleanupBlendShapeAnimationBinding();
void InitializeSpriteRendererAnimationBinding();
void CleanupSpriteRendererAnimationBinding();

// Makes both bindings and hands them to the animation module when it is there.
void RegisterRendererAnimationBindings();
// Frees them.
void CleanupRendererAnimationBindings();
