#pragma once
// The managed classes whose objects wrap an engine value: AnimationCurve,
// Gradient, GUIStyle and RectOffset. Their first field holds the address of
// the engine value, which the constructor creates (internal call Init) and the
// finalizer frees (Cleanup); script fields of these types are stored as the
// engine value. Only what that needs is here: the classes' other members come
// with the animation, gradient and immediate-mode GUI bindings.

#include <cstdint>

#include "Platform/ClassLibrary/SystemArray.h"

namespace TavixEngine
{
// A finalizer's body: cleanup, then the root finalizer even when cleanup
// throws; its exception is raised again afterwards.
template <class Cleanup>
void FinalizeWith(System::Object* self, Cleanup cleanup)
{
    try
    {
        cleanup();
    }
    catch (...)
    {
        self->System::Object::Finalize();
        throw;
    }
    self->System::Object::Finalize();
}

// Curve key: 32-bit floats time, value, inSlope, outSlope (the engine's
// Keyframe layout).
struct Keyframe
{
    TAVIX_MANAGED_STRUCT(Keyframe)

    // Both slopes 0.
    void ctor(float inTime, float inValue)
    {
        time = inTime;
        value = inValue;
        inSlope = 0.0f;
        outSlope = 0.0f;
    }
    float get_time() { return time; }

    float time;
    float value;
    float inSlope;
    float outSlope;
};

class AnimationCurve : public System::Object
{
    TAVIX_MANAGED_CLASS(AnimationCurve, System::Object)

    // An empty curve; with keys, those keys sorted by time.
    void ctor();
    void ctor(System::ArrayOf<Keyframe>* keys);
    void Finalize() override;

    // A curve without engine curve throws System.NullReferenceException.
    float Evaluate(float time);
    // A new array of all keys.
    System::ArrayOf<Keyframe>* get_keys();
    // System.IndexOutOfRangeException outside [0, length).
    Keyframe get_Item(int32_t index);
    int32_t get_length();

    void* m_Ptr;  // the engine curve
};

class Gradient : public System::Object
{
    TAVIX_MANAGED_CLASS(Gradient, System::Object)

    // Opaque white from start to end.
    void ctor();
    void Finalize() override;

    void* m_Ptr;  // the engine gradient
};

class GUIStyle : public System::Object
{
    TAVIX_MANAGED_CLASS(GUIStyle, System::Object)

    // The default style.
    void ctor();
    void Finalize() override;

    void* m_Ptr;  // the engine style
};

class RectOffset : public System::Object
{
    TAVIX_MANAGED_CLASS(RectOffset, System::Object)

    // All four offsets 0.
    void ctor();
    // Frees its record unless the record belongs to a style.
    void Finalize() override;

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    // left + right, top + bottom.
    int32_t get_horizontal();
    int32_t get_vertical();

    void* m_Ptr;                    // the engine record
    System::Object* m_SourceStyle;  // the style owning the record, or null
};

namespace ValueWrapperInternalCalls
{
void AnimationCurve_Cleanup(AnimationCurve* self);
void AnimationCurve_Init(AnimationCurve* self, System::ArrayOf<Keyframe>* keys);
float AnimationCurve_Evaluate(AnimationCurve* self, float time);
int32_t AnimationCurve_get_length(AnimationCurve* self);
Keyframe AnimationCurve_GetKey_Internal(AnimationCurve* self, int32_t index);
System::ArrayOf<Keyframe>* AnimationCurve_GetKeys(AnimationCurve* self);
void Gradient_Cleanup(Gradient* self);
void Gradient_Init(Gradient* self);
void GUIStyle_Cleanup(GUIStyle* self);
void GUIStyle_Init(GUIStyle* self);
void RectOffset_Cleanup(RectOffset* self);
void RectOffset_Init(RectOffset* self);
int32_t RectOffset_get_left(RectOffset* self);
void RectOffset_set_left(RectOffset* self, int32_t value);
int32_t RectOffset_get_right(RectOffset* self);
void RectOffset_set_right(RectOffset* self, int32_t value);
int32_t RectOffset_get_top(RectOffset* self);
void RectOffset_set_top(RectOffset* self, int32_t value);
int32_t RectOffset_get_bottom(RectOffset* self);
void RectOffset_set_bottom(RectOffset* self, int32_t value);
int32_t RectOffset_get_horizontal(RectOffset* self);
int32_t RectOffset_get_vertical(RectOffset* self);
}  // namespace ValueWrapperInternalCalls
}  // namespace TavixEngine
