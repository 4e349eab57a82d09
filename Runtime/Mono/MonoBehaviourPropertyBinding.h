#pragma once
// The script component's animated property: its enabled flag ("m_Enabled",
// never as an object reference), registered with the animation module for
// class 114 under custom type 24.

#include "Runtime/ObjectModel/IAnimation.h"

class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    enum
    {
        kCustomType = 24
    };
    // 1 when enabled, else 0.
    float GetFloat(const BoundProperty& property) override;
    // Enabled when the value is above 0.001 or below -0.001.
    void SetFloat(const BoundProperty& property, float value) override;
    void SetObjectReference(const BoundProperty&, int32_t) override {}
    int32_t GetObjectReference(const BoundProperty&) override { return 0; }
    bool MakeGenericBinding(const char* propertyName, bool isObjectReference,
                            GenericBinding& binding) override;
    int32_t Bind(Object& target, const GenericBinding& binding, void*& value) override;
};

// Registers the script component's binding when the animation module is there.
void RegisterMonoBehaviourPropertyBinding();
