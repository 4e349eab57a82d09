/*
 * Passes a UI graphic's geometry, colour, materials and transform on to elements in a canvas's
 * list. Setters and message handlers store the change and call MarkDirty, which collects bits and
 * lists the renderer with the canvas manager; SyncToCanvas later copies just the marked parts into
 * the elements. Changes to which elements exist, or to their order, instead set the recollect flag
 * of a list. During collection AttachToCanvas gives a slot a new element and marks everything
 * dirty. A mask also owns two altered copies of its material, and a second slot can hold the
 * element that ends the mask.
 */
#include "ScriptInterface/UI/CanvasRenderer.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Foundation/Math/Vector3.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasGroup.h"

TAVIX_IMPLEMENT_CLASS(CanvasRenderer);

namespace
{
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->HandleTransformChange(data.GetData<int>());
}

void OnCanvasGroupChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->HandleCanvasGroupChange();
}

// The canvas, then its parents up to and including the first one that has
// elements, are marked for re-collection.
void MarkCanvasChainForRecollect(Canvas& canvas)
{
    // A canvas without elements of its own does not stop the climb, so the request still reaches a
    // canvas further up that has some.
    canvas.MarkForRecollect();
    for (Canvas* parent = canvas.GetParentCanvas(); parent != nullptr;
         parent = parent->GetParentCanvas())
    {
        parent->MarkForRecollect();
        if (!parent->GetElementList().elements.empty())
            break;
    }
}

// The local bounds of an element without vertices.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Infinities the wrong way round are a neutral start: the first finite vertex replaces both, and
// with a count of 0 they come back unchanged, with min above max.
constexpr Vector3f kNoLocalMin{kInfinity, kInfinity, kInfinity};
constexpr Vector3f kNoLocalMax{-kInfinity, -kInfinity, -kInfinity};
// The minimum and maximum of the vertex positions, as Min and Max fold them
// (a NaN coordinate never replaces the running value).
void LocalBounds(const UIVertex* vertices, int count, Vector3f& min, Vector3f& max)
{
#if defined(__SSE2__)
    // minps(p, low) is p < low ? p : low, and maxps(p, high) p > high ?
    // p : high, lane by lane: Min(low, p) and Max(high, p). Each load takes
    // the position and the normal's x, inside the 60-byte vertex.
    static_assert(sizeof(UIVertex) >= sizeof(Vector3f) + sizeof(float));
    __m128 low = _mm_set1_ps(kNoLocalMin.x), high = _mm_set1_ps(kNoLocalMax.x);
    for (int i = 0; i < count; ++i)
    {
        const __m128 p = _mm_loadu_ps(&vertices[i].position.x);
        // Operand order matters: both instructions return the second operand when the comparison
        // involves a NaN, so the running value has to come second to survive.
        low = _mm_min_ps(p, low);
        high = _mm_max_ps(p, high);
    }
    alignas(16) float lowLanes[4], highLanes[4];
    _mm_store_ps(lowLanes, low);
    _mm_store_ps(highLanes, high);
    // The fourth lane gathered the normals' x values and is dropped.
    min = Vector3f(lowLanes[0], lowLanes[1], lowLanes[2]);
    max = Vector3f(highLanes[0], highLanes[1], highLanes[2]);
#else
    Vector3f low = kNoLocalMin, high = kNoLocalMax;
    for (int i = 0; i < count; ++i)
    {
        low = Min(low, vertices[i].position);
        high = Max(high, vertices[i].position);
    }
    min = low;
    max = high;
#endif
}
}  // namespace

CanvasRenderer::CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // Clear sets the pointer to null, so after CleanupBeforeDestroy there is normally nothing left
    // to free.
    if (m_Vertices != nullptr)
        TAVIX_FREE(GetMemoryLabel(), m_Vertices);
}

void CanvasRenderer::InitializeClass()
{
    // The registered parameter type has to agree with the GetData<int>() in the handler.
    RegisterMessageHandler(ClassID(CanvasRenderer), kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(CanvasRenderer), kOnCanvasGroupChanged,
                           &OnCanvasGroupChangedMessage, 0);
}

template <class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(CanvasRenderer);

Canvas* CanvasRenderer::GetCanvas() const
{
    // A canvas empties every slot in its list before it goes away: while the
    // own slot lies in the list of the canvas held, that canvas is alive and
    // needs no lookup by ID.
    if (m_Slot.list != nullptr && m_Slot.list->owner != nullptr &&
        m_Slot.list->owner->GetInstanceID() == m_Canvas.GetInstanceID())
        return m_Slot.list->owner;
    return m_Canvas.Deref();
}

void CanvasRenderer::MarkDirty(uint16_t bits)
{
    // Bits accumulate until SyncToCanvas clears them, and they are kept even when there is no
    // manager to list the renderer.
    m_DirtyFlags = static_cast<uint16_t>(m_DirtyFlags | bits);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkRendererDirty(GetCanvas(), *this);
}

void CanvasRenderer::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    MarkDirty(kCanvasDirtyColor);
}

void CanvasRenderer::SetIsMask(bool isMask)
{
    if (isMask == m_IsMask)
        return;
    m_IsMask = isMask;
    if (isMask)
        CreateStencilMaterials();
    else
        DestroyStencilMaterials();
    // The material bit alone does not refresh the element's kind. Collecting again attaches the
    // slot anew, which marks every part dirty, the kind included. Without a slot, the request goes
    // to the canvas itself.
    if (m_Slot.list != nullptr)
        m_Slot.list->recollect = true;
    else if (Canvas* canvas = GetCanvas())
        canvas->MarkForRecollect();
    MarkDirty(kCanvasDirtyMaterial);
}

void CanvasRenderer::SetMaterial(int material, int texture)
{
    const bool materialChanged = material != m_Material;
    const bool changed = materialChanged || texture != m_Texture;
    m_Material = material;
    m_Texture = texture;
    // The stencil copies are made from the material, so a new texture alone leaves them valid. The
    // old copies must go first, because creating new ones overwrites the only IDs by which they
    // are found.
    if (materialChanged)
    {
        DestroyStencilMaterials();
        if (m_IsMask)
            CreateStencilMaterials();
    }
    if (changed)
        MarkDirty(kCanvasDirtyMaterial);
}

void CanvasRenderer::SetVertices(const UIVertex* vertices, int count)
{
    if (vertices == nullptr || count <= 0)
        count = 0;
    // An equal count reuses the buffer. A different count frees it before the copy below, so the
    // vertices passed in must not point into the renderer's own buffer.
    if (count != m_VertexCount)
    {
        if (m_Vertices != nullptr)
            TAVIX_FREE(GetMemoryLabel(), m_Vertices);
        m_Vertices =
            count > 0
                ? static_cast<UIVertex*>(TAVIX_MALLOC(GetMemoryLabel(), sizeof(UIVertex) * count))
                : nullptr;
        m_VertexCount = count;
    }
    if (count > 0)
        std::memcpy(m_Vertices, vertices, sizeof(UIVertex) * count);
    // The bounds and the rectangle follow from the vertices, so all three are refreshed together.
    // The vertex bit is needed even for an equal count, as it belongs to every change of the data.
    MarkDirty(kCanvasDirtyVertices | kCanvasDirtyLocalBounds | kCanvasDirtyRect);
}

void CanvasRenderer::Clear()
{
    if (m_Vertices != nullptr)
        TAVIX_FREE(GetMemoryLabel(), m_Vertices);
    m_Vertices = nullptr;
    m_VertexCount = 0;
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_Material != 0)
    {
        m_Material = 0;
        DestroyStencilMaterials();
    }
    m_Texture = 0;
    // The extra bit lets the next sync run on an inactive game object too; otherwise its element
    // would go on referring to the vertex buffer freed above.
    MarkDirty(kCanvasDirtyRect | kCanvasDirtyLocalBounds | kCanvasDirtyMaterial |
              kCanvasDirtyVertices | kCanvasDirtyColor | kCanvasDirtyEvenInactive);
}

void CanvasRenderer::CreateStencilMaterials()
{
    Material* source = PPtr<Material>(m_Material).Deref();
    // Callers arrive here with both IDs at 0, so without a source material a mask element gets
    // material 0.
    if (source == nullptr)
        return;
    static const int kStencil = FastPropertyName::NameToIndex("_Stencil");
    static const int kStencilOp = FastPropertyName::NameToIndex("_StencilOp");
    static const int kReadMask = FastPropertyName::NameToIndex("_StencilReadMask");
    static const int kWriteMask = FastPropertyName::NameToIndex("_StencilWriteMask");
    static const int kColorMask = FastPropertyName::NameToIndex("_ColorMask");

    const bool hasStencil = source->HasProperty(kStencil);
    const float stencil = hasStencil ? source->GetFloat(kStencil) : 0.0f;
    // The masks below build on s + 1 and s | (s + 1). For a value made of low bits, such as 3, s +
    // 1 = 4 is the next free bit and 3 | 4 = 7 adds it to those already set. The first copy then
    // reads with 3, writes with 4 and has 7 as its stencil value; for 0 the three numbers are 0, 1
    // and 1.
    const int s = static_cast<int>(stencil);
    const bool hasReadMask = hasStencil && source->HasProperty(kReadMask);
    const bool hasWriteMask = hasStencil && source->HasProperty(kWriteMask);

    Material* mask = Material::CreateMaterialCopy(*source, kHideFlagHideAndDontSave);
    if (source->HasProperty(kStencilOp))
        mask->SetFloat(kStencilOp, 2.0f);
    if (hasReadMask)
        mask->SetFloat(kReadMask, stencil);
    if (hasWriteMask)
        mask->SetFloat(kWriteMask, static_cast<float>(s + 1));
    if (hasStencil)
        mask->SetFloat(kStencil, static_cast<float>(s | (s + 1)));

    Material* end = Material::CreateMaterialCopy(*source, kHideFlagHideAndDontSave);
    end->SetFloat(kStencilOp, 1.0f);
    end->SetFloat(kColorMask, 0.0f);
    // Unlike the first copy, this one also reads the added bit: 7 instead of 3 when the source
    // value is 3.
    if (hasReadMask)
        end->SetFloat(kReadMask, static_cast<float>(s | (s + 1)));
    if (hasWriteMask)
        end->SetFloat(kWriteMask, static_cast<float>(s + 1));
    if (hasStencil)
        end->SetFloat(kStencil, static_cast<float>(s | (s + 1)));

    // Only the IDs are kept. The copies belong to this renderer until DestroyStencilMaterials
    // removes them.
    m_MaskMaterial = mask->GetInstanceID();
    m_MaskEndMaterial = end->GetInstanceID();
}

void CanvasRenderer::DestroyStencilMaterials()
{
    for (int* id : {&m_MaskMaterial, &m_MaskEndMaterial})
    {
        // A copy that is already gone is skipped, and the ID is reset either way, so calling this
        // twice does no harm.
        if (Object* copy = Object::IDToPointer(*id))
            DestroyObjectImmediate(copy);
        *id = 0;
    }
}

int CanvasRenderer::GetAbsoluteDepth() const
{
    // Only the own slot counts; an occupied mask-end slot does not give the renderer a depth.
    return m_Slot.IsEmpty() ? -1 : m_Slot.absoluteDepth;
}

void CanvasRenderer::SyncElement(CanvasElement& element, int kind, uint16_t bits)
{
    // In the order of the dirty bits' table.
    if ((bits & kCanvasDirtyOwnerIndex) != 0)
        element.ownerIndex = m_Slot.elementIndex;
    if ((bits & kCanvasDirtyMatrix) != 0)
        if (Canvas* canvas = GetCanvas())
        {
            // The element's matrix is the canvas's root matrix times the local-to-world matrix, so
            // local vertices go through world space first. Without a canvas the previous matrix
            // stays.
            element.matrix = canvas->GetRootMatrix();
            element.matrix *= GetGameObject().GetTransform()->GetLocalToWorldMatrix();
        }
    if ((bits & kCanvasDirtyVertices) != 0)
    {
        // The element takes the renderer's buffer pointer, not a copy of the vertices, so it has
        // to be refreshed whenever the buffer is replaced.
        element.vertices = m_Vertices;
        element.vertexCount = m_VertexCount;
    }
    if ((bits & kCanvasDirtyLocalBounds) != 0)
        LocalBounds(m_Vertices, m_VertexCount, element.localMin, element.localMax);
    if ((bits & kCanvasDirtyRect) != 0)
        element.rect = m_VertexCount == 0 ? Rectf(0.0f, 0.0f, 0.0f, 0.0f) : RootRectOf(element);
    // The slot decides first: the mask-end slot gives a mask end whatever the mask flag says, and
    // only the own slot looks at the flag.
    if ((bits & kCanvasDirtyKind) != 0)
        element.kind = kind == kCanvasMaskEndSlot
                           ? kCanvasElementMaskEnd
                           : (m_IsMask ? kCanvasElementMask : kCanvasElementGeometry);
    if ((bits & kCanvasDirtyColor) != 0)
        element.color = m_Color;
    if ((bits & kCanvasDirtyInheritedAlpha) != 0)
    {
        Canvas* canvas = GetCanvas();
        // The walk starts at the renderer's own object, so a group there counts, and stops before
        // the canvas's object. With a start factor of 1, a group that ignores its parents changes
        // only how far the walk goes.
        element.inheritedAlpha = CombinedCanvasGroupAlpha(
            *GetGameObject().GetTransform(),
            canvas != nullptr ? canvas->GetGameObject().GetTransform() : nullptr, 1.0f);
    }
    if ((bits & kCanvasDirtyMaterial) != 0)
    {
        // Reads the kind stored in the element, which is why the kind is refreshed earlier in this
        // method.
        element.material = element.kind == kCanvasElementMask      ? m_MaskMaterial
                           : element.kind == kCanvasElementMaskEnd ? m_MaskEndMaterial
                                                                   : m_Material;
        element.texture = m_Texture;
    }
}

void CanvasRenderer::SyncToCanvas()
{
    // Returning here or below keeps the bits, so the pending changes wait for a slot or for the
    // game object to become active.
    if (m_DirtyFlags == 0 || (m_Slot.IsEmpty() && m_MaskEndSlot.IsEmpty()))
        return;
    if ((m_DirtyFlags & kCanvasDirtyEvenInactive) == 0 && !GetGameObject().IsActive())
        return;
    auto sync = [this](CanvasElementSlot& slot, int kind)
    {
        CanvasElementList* list = slot.list;
        // A slot can be in a list while its index does not point at an element; such a slot is
        // skipped.
        if (list == nullptr || slot.elementIndex < 0 ||
            slot.elementIndex >= static_cast<int>(list->elements.size()))
            return;
        SyncElement(list->elements[slot.elementIndex], kind, m_DirtyFlags);
        list->rebatch = true;
    };
    sync(m_Slot, kCanvasOwnSlot);
    sync(m_MaskEndSlot, kCanvasMaskEndSlot);
    // Cleared only after both slots, since the two elements are written from the same set of bits.
    m_DirtyFlags = 0;
}

void CanvasRenderer::FindCanvas()
{
    GameObject* gameObject = GetGameObjectPtr();
    m_Canvas = gameObject != nullptr
                   ? static_cast<Canvas*>(gameObject->FindComponentExactInParents(ClassID(Canvas)))
                   : nullptr;
}

Canvas* CanvasRenderer::AttachToCanvas(Canvas& collecting, int slotKind)
{
    FindCanvas();
    Canvas* own = GetCanvas();
    // The lookup was just renewed, so a renderer that belongs to another canvas leaves its slots
    // untouched and only reports that canvas to the caller.
    if (own != &collecting)
        return own;
    CanvasElementSlot& slot = slotKind == kCanvasMaskEndSlot ? m_MaskEndSlot : m_Slot;
    // A slot still held in another list leaves it first, so that list never
    // resets a slot it no longer owns.
    ReleaseCanvasElementSlot(slot);
    CanvasElementList& list = collecting.GetElementList();
    list.Attach(slot);
    list.rebatch = true;
    // The new element has none of this renderer's data yet. This set leaves out the even-inactive
    // bit, so attaching alone does not sync an inactive object.
    MarkDirty(kCanvasDirtyAll);
    return own;
}

void CanvasRenderer::HandleTransformChange(int mask)
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if ((mask & kParentChanged) != 0)
    {
        // The manager lists the renderer under the canvas held so far, so the entry is removed by
        // that canvas before the lookup below can change it.
        if (manager != nullptr)
            manager->UnmarkRendererDirty(m_DirtyEntry.canvas, *this);
        FindCanvas();
        if (Canvas* canvas = GetCanvas())
        {
            // When the canvas differs, both sides must collect again: the old list to drop this
            // renderer, the new chain to pick it up.
            if (m_Slot.list != nullptr && m_Slot.list != &canvas->GetElementList())
                m_Slot.list->recollect = true;
            MarkCanvasChainForRecollect(*canvas);
        }
        else if (m_Slot.list != nullptr)
            m_Slot.list->recollect = true;
    }
    if ((mask & kSiblingOrderChanged) != 0 && m_Slot.list != nullptr)
        m_Slot.list->recollect = true;
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0)
    {
        Canvas* canvas = GetCanvas();
        // Pixel snapping depends on where the element lies, so a move can change the snapped
        // geometry although the rectangle's size is the same. World-space canvases are left out,
        // as snapping does nothing there.
        if (canvas != nullptr && canvas->GetRenderMode() != kCanvasWorldSpace &&
            canvas->GetPixelPerfect())
        {
            MessageData data;
            SendMessage(kOnRectTransformDimensionsChange, data);
        }
    }
    // A list waiting to be collected again needs no bits now, because attaching will mark
    // everything dirty.
    if (m_Slot.list == nullptr || !m_Slot.list->recollect)
        MarkDirty(kCanvasDirtyOwnerIndex | kCanvasDirtyInheritedAlpha | kCanvasDirtyKind |
                  kCanvasDirtyMatrix | kCanvasDirtyRect);
}

void CanvasRenderer::HandleCanvasGroupChange()
{
    // The alpha is worked out at the next sync, so several group changes before it cost a single
    // walk.
    MarkDirty(kCanvasDirtyInheritedAlpha);
}

void CanvasRenderer::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    GameObject* gameObject = GetGameObjectPtr();
    // An occupied slot means that a canvas already has this renderer. A load mode with bit 1 set,
    // or an inactive object, requests no collection either.
    if (gameObject == nullptr || !gameObject->IsActive() || !m_Slot.IsEmpty() ||
        (static_cast<int>(awakeMode) & 1) != 0)
        return;
    FindCanvas();
    if (Canvas* canvas = GetCanvas())
        MarkCanvasChainForRecollect(*canvas);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Collecting again attaches the slot afresh and so rewrites the whole element.
    if (m_Slot.list != nullptr)
        m_Slot.list->recollect = true;
}

void CanvasRenderer::CleanupBeforeDestroy()
{
    // The order matters: slots are released first so that no list still refers to them, and Clear
    // marks the renderer dirty, which can list it with the manager again, so the entry is removed
    // only afterwards.
    ReleaseCanvasElementSlot(m_Slot);
    ReleaseCanvasElementSlot(m_MaskEndSlot);
    Clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UnmarkRendererDirty(m_DirtyEntry.canvas, *this);
    Super::CleanupBeforeDestroy();
}
