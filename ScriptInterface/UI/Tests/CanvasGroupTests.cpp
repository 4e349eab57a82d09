// Canvas groups: combined alphas, change notices and the stored form.

#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "ScriptInterface/UI/Tests/CanvasTestSupport.h"

namespace
{
using CanvasGroupTest = CanvasFixture;

// Follows the renderer's own slot to its element in the canvas's list. The list pointer is not
// checked, so call this only after a Refresh of the canvas, as the tests here do.
float InheritedAlpha(const CanvasRenderer& renderer)
{
    const CanvasElementSlot& slot = renderer.GetSlot(kCanvasOwnSlot);
    return slot.list->elements[slot.elementIndex].inheritedAlpha;
}

TEST_F(CanvasGroupTest, NestedGroupsMultiplyUnlessCutOrDisabled)
{
    struct Case
    {
        const char* name;
        bool innerIgnores, innerEnabled, outerEnabled;
        float alpha;
    };
    const Case cases[] = {
        {"both", false, true, true, 0.25f},
        {"inner ignores parents", true, true, true, 0.5f},
        {"inner disabled", false, false, true, 0.5f},
        {"outer disabled", false, true, false, 0.5f},
        {"none", true, false, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        // A new canvas for each case keeps earlier group settings out of the next one.
        Canvas& canvas = NewCanvas("Canvas");
        GameObject& outer = NewObject("Outer", &Owner(canvas), {"CanvasGroup"});
        GameObject& inner = NewObject("Inner", &outer, {"CanvasGroup"});
        CanvasRenderer& r = NewQuad(inner, 0, 0);
        Get<CanvasGroup>(outer).SetAlpha(0.5f);
        Get<CanvasGroup>(inner).SetAlpha(0.5f);
        Refresh(canvas);
        ASSERT_EQ(InheritedAlpha(r), 0.25f) << c.name;

        // Each change reaches the renderer as a group change.
        Get<CanvasGroup>(inner).SetIgnoreParentGroups(c.innerIgnores);
        Get<CanvasGroup>(inner).SetEnabled(c.innerEnabled);
        Get<CanvasGroup>(outer).SetEnabled(c.outerEnabled);
        // The "both" case sets the values that the groups already have, so no notice is demanded
        // of it.
        if (c.alpha != 0.25f)
        {
            EXPECT_NE(r.GetDirtyFlags() & kCanvasDirtyInheritedAlpha, 0) << c.name;
        }
        Refresh(canvas);
        EXPECT_EQ(InheritedAlpha(r), c.alpha) << c.name;
    }
}

TEST_F(CanvasGroupTest, AGroupOnTheCanvasCountsInTheCanvasAlphaOnly)
{
    GameObject& canvasObject = NewObject("Canvas", nullptr, {"CanvasGroup", "Canvas"});
    Get<CanvasGroup>(canvasObject).SetAlpha(0.5f);
    Canvas& canvas = Get<Canvas>(canvasObject);
    CanvasRenderer& r = NewQuad(canvasObject, 0, 0);
    GameObject& nestedObject = NewObject("Nested", &canvasObject, {"CanvasGroup", "Canvas"});
    Canvas& nested = Get<Canvas>(nestedObject);
    CanvasGroup& nestedGroup = Get<CanvasGroup>(nestedObject);
    nestedGroup.SetAlpha(0.5f);
    ASSERT_EQ(nested.GetParentCanvas(), &canvas);
    Refresh(canvas);

    // The group sits on the canvas's own object, so its 0.5 shows up in the canvas alpha and not
    // in the element, which stays at 1.
    EXPECT_EQ(InheritedAlpha(r), 1.0f);
    EXPECT_EQ(canvas.GetCanvasAlpha(), 0.5f);
    // The nested canvas multiplies its own group by the parent's, 0.5 * 0.5. Once it ignores
    // parent groups only its own 0.5 is left, and that is read without another Refresh.
    EXPECT_EQ(nested.GetCanvasAlpha(), 0.25f);
    nestedGroup.SetIgnoreParentGroups(true);
    EXPECT_EQ(nested.GetCanvasAlpha(), 0.5f);
}

TEST_F(CanvasGroupTest, StoredFormAndClampOnLoad)
{
    auto* stored = NewObjectOfClass<CanvasGroup>();
    stored->SetAlpha(0.25f);
    stored->SetInteractable(false);
    stored->SetIgnoreParentGroups(true);
    CheckObjectStoredForm(
        *stored,
        [](ByteBuilder& b)
        {
            b.Reference(0, 0);  // game object
            b.U8(1).Align();    // enabled
            // Alpha, then one byte each for interactable, blocks raycasts and ignore parent
            // groups. Three bytes need padding, which is why the last bool carries the align flag
            // checked below.
            b.F32(0.25f).U8(0).U8(1).U8(1).Align();
        },
        true);
    TypeTree tree;
    GenerateObjectTypeTree(*stored, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Alpha", &flags), "float");
    EXPECT_EQ(flags, kFieldScript);
    EXPECT_EQ(NodeAt(tree, "m_BlocksRaycasts", &flags), "bool");
    EXPECT_EQ(flags, kFieldScript);
    EXPECT_EQ(NodeAt(tree, "m_IgnoreParentGroups", &flags), "bool");
    EXPECT_EQ(flags, kFieldScript | kFieldAlignAfter);

    // Stored alphas outside [0, 1] are clamped; one that is not a number is the default.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // Each pair is the stored alpha and the one expected after loading. NaN needs rows of its own
    // because it compares false with both bounds.
    const float cases[][2] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {kNaN, 1.0f}, {-kNaN, 1.0f},
                              {kInf, 1.0f}, {-kInf, 0.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c[0]);
        ByteBuilder b;
        b.Reference(0, 0).U8(1).Align().F32(c[0]).U8(1).U8(1).U8(0).Align();
        // The same object is reused, since each stream overwrites the alpha left by the case
        // before.
        ReadObjectStream(b.Get(), *stored);
        stored->CheckConsistency();
        EXPECT_EQ(stored->GetAlpha(), c[1]);
    }
    DestroySingleObject(stored);
}
}  // namespace
