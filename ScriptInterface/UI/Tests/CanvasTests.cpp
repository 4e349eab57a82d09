// Canvases: collection of elements, masks, nested canvases, depths, the
// canvas manager's list and the stored form.

#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/UI/Tests/CanvasTestSupport.h"

namespace
{
using CanvasTest = CanvasFixture;

// Gives the position in the list of whichever canvas holds the slot, or -1 when the renderer has
// no element.
int ElementIndex(const CanvasRenderer& renderer, int slotKind = kCanvasOwnSlot)
{
    return renderer.GetSlot(slotKind).elementIndex;
}

// Elements follow the hierarchy depth first, and a mask's end element comes after everything below
// that mask, so nested masks close from the inside out.
TEST_F(CanvasTest, EachMaskEndFollowsTheLastDescendantOfItsMask)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& outer = NewQuad(Owner(canvas), 0, 0);
    CanvasRenderer& inner = NewQuad(Owner(outer), 0, 0);
    CanvasRenderer& leaf = NewQuad(Owner(inner), 0, 0);
    CanvasRenderer& after = NewQuad(Owner(canvas), 0, 0);
    // Created after the quad named after, but placed below outer, so it comes earlier in the list:
    // the tree decides, not the order of creation.
    CanvasRenderer& last = NewQuad(Owner(outer), 0, 0);
    outer.SetIsMask(true);
    inner.SetIsMask(true);
    Refresh(canvas);

    // outer, inner, leaf, inner's end, last, outer's end, after.
    EXPECT_EQ(ElementIndex(outer), 0);
    EXPECT_EQ(ElementIndex(inner), 1);
    EXPECT_EQ(ElementIndex(leaf), 2);
    EXPECT_EQ(ElementIndex(inner, kCanvasMaskEndSlot), 3);
    EXPECT_EQ(ElementIndex(last), 4);
    EXPECT_EQ(ElementIndex(outer, kCanvasMaskEndSlot), 5);
    EXPECT_EQ(ElementIndex(after), 6);
    // Here the depth equals the element index, so the two end elements before this quad take a
    // number each.
    EXPECT_EQ(after.GetAbsoluteDepth(), 6);
    const auto& elements = canvas.GetElementList().elements;
    EXPECT_EQ(elements[0].kind, kCanvasElementMask);
    EXPECT_EQ(elements[3].kind, kCanvasElementMaskEnd);
    // An end element names its mask by index: 1 is inner, and 0 in the check below is outer.
    EXPECT_EQ(elements[3].ownerIndex, 1);
    EXPECT_EQ(elements[5].ownerIndex, 0);
    EXPECT_EQ(elements[6].kind, kCanvasElementGeometry);
    // The collection has answered the request to recollect and in turn asks for new batches.
    EXPECT_FALSE(canvas.GetElementList().recollect);
    EXPECT_TRUE(canvas.GetElementList().rebatch);
}

// An inactive renderer keeps its place in the list and the numbering, but its element stays empty.
TEST_F(CanvasTest, InactiveRenderersGetElementsAndDepthsButNoGeometry)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& shown = NewQuad(Owner(canvas), 0, 0);
    GameObject& hiddenObject = NewObject("Hidden", &Owner(canvas), {"CanvasRenderer"}, false);
    CanvasRenderer& hidden = Get<CanvasRenderer>(hiddenObject);
    const std::vector<UIVertex> quad = QuadVertices(0, 0, 5, 5);
    hidden.SetVertices(quad.data(), 4);
    hidden.SetMaterial(1, 0);
    Refresh(canvas);

    EXPECT_EQ(shown.GetAbsoluteDepth(), 0);
    EXPECT_EQ(hidden.GetAbsoluteDepth(), 1);
    const CanvasElement& e = canvas.GetElementList().elements[ElementIndex(hidden)];
    // The renderer does hold four vertices and material 1; they are withheld from the element
    // while its object is inactive.
    EXPECT_EQ(e.vertexCount, 0);
    EXPECT_EQ(e.material, 0);
    EXPECT_EQ(canvas.GetElementList().elements[ElementIndex(shown)].vertexCount, 4);
}

// A damaged scene can leave a child transform without its game object (the
// load gave the game object a new transform): the canvas skips it, with one
// warning whatever the number of collections, and still takes its children.
TEST_F(CanvasTest, ATransformWithoutAGameObjectIsSkippedWithOneWarning)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& before = NewQuad(Owner(canvas), 0, 0);
    GameObject& lost = NewObject("Lost", &Owner(canvas), {"CanvasRenderer"});
    CanvasRenderer& below = NewQuad(lost, 0, 0);
    CanvasRenderer& after = NewQuad(Owner(canvas), 0, 0);
    // Fetched before the link is cut, as it is needed again to restore it.
    Transform& orphan = *lost.GetTransform();
    // Cuts the link in one direction: the transform loses its object and stays in the hierarchy
    // with its child.
    orphan.SetGameObjectInternal(nullptr);

    TestLog::ExpectWarning("A transform without a game object is skipped by the canvas; its "
                           "children are not");
    for (int collection = 0; collection < 2; ++collection)
    {
        // Asks for a full collection in each pass, so that the second one meets the orphan again
        // and could repeat the warning.
        canvas.MarkForRecollect();
        Refresh(canvas);
        EXPECT_EQ(before.GetAbsoluteDepth(), 0);
        // The child takes depth 1, directly after before: the skipped renderer leaves no gap.
        EXPECT_EQ(below.GetAbsoluteDepth(), 1);
        EXPECT_EQ(after.GetAbsoluteDepth(), 2);
        EXPECT_EQ(ElementIndex(Get<CanvasRenderer>(lost)), -1);
    }
    // Restores the link so that the fixture's destructor finds a complete tree.
    orphan.SetGameObjectInternal(&lost);
}

// A nested canvas keeps its own list and is represented in its parent's list by one placeholder
// element. With its own sorting it leaves the parent and is ordered by the manager instead.
TEST_F(CanvasTest, NestedCanvasStandsInItsParentsListUnlessItOverridesSorting)
{
    Canvas& root = NewCanvas("Root");
    CanvasRenderer& before = NewQuad(Owner(root), 0, 0);
    Canvas& nested = NewCanvas("Nested", &Owner(root));
    CanvasRenderer& inside = NewQuad(Owner(nested), 0, 0);
    CanvasRenderer& after = NewQuad(Owner(root), 0, 0);
    ASSERT_EQ(nested.GetParentCanvas(), &root);
    ASSERT_EQ(root.GetChildCanvases().size(), 1u);
    // A render order equal to the number of canvases means the canvas isn't in the manager's list;
    // a smaller value is its place there.
    EXPECT_EQ(Manager().GetRenderOrder(nested), static_cast<int>(Manager().GetCanvases().size()));
    // The root goes first, because the nested canvas numbers its renderers from the place its
    // placeholder got there.
    Refresh(root);
    Refresh(nested);

    const auto& elements = root.GetElementList().elements;
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_TRUE(elements[1].isNestedCanvas);
    EXPECT_EQ(elements[1].material, 0);
    EXPECT_EQ(elements[1].inheritedAlpha, 1.0f);
    EXPECT_EQ(nested.GetPlaceholderIndex(), 0.0f);
    EXPECT_EQ(ElementIndex(after), 2);
    // Numbered where the placeholder stands.
    EXPECT_EQ(before.GetAbsoluteDepth(), 0);
    // First in its own list, but numbered 1, since before already took 0 in the root. The quad
    // after it therefore continues with 2.
    EXPECT_EQ(inside.GetAbsoluteDepth(), 1);
    EXPECT_EQ(after.GetAbsoluteDepth(), 2);
    EXPECT_EQ(inside.GetSlot(kCanvasOwnSlot).list, &nested.GetElementList());

    nested.SetOverrideSorting(true);
    nested.CheckConsistency();
    EXPECT_TRUE(root.GetChildCanvases().empty());
    EXPECT_LT(Manager().GetRenderOrder(nested), static_cast<int>(Manager().GetCanvases().size()));
    // Both lists change: the root loses the placeholder, and the nested canvas starts its own
    // numbering.
    root.MarkForRecollect();
    nested.MarkForRecollect();
    Refresh(root);
    Refresh(nested);
    ASSERT_EQ(root.GetElementList().elements.size(), 2u);
    EXPECT_FALSE(root.GetElementList().elements[0].isNestedCanvas);
    EXPECT_FALSE(root.GetElementList().elements[1].isNestedCanvas);
    EXPECT_EQ(after.GetAbsoluteDepth(), 1);
    // Now counted from 0 again, the same depth as before has in the root, as the two canvases no
    // longer share a numbering.
    EXPECT_EQ(inside.GetAbsoluteDepth(), 0);
}

// Disabling a canvas takes effect at once, without a Refresh: its renderers lose their slots and
// canvases below it are no longer attached to it.
TEST_F(CanvasTest, DisablingReleasesItsSlotsAndEmptiesItsList)
{
    Canvas& root = NewCanvas("Root");
    Canvas& nested = NewCanvas("Nested", &Owner(root));
    CanvasRenderer& r = NewQuad(Owner(root), 0, 0);
    Refresh(root);
    // The nested canvas stands before this quad in the tree, yet the depth is 0: having no
    // renderers, it uses up no number.
    ASSERT_EQ(r.GetAbsoluteDepth(), 0);

    root.SetEnabled(false);
    EXPECT_EQ(r.GetAbsoluteDepth(), -1);
    EXPECT_TRUE(r.GetSlot(kCanvasOwnSlot).IsEmpty());
    EXPECT_TRUE(root.GetElementList().elements.empty());
    EXPECT_TRUE(root.GetElementList().slots.empty());
    // The nested canvas is a root of its own meanwhile.
    EXPECT_EQ(nested.GetParentCanvas(), nullptr);
    EXPECT_LT(Manager().GetRenderOrder(nested), static_cast<int>(Manager().GetCanvases().size()));
    EXPECT_EQ(Manager().GetRenderOrder(root), static_cast<int>(Manager().GetCanvases().size()));

    // Enabling restores the parent link immediately, while the depths come back with the next
    // collection.
    root.SetEnabled(true);
    EXPECT_EQ(nested.GetParentCanvas(), &root);
    Refresh(root);
    EXPECT_EQ(r.GetAbsoluteDepth(), 0);
}

// Overlay canvases are sorted by ascending order and come before the world-space one; those with
// equal order keep the sequence in which they were enabled.
TEST_F(CanvasTest, OverlayCanvasesAreListedBySortingOrder)
{
    auto overlay = [&](const char* name, int order) -> Canvas&
    {
        Canvas& canvas = NewCanvas(name, nullptr, kCanvasScreenSpaceOverlay);
        // With the canvas disabled during the change, enabling it inserts it at the place its
        // order asks for, without a call to SortCanvases.
        canvas.SetEnabled(false);
        canvas.SetSortingOrder(order);
        canvas.SetEnabled(true);
        return canvas;
    };
    Canvas& five = overlay("Five", 5);
    Canvas& minusOne = overlay("MinusOne", -1);
    Canvas& secondFive = overlay("SecondFive", 5);
    Canvas& world = NewCanvas("World");
    EXPECT_LT(Manager().GetRenderOrder(minusOne), Manager().GetRenderOrder(five));
    // The tie leaves secondFive directly behind five, so the list reads minusOne, five,
    // secondFive, world.
    EXPECT_EQ(Manager().GetRenderOrder(secondFive), Manager().GetRenderOrder(five) + 1);
    EXPECT_GT(Manager().GetRenderOrder(world), Manager().GetRenderOrder(secondFive));

    minusOne.SetSortingOrder(9);
    // The order of an enabled canvas was changed, so the list is sorted explicitly. Going from -1
    // to 9 moves minusOne behind both fives, which keep their own sequence.
    Manager().SortCanvases();
    EXPECT_LT(Manager().GetRenderOrder(five), Manager().GetRenderOrder(secondFive));
    EXPECT_GT(Manager().GetRenderOrder(minusOne), Manager().GetRenderOrder(secondFive));
}

// The getters return effective values: a nested canvas takes them from its root unless it
// overrides them, and no Refresh is needed to see a change.
TEST_F(CanvasTest, EffectiveModeAndPixelPerfectComeFromTheRoot)
{
    Canvas& root = NewCanvas("Root", nullptr, kCanvasScreenSpaceCamera);
    Canvas& nested = NewCanvas("Nested", &Owner(root));
    EXPECT_EQ(root.GetRenderMode(), kCanvasScreenSpaceOverlay);  // no camera
    EXPECT_EQ(nested.GetRenderMode(), kCanvasScreenSpaceOverlay);
    root.SetRenderMode(kCanvasWorldSpace);
    EXPECT_EQ(nested.GetRenderMode(), kCanvasWorldSpace);

    root.SetPixelPerfect(true);
    EXPECT_TRUE(nested.GetPixelPerfect());
    nested.SetOverridePixelPerfect(true);
    // With the override set, the nested canvas's own value counts, which is still false.
    EXPECT_FALSE(nested.GetPixelPerfect());
}

// Values are set on a canvas that has no game object, then its serialized bytes and its type tree
// are compared with a form written out by hand. Changing the order, width or alignment of a field
// breaks stored data and fails here.
TEST_F(CanvasTest, StoredFormInEveryBackend)
{
    auto* canvas = NewObjectOfClass<Canvas>();
    canvas->SetRenderMode(kCanvasScreenSpaceCamera);
    canvas->SetPlaneDistance(25.0f);
    canvas->SetPixelPerfect(true);
    canvas->SetOverridePixelPerfect(true);
    canvas->SetSortingLayerID(77);
    canvas->SetSortingOrder(-3);
    CheckObjectStoredForm(*canvas,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0);  // game object
                              b.U8(1).Align();    // enabled
                              // The stored mode is written, not the effective one, which would be
                              // overlay because the camera reference is empty.
                              b.I32(1).Reference(0, 0).F32(25.0f);
                              // Four flags of one byte each, padded once after the last and not
                              // after each.
                              b.U8(1).U8(1).U8(0).U8(1).Align();
                              // The sorting order is stored in 16 bits: -3 is 65536 - 3 = 65533,
                              // or 0xFFFD.
                              b.I32(77).U16(0xFFFD);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*canvas, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 2);
    struct Node
    {
        const char* path;
        const char* type;
        uint32_t flags;
    };
    // The flags have to agree with the bytes above: the align flag sits on m_OverridePixelPerfect,
    // the last of the four bools, where the padding follows.
    const Node nodes[] = {
        {"m_RenderMode", "int", 0},
        {"m_Camera", "PPtr<Camera>", kFieldScript},
        {"m_PlaneDistance", "float", 0},
        {"m_ReceivesEvents", "bool", 0},
        {"m_OverridePixelPerfect", "bool", kFieldAlignAfter},
        {"m_SortingLayerID", "int", kFieldHidden},
        {"m_SortingOrder", "SInt16", kFieldHidden},
    };
    for (const Node& n : nodes)
    {
        uint32_t flags = 0;
        EXPECT_EQ(NodeAt(tree, n.path, &flags), n.type) << n.path;
        EXPECT_EQ(flags, n.flags) << n.path;
    }
    // The canvas was made outside the fixture's helpers and isn't among its roots, so the test
    // destroys it itself.
    DestroySingleObject(canvas);
}
}  // namespace
