/*
 * Looks up each listed value type in the runtime by namespace and name, then checks that the
 * result is the same class object the C++ type reports and that its array element size is the
 * expected number of bytes. The sizes are written out as literals, so adding, removing or widening
 * a field fails here instead of shifting array elements unnoticed.
 */
#include <gtest/gtest.h>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "ScriptInterface/ScriptingAPI/BoneWeight.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/ReflectionProbeBlendInfo.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/SphericalHarmonicsL2.h"

using namespace TavixEngine;

// Arrays of the value types reach the engine as raw memory: the runtime's
// element size is the C++ size, and the classes are found by their names.
TEST(ValueTypeRegistration, ClassesByNameWithTheirSizes)
{
    ScriptingImage* image = ScriptRuntimeFindImage("TavixEngine");
    // Every lookup below needs the image, so the test stops here if it is absent.
    ASSERT_NE(image, nullptr);
    struct Case
    {
        const char* nameSpace;
        const char* name;
        ScriptingClass* klass;
        int32_t size;
    };
    // Bounds takes 24 bytes for two vectors of three floats, and Matrix4x4 takes 64 for sixteen
    // floats. The rendering types are listed under their own namespace, which is part of the
    // lookup, although they live in the same image.
    const Case cases[] = {
        {"TavixEngine", "Vector2", Vector2::GetScriptingClassStatic(), 8},
        {"TavixEngine", "Vector3", Vector3::GetScriptingClassStatic(), 12},
        {"TavixEngine", "Vector4", Vector4::GetScriptingClassStatic(), 16},
        {"TavixEngine", "Quaternion", Quaternion::GetScriptingClassStatic(), 16},
        {"TavixEngine", "Matrix4x4", Matrix4x4::GetScriptingClassStatic(), 64},
        {"TavixEngine", "Bounds", Bounds::GetScriptingClassStatic(), 24},
        {"TavixEngine", "Ray", Ray::GetScriptingClassStatic(), 24},
        {"TavixEngine", "Plane", Plane::GetScriptingClassStatic(), 16},
        {"TavixEngine", "Rect", Rect::GetScriptingClassStatic(), 16},
        {"TavixEngine", "Color", Color::GetScriptingClassStatic(), 16},
        {"TavixEngine", "Color32", Color32::GetScriptingClassStatic(), 4},
        {"TavixEngine", "GradientColorKey", GradientColorKey::GetScriptingClassStatic(), 20},
        {"TavixEngine", "GradientAlphaKey", GradientAlphaKey::GetScriptingClassStatic(), 8},
        {"TavixEngine", "BoneWeight", BoneWeight::GetScriptingClassStatic(), 32},
        {"TavixEngine.Rendering", "SphericalHarmonicsL2",
         Rendering::SphericalHarmonicsL2::GetScriptingClassStatic(), 108},
        {"TavixEngine.Rendering", "ReflectionProbeBlendInfo",
         Rendering::ReflectionProbeBlendInfo::GetScriptingClassStatic(), 16},
    };
    for (const Case& c : cases)
    {
        ScriptingClass* found = ScriptRuntimeClassFromName(image, c.nameSpace, c.name);
        // Stops at the first missing class, because the element size below is asked of the class
        // that was found.
        ASSERT_NE(found, nullptr) << c.name;
        // Compares pointers: an equal but separate class object would not be enough.
        EXPECT_EQ(found, c.klass) << c.name;
        // This is the distance from one array element to the next, so it includes any padding at
        // the end of the type.
        EXPECT_EQ(ScriptRuntimeClassArrayElementSize(found), c.size) << c.name;
    }
}
