/*
 * Checks that the script objects for curves, gradients, styles and offsets hold an engine value
 * behind m_Ptr, filled with the engine's defaults or with the given keys. The same names occur
 * twice: a leading :: means the engine type, TE:: the script type that wraps it. The last test
 * covers cleanup when there is no wrapper or no value.
 */
#include <gtest/gtest.h>

#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Math/Gradient.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace
{
namespace TE = TavixEngine;

// Value has to be named by the caller and must be the engine type the wrapper holds, since m_Ptr
// is untyped and the cast is unchecked. Wrapper is deduced.
template <class Value, class Wrapper>
const Value& ValueOf(Wrapper* wrapper)
{
    EXPECT_NE(wrapper->m_Ptr, nullptr);
    return *static_cast<const Value*>(wrapper->m_Ptr);
}

TEST(ValueWrappers, ConstructorsMakeTheEngineValueWithItsDefaults)
{
    const ::AnimationCurve& empty = ValueOf<::AnimationCurve>(New<TE::AnimationCurve>());
    EXPECT_EQ(empty.GetKeyCount(), 0);
    EXPECT_EQ(empty.GetPreInfinity(), 2);
    EXPECT_EQ(empty.GetPostInfinity(), 2);

    const ::Gradient& gradient = ValueOf<::Gradient>(New<TE::Gradient>());
    EXPECT_EQ(gradient.m_NumColorKeys, 2);
    EXPECT_EQ(gradient.colorTimes[1], 65535);

    const ::GUIStyle& style = ValueOf<::GUIStyle>(New<TE::GUIStyle>());
    EXPECT_TRUE(style.m_RichText);
    EXPECT_TRUE(style.m_StretchWidth);
    EXPECT_FALSE(style.m_StretchHeight);
    EXPECT_EQ(style.m_States[7].m_TextColor, ColorRGBA(0, 0, 0, 1));

    const ::RectOffset& offset = ValueOf<::RectOffset>(New<TE::RectOffset>());
    EXPECT_EQ(offset.m_Left + offset.m_Right + offset.m_Top + offset.m_Bottom, 0);
}

TEST(ValueWrappers, ACurveMadeFromKeysHoldsThemSortedByTime)
{
    System::ArrayOf<TE::Keyframe>* keys = System::ArrayOf<TE::Keyframe>::New(3);
    // The times come in as 2, 0, 1. The checks read a different field of each sorted key (slope 1,
    // value 10, time 2), showing that whole keys move and not just their times.
    keys->Data()[0] = TE::Keyframe{2, 20, 0, 0};
    keys->Data()[1] = TE::Keyframe{0, 0, 1, 1};
    keys->Data()[2] = TE::Keyframe{1, 10, 0, 0};
    const ::AnimationCurve& curve = ValueOf<::AnimationCurve>(New<TE::AnimationCurve>(keys));
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).inSlope, 1.0f);
    EXPECT_EQ(curve.GetKey(1).value, 10.0f);
    EXPECT_EQ(curve.GetKey(2).time, 2.0f);
}

TEST(ValueWrappers, CleanupWithoutWrapperOrValueDoesNothing)
{
    TE::ValueWrapperInternalCalls::AnimationCurve_Cleanup(nullptr);
    TE::ValueWrapperInternalCalls::Gradient_Cleanup(nullptr);
    TE::ValueWrapperInternalCalls::GUIStyle_Cleanup(nullptr);
    TE::ValueWrapperInternalCalls::RectOffset_Cleanup(nullptr);
    TE::RectOffset* offset = static_cast<TE::RectOffset*>(ScriptRuntimeNewObject(
        TE::RectOffset::GetScriptingClassStatic()));  // no constructor: no record
    // Finalising an object whose constructor never ran has to cope with a null pointer and leave
    // it null.
    offset->Finalize();
    EXPECT_EQ(offset->m_Ptr, nullptr);
}
}  // namespace
