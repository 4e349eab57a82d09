// The canvas renderer: dirty bits, the elements its sync writes, the stencil
// copies of a mask's material, and slots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "ScriptInterface/UI/Tests/CanvasTestSupport.h"

namespace
{
using CanvasRendererTest = CanvasFixture;

// Follows the renderer's slot to the element it stands for. The slot is filled by collection, so a
// test calls Refresh first; the result refers into the canvas's list and is best fetched again
// after another collection.
const CanvasElement& ElementOf(const CanvasRenderer& renderer, int slotKind = kCanvasOwnSlot)
{
    const CanvasElementSlot& slot = renderer.GetSlot(slotKind);
    return slot.list->elements[slot.elementIndex];
}

// SetColor marks the renderer without comparing values, while SetMaterial compares the material
// and texture pair and stays quiet when both match.
TEST_F(CanvasRendererTest, TheSameColourStillMarksDirtyTheSameMaterialDoesNot)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& r = NewQuad(Owner(canvas), 0, 0, 10, 10, 3, 4);
    Refresh(canvas);
    ASSERT_EQ(r.GetDirtyFlags(), 0);

    r.SetColor(ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(r.GetDirtyFlags(), kCanvasDirtyColor);
    EXPECT_TRUE(Manager().IsRendererDirty(&canvas, r));
    // The flush clears the renderer's bits and takes it off the canvas's dirty list, so the next
    // SetColor is judged from a clean state.
    Manager().FlushDirtyRenderers(canvas);
    EXPECT_FALSE(Manager().IsRendererDirty(&canvas, r));
    r.SetColor(ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(r.GetDirtyFlags(), kCanvasDirtyColor);
    Manager().FlushDirtyRenderers(canvas);

    // NewQuad already set the pair (3, 4), so this call changes nothing.
    r.SetMaterial(3, 4);
    EXPECT_EQ(r.GetDirtyFlags(), 0);
    EXPECT_FALSE(Manager().IsRendererDirty(&canvas, r));
    // A new texture alone, 4 to 5, is reported through the material bit.
    r.SetMaterial(3, 5);
    EXPECT_EQ(r.GetDirtyFlags(), kCanvasDirtyMaterial);
    Manager().FlushDirtyRenderers(canvas);
    EXPECT_EQ(ElementOf(r).texture, 5);
}

// The quad sits under a moved and scaled holder, and the canvas itself is moved too, so that
// root-canvas space can be told from both local and world space.
TEST_F(CanvasRendererTest, SyncWritesTheElementInRootCanvasSpace)
{
    Canvas& canvas = NewCanvas("Canvas");
    // This offset must not appear in the element: in world space the corner checked below would
    // have x = 107 instead of 7.
    Owner(canvas).GetTransform()->SetPosition(Vector3f(100, 0, 0));
    GameObject& holder = NewObject("Holder", &Owner(canvas), {});
    holder.GetTransform()->SetLocalPosition(Vector3f(5, 7, 0));
    holder.GetTransform()->SetLocalScale(Vector3f(2, 2, 1));
    CanvasRenderer& r = NewQuad(holder, 1, 2, 10, 20, 9, 8);
    r.SetColor(ColorRGBA(0.5f, 0.25f, 1, 0.5f));
    Refresh(canvas);
    EXPECT_TRUE(canvas.GetElementList().rebatch);

    const CanvasElement& e = ElementOf(r);
    EXPECT_EQ(e.material, 9);
    EXPECT_EQ(e.texture, 8);
    EXPECT_EQ(e.ownerIndex, 0);
    EXPECT_EQ(e.kind, kCanvasElementGeometry);
    EXPECT_EQ(e.vertexCount, 4);
    // The pointers are equal: the element refers to the renderer's own vertex array.
    EXPECT_EQ(e.vertices, r.GetVertices());
    EXPECT_EQ(e.localMin, Vector3f(1, 2, 0));
    EXPECT_EQ(e.localMax, Vector3f(11, 22, 0));
    // The holder doubles and then shifts: (1 * 2 + 5, 2 * 2 + 7) = (7, 11). The local bounds above
    // stay untransformed.
    EXPECT_EQ(e.matrix.MultiplyPoint3(Vector3f(1, 2, 0)), Vector3f(7, 11, 0));
    EXPECT_FLOAT_EQ(e.rect.x, 7);
    EXPECT_FLOAT_EQ(e.rect.y, 11);
    // The size is scaled but not shifted: 10 by 20 becomes 20 by 40.
    EXPECT_FLOAT_EQ(e.rect.width, 20);
    EXPECT_FLOAT_EQ(e.rect.height, 40);
    EXPECT_EQ(e.color.g, 0.25f);
    EXPECT_EQ(e.color.a, 0.5f);

    // A null array counts as no vertices, whatever count comes with it.
    r.SetVertices(nullptr, 4);
    EXPECT_EQ(r.GetVertexCount(), 0);
    EXPECT_EQ(r.GetVertices(), nullptr);
    Manager().FlushDirtyRenderers(canvas);
    EXPECT_EQ(ElementOf(r).vertexCount, 0);
    // Empty bounds are inverted, with the minimum above the maximum, so they can't be mistaken for
    // a box of zero size at the origin.
    EXPECT_GT(ElementOf(r).localMin.x, ElementOf(r).localMax.x);
}

// The local bounds fold the positions as Min and Max do, bit for bit: a NaN
// coordinate never replaces the running value, and of 0 and -0 the one met
// first stays.
TEST_F(CanvasRendererTest, TheLocalBoundsFoldThePositionsAsMinAndMax)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& r = NewQuad(Owner(canvas), 0, 0);
    Refresh(canvas);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // In turn: a single position, which is both minimum and maximum; zeros of both signs; a NaN on
    // each axis in a different position; nothing but NaN, which leaves the starting values; and
    // infinities among finite values. In the third set x folds nan, 5, -3, 1 to the range -3 to 5.
    const std::vector<std::vector<Vector3f>> sets = {
        {{3, -4, 5}},
        {{0.0f, -0.0f, 1}, {-0.0f, 0.0f, 1}, {2, 2, -0.0f}},
        {{nan, 1, 2}, {5, nan, -1}, {-3, 4, nan}, {1, -2, 3}},
        {{nan, nan, nan}},
        {{-inf, 1, inf}, {1e30f, -1e30f, 0}, {7, 8, 9}, {-7, -8, -9}, {0.5f, 0.25f, 0.125f}},
    };
    for (const std::vector<Vector3f>& positions : sets)
    {
        std::vector<UIVertex> vertices(positions.size());
        // The fold starts from inverted infinities, so the first coordinate that isn't NaN
        // replaces both ends.
        Vector3f low(inf, inf, inf), high(-inf, -inf, -inf);
        for (size_t i = 0; i < positions.size(); ++i)
        {
            vertices[i].position = positions[i];
            // The running value goes first. With a NaN, or with 0 against -0, the result depends
            // on the order of the arguments, so swapping them would change the expected bits.
            low = Min(low, positions[i]);
            high = Max(high, positions[i]);
        }
        r.SetVertices(vertices.data(), static_cast<int>(vertices.size()));
        Manager().FlushDirtyRenderers(canvas);
        // Bytes are compared because == takes 0 and -0 as equal and would miss a wrong sign.
        EXPECT_EQ(std::memcmp(&ElementOf(r).localMin, &low, sizeof(low)), 0) << positions.size();
        EXPECT_EQ(std::memcmp(&ElementOf(r).localMax, &high, sizeof(high)), 0) << positions.size();
    }
}

// The rect is the x/y extent of the local bounds box's corners in root-canvas
// space, for a flat quad and for vertices at several depths, under a tilted,
// turned and scaled parent (so that every corner's z reaches x and y).
TEST_F(CanvasRendererTest, TheRectIsTheExtentOfTheTransformedBoundsBox)
{
    Canvas& canvas = NewCanvas("Canvas");
    GameObject& holder = NewObject("Holder", &Owner(canvas), {});
    holder.GetTransform()->SetLocalPosition(Vector3f(3, -4, 2));
    holder.GetTransform()->SetLocalRotationSafe(EulerToQuaternion(Vector3f(0.6f, -0.9f, 0.4f)));
    holder.GetTransform()->SetLocalScale(Vector3f(1.5f, 0.75f, 2));
    std::vector<UIVertex> deep = QuadVertices(-2, 1, 8, 5);
    // Two opposite corners leave the plane, so the bounds run from z = -3 to z = 6. The box then
    // has corners where no vertex lies, such as (-2, 1, 6), while the vertex at (-2, 1) has z = 0.
    deep[1].position.z = 6;
    deep[3].position.z = -3;
    // For the flat quad the box has no thickness and its corners are the vertices, so the last
    // field is false and the stricter check below is skipped.
    const struct
    {
        const char* name;
        std::vector<UIVertex> vertices;
        bool cornersReachBelowTheVertices;
    } cases[] = {{"flat", QuadVertices(-2, 1, 8, 5), false}, {"deep", deep, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case adds a further quad under the holder, which needs a collection before it has a
        // slot to read.
        CanvasRenderer& r = NewQuad(holder, 0, 0);
        Refresh(canvas);
        r.SetVertices(c.vertices.data(), 4);
        Manager().FlushDirtyRenderers(canvas);
        const CanvasElement& e = ElementOf(r);
        MinMaxAABB box;
        // The expected box is built from the element's own bounds and matrix, so this checks the
        // rect against them; the matrix itself is checked in
        // SyncWritesTheElementInRootCanvasSpace.
        TransformAABBCorners(MinMaxAABB(e.localMin, e.localMax), e.matrix, box);
        EXPECT_EQ(e.rect.x, box.m_Min.x);
        EXPECT_EQ(e.rect.y, box.m_Min.y);
        EXPECT_EQ(e.rect.width, box.m_Max.x - box.m_Min.x);
        EXPECT_EQ(e.rect.height, box.m_Max.y - box.m_Min.y);
        // Not a box made from the vertices alone: the corners reach further.
        float lowestVertexY = std::numeric_limits<float>::infinity();
        // Finds the lowest y that the vertices themselves reach in root-canvas space. A rect
        // folded from the vertices would start there, and the deep case must start below it.
        for (const UIVertex& v : c.vertices)
            lowestVertexY = std::min(lowestVertexY, e.matrix.MultiplyPoint3(v.position).y);
        if (c.cornersReachBelowTheVertices)
        {
            EXPECT_LT(e.rect.y, lowestVertexY);
        }
    }
}

// The sync treats an inactive object in two ways: an ordinary change waits with its bits set, but
// a Clear is written through at once, so that stale geometry doesn't stay in the list.
TEST_F(CanvasRendererTest, ClearOnAnInactiveObjectStillEmptiesItsElement)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& r = NewQuad(Owner(canvas), 0, 0, 10, 10, 3, 4);
    Refresh(canvas);
    Owner(r).Deactivate(kNormalDeactivate);
    ASSERT_FALSE(Owner(r).IsActive());

    r.SetColor(ColorRGBA(1, 0, 0, 1));  // an inactive object keeps its element
    Manager().FlushDirtyRenderers(canvas);
    // Green is still the 1 of the old white, not the 0 of the red just set, and the colour bit
    // stays pending for later.
    EXPECT_EQ(ElementOf(r).color.g, 1.0f);
    EXPECT_NE(r.GetDirtyFlags(), 0);

    // The mask flag is set before Clear to show that Clear resets the drawing data and leaves the
    // flag alone.
    r.SetIsMask(true);
    r.Clear();
    EXPECT_TRUE(r.IsMask());
    Manager().FlushDirtyRenderers(canvas);
    const CanvasElement& e = ElementOf(r);
    EXPECT_EQ(e.vertexCount, 0);
    EXPECT_EQ(e.material, 0);
    EXPECT_EQ(e.texture, 0);
    // White again: Clear also dropped the red that was still waiting to be written.
    EXPECT_EQ(e.color.g, 1.0f);
    EXPECT_EQ(e.color.b, 1.0f);
    EXPECT_EQ(r.GetDirtyFlags(), 0);
}

// The depth is given by collection, not by creation, and follows the order of the siblings.
TEST_F(CanvasRendererTest, DepthIsMinusOneUntilCollectedAndAfterRelease)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& first = NewQuad(Owner(canvas), 0, 0);
    CanvasRenderer& second = NewQuad(Owner(canvas), 20, 0);
    EXPECT_EQ(first.GetAbsoluteDepth(), -1);
    Refresh(canvas);
    EXPECT_EQ(first.GetAbsoluteDepth(), 0);
    EXPECT_EQ(second.GetAbsoluteDepth(), 1);

    // Destroying the object nulls its entry in the slots and asks for a collection, but the list
    // isn't compacted yet.
    DestroyObjectImmediate(&Owner(first));
    EXPECT_TRUE(canvas.GetElementList().recollect);
    EXPECT_EQ(canvas.GetElementList().slots[0], nullptr);
    Refresh(canvas);
    // The second quad moves from depth 1 to 0 once the list is built again without the first.
    EXPECT_EQ(second.GetAbsoluteDepth(), 0);
    EXPECT_EQ(canvas.GetElementList().elements.size(), 1u);
}

// Moving a renderer takes effect in two steps: its canvas changes at once, while its element
// changes lists when the canvases are next collected.
TEST_F(CanvasRendererTest, ReparentingMovesTheElementToTheNewCanvas)
{
    Canvas& a = NewCanvas("A");
    Canvas& b = NewCanvas("B");
    CanvasRenderer& r = NewQuad(Owner(a), 0, 0);
    Refresh(a);
    Refresh(b);
    ASSERT_EQ(r.GetSlot(kCanvasOwnSlot).list, &a.GetElementList());

    Owner(r).GetTransform()->SetParent(Owner(b).GetTransform());
    EXPECT_EQ(r.GetCanvas(), &b);
    // Both lists are out of date, the old one with an element too many and the new one with an
    // element too few.
    EXPECT_TRUE(a.GetElementList().recollect);
    EXPECT_TRUE(b.GetElementList().recollect);
    Refresh(a);
    Refresh(b);
    EXPECT_TRUE(a.GetElementList().elements.empty());
    ASSERT_EQ(r.GetSlot(kCanvasOwnSlot).list, &b.GetElementList());
    // The geometry is written again into the new element although no setter was called after the
    // move.
    EXPECT_EQ(ElementOf(r).vertexCount, 4);
}

TEST_F(CanvasRendererTest, ARendererWhoseCanvasIsDestroyedHasNoCanvasAndKeepsItsBits)
{
    Canvas& canvas = NewCanvas("Canvas");
    CanvasRenderer& r = NewQuad(Owner(canvas), 0, 0);
    Refresh(canvas);
    ASSERT_EQ(r.GetCanvas(), &canvas);
    ASSERT_EQ(r.GetSlot(kCanvasOwnSlot).list, &canvas.GetElementList());

    // This destroys the canvas component and leaves its game object, so the renderer lives on
    // below an object that has no canvas.
    DestroyObjectImmediate(&canvas);
    EXPECT_TRUE(r.GetSlot(kCanvasOwnSlot).IsEmpty());
    EXPECT_EQ(r.GetCanvas(), nullptr);
    r.SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    // The bits are exactly the colour bit: Refresh had cleared the others and losing the canvas
    // added none. Without a canvas the change stays on the renderer.
    EXPECT_EQ(r.GetDirtyFlags(), kCanvasDirtyColor);
}

// The dirty list is kept per canvas, and a renderer is in one list at a time. The canvas it was
// last marked with decides which flush handles it, even if its element lies elsewhere.
TEST_F(CanvasRendererTest, ADirtyRendererIsListedWithOneCanvasAndLeavesTheListWhenDestroyed)
{
    Canvas& a = NewCanvas("A");
    Canvas& b = NewCanvas("B");
    CanvasRenderer& moved = NewQuad(Owner(a), 0, 0);
    CanvasRenderer& stays = NewQuad(Owner(a), 20, 0);
    CanvasRenderer& destroyed = NewQuad(Owner(a), 40, 0);
    Refresh(a);
    Refresh(b);
    for (CanvasRenderer* r : {&moved, &stays, &destroyed})
        r->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    for (CanvasRenderer* r : {&moved, &stays, &destroyed})
        EXPECT_TRUE(Manager().IsRendererDirty(&a, *r));

    // Marked with another canvas, a renderer moves to that canvas's list.
    Manager().MarkRendererDirty(&b, moved);
    Manager().MarkRendererDirty(&b, destroyed);
    EXPECT_FALSE(Manager().IsRendererDirty(&a, moved));
    EXPECT_TRUE(Manager().IsRendererDirty(&b, moved));
    EXPECT_TRUE(Manager().IsRendererDirty(&a, stays));

    // Listed with a canvas other than its own, it still leaves the list.
    DestroyObjectImmediate(&Owner(destroyed));
    // Flushing a must neither reach the destroyed renderer nor touch the moved one, which now
    // waits with b.
    Manager().FlushDirtyRenderers(a);
    EXPECT_EQ(stays.GetDirtyFlags(), 0);
    EXPECT_EQ(moved.GetDirtyFlags(), kCanvasDirtyColor);
    Manager().FlushDirtyRenderers(b);
    EXPECT_EQ(moved.GetDirtyFlags(), 0);
    // The element written here still lies in a's list, because moved was never collected by b; the
    // flush of b finds it through the renderer's slot.
    EXPECT_EQ(ElementOf(moved).color, ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(Manager().IsRendererDirty(&b, moved));
}

// A pure move changes no size, yet under a pixel-perfect screen canvas it sends the dimensions
// message, since the snapping to pixels depends on the position.
TEST_F(CanvasRendererTest, MovingUnderAPixelPerfectScreenCanvasAsksForARebuild)
{
    struct Case
    {
        int mode;
        bool pixelPerfect;
        int changes;
    };
    // Both conditions are needed: dropping either the screen mode or the pixel-perfect setting
    // brings the count to 0.
    const Case cases[] = {
        {kCanvasScreenSpaceOverlay, true, 1},
        {kCanvasScreenSpaceOverlay, false, 0},
        {kCanvasWorldSpace, true, 0},
    };
    for (const Case& c : cases)
    {
        Canvas& canvas = NewCanvas("Canvas", nullptr, c.mode);
        canvas.SetPixelPerfect(c.pixelPerfect);
        CanvasRenderer& r = NewQuad(Owner(canvas), 0, 0);
        auto* listener = static_cast<TestDimensionsListener*>(
            AddComponentWithoutChecks(Owner(r), kTestDimensionsListenerClassID, nullptr));
        ASSERT_NE(listener, nullptr);
        // Messages sent during the set-up don't count; the move below is the one measured.
        listener->changes = 0;
        Owner(r).GetTransform()->SetLocalPosition(Vector3f(3, 4, 0));
        EXPECT_EQ(listener->changes, c.changes) << c.mode << " " << c.pixelPerfect;
    }
}

// Adds stencil materials to the canvas fixture. The fixture owns each material it makes, so a test
// must not destroy one itself.
class CanvasMaskMaterialTest : public CanvasRendererTest
{
protected:
    // This body runs before the members and the base fixture are destroyed. The materials
    // therefore go while their shaders still exist, and the quads that name them by instance id go
    // last.
    ~CanvasMaskMaterialTest() override
    {
        for (Material* material : m_Materials)
            DestroySingleObject(material);
    }
    // Makes a shader and a material with the properties that the mask copies change. Just the
    // stencil value is set; the others keep the defaults declared here, such as 15 for the colour
    // mask.
    Material& NewStencilMaterial(float stencil)
    {
        Shader* shader = m_Shaders.Add("Shader \"Test/Stencil\" { Properties {"
                                       " _Stencil (\"S\", Float) = 0 _StencilOp (\"O\", Float) = 0"
                                       " _StencilReadMask (\"R\", Float) = 255"
                                       " _StencilWriteMask (\"W\", Float) = 255"
                                       " _ColorMask (\"C\", Float) = 15 }"
                                       " SubShader { Pass { } } }");
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetFloat(FastPropertyName::NameToIndex("_Stencil"), stencil);
        m_Materials.push_back(material);
        return *material;
    }
    // Reads a float from a material given by instance id. The id must resolve to a live material,
    // as the result is used without a check.
    static float Value(int material, const char* name)
    {
        return PPtr<Material>(material)->GetFloat(FastPropertyName::NameToIndex(name));
    }

    // Members are destroyed in reverse order, so the device is there before the shaders and
    // outlasts them.
    CombinerTestDevice m_Device;
    ShaderAssetScope m_Shaders;
    std::vector<Material*> m_Materials;
};

// A mask keeps two copies of its material, one to draw the mask and one to end it. Both get their
// stencil values from the source, and they live as long as the renderer is a mask with that same
// material.
TEST_F(CanvasMaskMaterialTest, StencilCopiesFollowTheMaterialsStencil)
{
    struct Case
    {
        float stencil;
        float maskRead, maskWrite, maskStencil;
        float endRead, endWrite, endStencil;
    };
    // The mask writes the next bit above the source's value and refers to the old bits with the
    // new one. From 3 (binary 11) it reads 3, writes 4 and refers to 7; the end copy reads all of
    // 7. For 1.75 the bits come from the whole part 1, giving 2 and 3, while the mask's read mask
    // keeps the fraction.
    const Case cases[] = {
        {0, 0, 1, 1, 1, 1, 1},
        {3, 3, 4, 7, 7, 4, 7},
        {1.75f, 1.75f, 2, 3, 3, 2, 3},
    };
    Canvas& canvas = NewCanvas("Canvas");
    for (const Case& c : cases)
    {
        Material& material = NewStencilMaterial(c.stencil);
        CanvasRenderer& r = NewQuad(Owner(canvas), 0, 0, 10, 10, material.GetInstanceID());
        r.SetIsMask(true);
        const int mask = r.GetMaskMaterial();
        const int end = r.GetMaskEndMaterial();
        // Checked before the values are read, since Value needs ids that resolve.
        ASSERT_NE(mask, 0);
        ASSERT_NE(end, 0);
        EXPECT_EQ(PPtr<Material>(mask)->GetHideFlags(), 61);
        EXPECT_EQ(Value(mask, "_StencilOp"), 2) << c.stencil;
        EXPECT_EQ(Value(mask, "_StencilReadMask"), c.maskRead) << c.stencil;
        EXPECT_EQ(Value(mask, "_StencilWriteMask"), c.maskWrite) << c.stencil;
        EXPECT_EQ(Value(mask, "_Stencil"), c.maskStencil) << c.stencil;
        // The mask copy keeps the source's colour mask, while the end copy below gets 0.
        EXPECT_EQ(Value(mask, "_ColorMask"), 15) << c.stencil;
        EXPECT_EQ(Value(end, "_StencilOp"), 1) << c.stencil;
        EXPECT_EQ(Value(end, "_StencilReadMask"), c.endRead) << c.stencil;
        EXPECT_EQ(Value(end, "_StencilWriteMask"), c.endWrite) << c.stencil;
        EXPECT_EQ(Value(end, "_Stencil"), c.endStencil) << c.stencil;
        EXPECT_EQ(Value(end, "_ColorMask"), 0) << c.stencil;

        // The same material keeps the copies; another one replaces them.
        r.SetMaterial(material.GetInstanceID(), 7);
        // The texture did change, from 0 to 7, but the copies depend on the material alone.
        EXPECT_EQ(r.GetMaskMaterial(), mask);
        // The new material has an equal stencil value and still gets new copies: its identity
        // counts, not its contents. The old pair is destroyed, so their ids stop resolving.
        r.SetMaterial(NewStencilMaterial(c.stencil).GetInstanceID(), 7);
        EXPECT_NE(r.GetMaskMaterial(), 0);
        EXPECT_EQ(Object::IDToPointer(mask), nullptr);
        EXPECT_EQ(Object::IDToPointer(end), nullptr);

        // The id is kept here because the getter returns 0 once the renderer is no longer a mask.
        const int replaced = r.GetMaskMaterial();
        r.SetIsMask(false);
        EXPECT_EQ(r.GetMaskMaterial(), 0);
        EXPECT_EQ(r.GetMaskEndMaterial(), 0);
        EXPECT_EQ(Object::IDToPointer(replaced), nullptr);
    }
}

// A mask has two elements, its own and an end element, and each draws with the matching copy
// instead of the source material.
TEST_F(CanvasMaskMaterialTest, MaskElementsDrawWithTheirCopies)
{
    Canvas& canvas = NewCanvas("Canvas");
    Material& material = NewStencilMaterial(0);
    CanvasRenderer& mask = NewQuad(Owner(canvas), 0, 0, 10, 10, material.GetInstanceID(), 5);
    // The flag is set before Refresh so that the collection gives the renderer its end slot as
    // well.
    mask.SetIsMask(true);
    Refresh(canvas);
    const CanvasElement& own = ElementOf(mask);
    const CanvasElement& end = ElementOf(mask, kCanvasMaskEndSlot);
    EXPECT_EQ(own.kind, kCanvasElementMask);
    EXPECT_EQ(own.material, mask.GetMaskMaterial());
    EXPECT_EQ(end.kind, kCanvasElementMaskEnd);
    EXPECT_EQ(end.material, mask.GetMaskEndMaterial());
    // The end element points back to the mask's own element by index, and takes over its texture.
    EXPECT_EQ(end.ownerIndex, mask.GetSlot(kCanvasOwnSlot).elementIndex);
    EXPECT_EQ(end.texture, 5);

    // A material that no longer resolves leaves the mask without copies.
    mask.SetMaterial(123456789, 5);
    Manager().FlushDirtyRenderers(canvas);
    // The element gets 0, not the id that failed to resolve, and a flush is enough to bring this
    // about.
    EXPECT_EQ(ElementOf(mask).material, 0);
}
}  // namespace
