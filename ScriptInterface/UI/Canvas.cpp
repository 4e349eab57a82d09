/*
 * Links canvases into a tree, fits root canvases to their screen or camera, and turns the
 * renderers below a canvas into batches. A canvas without a parent, or one that overrides sorting,
 * belongs in the manager's list; the others belong in their parent's child list, and hierarchy
 * messages move them between the two. UpdateBatches drives the drawing work: it recollects
 * elements if asked, syncs the renderers the manager holds as dirty, then rebuilds the batches if
 * needed. Render mode, camera and scale factor come from the root, so parent links must be right
 * before they are read.
 */
#include "ScriptInterface/UI/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "ScriptInterface/UI/CanvasGroup.h"
#include "ScriptInterface/UI/CanvasRenderer.h"

TAVIX_IMPLEMENT_CLASS(Canvas);

namespace
{
CanvasManager* s_CanvasManager = nullptr;

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->HandleTransformChange(data.GetData<int>());
}

void OnCanvasHierarchyChangedMessage(Object* receiver, int, MessageData&)
{
    auto* canvas = static_cast<Canvas*>(receiver);
    // A canvas that is not added holds no place in either list, so it has none to change.
    if (canvas->IsAddedToManager())
        canvas->UpdateParentCanvas();
}

Transform& TransformOf(const Canvas& canvas)
{
    return *canvas.GetGameObject().GetTransform();
}

void BroadcastFrom(Canvas& canvas, const MessageIdentifier& message)
{
    MessageData data;
    TransformOf(canvas).BroadcastMessage(message, data);
}

// A transform left without a game object by a damaged scene (its game object
// was given a new one) is still a child: warned about once.
void WarnOfTransformWithoutGameObject(const Transform& transform)
{
    static std::set<int> s_Warned;
    if (s_Warned.insert(transform.GetInstanceID()).second)
        WarningStringObject("A transform without a game object is skipped by the canvas; its "
                            "children are not",
                            transform.GetInstanceID());
}

// Every canvas renderer at and below the transform, depth first in child order.
void GatherRenderers(const Transform& transform, dynamic_array<CanvasRenderer*>& renderers)
{
    // Nested canvases do not stop the walk: their renderers are gathered too, and CollectElements
    // tells by each renderer's own canvas which ones belong elsewhere.
    if (const GameObject* gameObject = transform.GetGameObjectPtr())
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component& component = gameObject->GetComponentAtIndex(i);
            if (component.GetClassID() == ClassID(CanvasRenderer))
                renderers.push_back(static_cast<CanvasRenderer*>(&component));
        }
    }
    else
        WarnOfTransformWithoutGameObject(transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        GatherRenderers(transform.GetChild(i), renderers);
}

bool IsStrictAncestor(const Transform& ancestor, const Transform& transform)
{
    // Starts at the parent, so a transform is not its own ancestor. CollectElements relies on this
    // to close a mask when the next renderer sits on a sibling.
    for (const Transform* t = transform.GetParent(); t != nullptr; t = t->GetParent())
        if (t == &ancestor)
            return true;
    return false;
}

// An insertion sort that never leaves the range, whatever the rule (the
// canvas rules call canvases of different modes equivalent, which is no
// strict order); stable.
template <class Less>
void InsertionSort(dynamic_array<Canvas*>& canvases, Less less)
{
    for (size_t i = 1; i < canvases.size(); ++i)
    {
        Canvas* value = canvases[i];
        size_t j = i;
        // The value stops at the first neighbour it is not less than. Equal canvases therefore
        // keep their order, and a canvas does not move past one the rule calls equivalent.
        while (j > 0 && less(*value, *canvases[j - 1]))
        {
            canvases[j] = canvases[j - 1];
            --j;
        }
        canvases[j] = value;
    }
}

bool Contains(const dynamic_array<Canvas*>& canvases, const Canvas& canvas)
{
    return std::find(canvases.begin(), canvases.end(), &canvas) != canvases.end();
}

void Erase(dynamic_array<Canvas*>& canvases, const Canvas& canvas)
{
    auto it = std::find(canvases.begin(), canvases.end(), &canvas);
    if (it != canvases.end())
        canvases.erase(it);
}
}  // namespace

CanvasManager* GetCanvasManagerPtr()
{
    return s_CanvasManager;
}

Canvas::Canvas(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    // Identity stands in until RefreshRootMatrix first reads the root's transform.
    m_OverlayMatrix.SetIdentity();
    m_RootMatrix.SetIdentity();
    m_Elements.owner = this;
}

void Canvas::InitializeClass()
{
    // The manager exists before the message handlers and frame hooks that lead to it are
    // installed.
    if (s_CanvasManager == nullptr)
        s_CanvasManager = TAVIX_NEW(CanvasManager, kMemRenderer)();
    RegisterMessageHandler(ClassID(Canvas), kOnTransformChanged, &OnTransformChangedMessage,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(Canvas), kOnCanvasHierarchyChanged,
                           &OnCanvasHierarchyChangedMessage, 0);
    InstallCanvasFrameHooks();
}

void Canvas::CleanupClass()
{
    // The hooks go before the manager does, and the pointer is cleared afterwards because callers
    // of GetCanvasManagerPtr test it for null.
    RemoveCanvasFrameHooks();
    TAVIX_DELETE(s_CanvasManager, kMemRenderer);
    s_CanvasManager = nullptr;
}

template <class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The order of these calls is the order of the stored data. The flags are followed by Align so
    // that the sorting fields start on an aligned position; a field added among them shifts what
    // comes after.
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", kFieldScript);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kFieldHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kFieldHidden);
}
TAVIX_IMPLEMENT_TRANSFER(Canvas);

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

const Canvas& Canvas::GetRootCanvas() const
{
    // Sorting overrides do not end this climb: a canvas that overrides sorting still takes its
    // mode, camera and scale from the topmost canvas.
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

Canvas& Canvas::GetRootCanvas()
{
    return const_cast<Canvas&>(static_cast<const Canvas&>(*this).GetRootCanvas());
}

int Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    // A camera canvas whose camera is missing counts as an overlay. Code that sees the camera mode
    // here may therefore dereference the root's camera without testing it again.
    if (root.m_RenderMode == kCanvasScreenSpaceCamera && root.m_Camera.Deref() == nullptr)
        return kCanvasScreenSpaceOverlay;
    return root.m_RenderMode;
}

bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    // The nearest canvas that overrides the setting decides, starting with this one; without an
    // override the root's value holds.
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

void Canvas::RefreshRootMatrix()
{
    // The matrix takes world space to the root canvas's space, so it has to be refreshed whenever
    // the root or its transform changes. Without a game object there is no transform to read and
    // the old matrix stays.
    if (GetGameObjectPtr() != nullptr)
        m_RootMatrix = TransformOf(GetRootCanvas()).GetWorldToLocalMatrix();
}

void Canvas::MarkBoundsDirty()
{
    // The bounds of a parent enclose those of its children, so a change here makes the cached box
    // of each canvas up to the root stale as well.
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

void Canvas::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    m_Elements.rebatch = true;
    m_Elements.recollect = true;
    if (GetEnabled() && awakeMode == kDefaultAwakeFromLoad && GetGameObjectPtr() != nullptr)
    {
        // The rectangle is set before the broadcast so that receivers already read the new size.
        UpdateCanvasRectTransform(true);
        BroadcastFrom(*this, kOnRectTransformDimensionsChange);
    }
    if ((static_cast<int>(awakeMode) & (1 | 4 | 8)) != 0)
    {
        // The stored layer id is resolved to a value that can be compared, and SortChildCanvases
        // orders by that value. Without a tag manager the earlier cached value stays.
        if (auto* tags = static_cast<TagManager*>(GetManagerPtrFromContext(kTagManagerSlot)))
            m_CachedSortingLayerValue = static_cast<int16_t>(
                tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(m_SortingLayerID)));
    }
}

Camera* Canvas::GetRootCamera() const
{
    return GetRootCanvas().m_Camera.Deref();
}

void Canvas::SetScaleFactor(float scaleFactor)
{
    Canvas& root = GetRootCanvas();
    // std::max returns its first argument when the comparison fails, so a NaN passes through it
    // and has to be caught by the test below. Zero and negative factors become 0.0001, which keeps
    // the later division by the factor defined.
    scaleFactor = std::max(scaleFactor, 0.0001f);
    if (std::isnan(scaleFactor) || scaleFactor == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = scaleFactor;
    root.UpdateCanvasRectTransform(true);
    BroadcastFrom(root, kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float pixelsPerUnit)
{
    Canvas& root = GetRootCanvas();
    pixelsPerUnit = std::max(pixelsPerUnit, 0.0001f);
    if (pixelsPerUnit == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = pixelsPerUnit;
    // Unlike the scale factor, this value does not enter the canvas rectangle, so the receivers
    // are told but no layout is redone.
    BroadcastFrom(root, kOnRectTransformDimensionsChange);
}

void Canvas::UpdateCanvasRectTransform(bool withPlacement)
{
    const int mode = GetRenderMode();
    auto* rectTransform = static_cast<RectTransform*>(
        GetGameObject().QueryComponentExactClass(ClassID(RectTransform)));
    // Only a root canvas in a screen mode is fitted; nested canvases and the remaining modes keep
    // the rectangle they have.
    if (m_ParentCanvas == nullptr &&
        (mode == kCanvasScreenSpaceOverlay || mode == kCanvasScreenSpaceCamera) &&
        rectTransform != nullptr)
    {
        // Both anchors at the lower left corner make the size delta the full size, and the centred
        // pivot lets the position below name the middle of the screen.
        rectTransform->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rectTransform->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rectTransform->SetPivot(Vector2f(0.5f, 0.5f));
        float width = 0.0f, height = 0.0f, scale = m_ScaleFactor;
        if (mode == kCanvasScreenSpaceOverlay)
        {
            if (ScreenManager* screen = GetScreenManagerPtr())
            {
                width = static_cast<float>(screen->GetWidth());
                height = static_cast<float>(screen->GetHeight());
            }
        }
        else
        {
            // The camera is present here: this canvas is the root, and GetRenderMode reports the
            // camera mode only when the root's camera resolves.
            const Camera& camera = *m_Camera;
            const Rectf target = camera.GetTargetRect(true);
            width = target.width;
            height = target.height;
            // World units per pixel at the canvas plane. An orthographic size of 5 on a target
            // 1000 pixels high gives 10 / 1000 = 0.01. A height of zero or NaN keeps 1, avoiding
            // the division.
            float d = 1.0f;
            if (height != 0.0f && !std::isnan(height))
            {
                const float view = camera.GetOrthographic()
                                       ? 2.0f * camera.GetOrthographicSize()
                                       : 2.0f * m_PlaneDistance *
                                             std::tan(camera.GetFieldOfView() * 0.5f *
                                                      std::numbers::pi_v<float> / 180.0f);
                d = view / height;
            }
            scale = d * m_ScaleFactor;
        }
        // Size times scale fills the view again. With the 0.01 above and a scale factor of 2, the
        // height is 500 units and the scale 0.02, which makes 10 world units, the camera's full
        // view.
        const Vector2f size(width / m_ScaleFactor, height / m_ScaleFactor);
        if (rectTransform->GetSizeDelta() != size)
            rectTransform->SetSizeDelta(size);
        int mask = 0;
        const Vector3f scale3(scale, scale, scale);
        // Each value is written only if it differs, so a repeated call with an unchanged screen
        // sends no transform message. The scale and rotation changes share the one message sent
        // below.
        if (rectTransform->GetLocalScale() != scale3)
        {
            rectTransform->SetLocalScaleDeferred(scale3);
            mask |= kScaleChanged;
        }
        if (mode == kCanvasScreenSpaceOverlay)
        {
            // A 1920 by 1080 screen puts the pivot at 960, 540; the position is in pixels and is
            // not divided by the scale factor.
            const Vector2f center(width * 0.5f, height * 0.5f);
            if (rectTransform->GetAnchoredPosition() != center)
                rectTransform->SetAnchoredPosition(center);
            if (rectTransform->GetLocalRotation() != Quaternionf::Identity())
            {
                rectTransform->SetLocalRotationDeferred(Quaternionf::Identity());
                mask |= kRotationChanged;
            }
        }
        if (mask != 0)
            rectTransform->SendTransformChanged(static_cast<TransformChangeMask>(mask));
        if (mode == kCanvasScreenSpaceCamera && withPlacement)
            PlaceInFrontOfCamera();
    }
    for (Canvas* child : m_ChildCanvases)
        child->UpdateCanvasRectTransform(true);
}

void Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kCanvasScreenSpaceCamera)
        return;
    Transform& own = TransformOf(*this);
    Camera& camera = *m_Camera;
    Transform& cameraTransform = *camera.GetGameObject().GetTransform();
    // A camera below the canvas would be carried along by each move and the canvas would chase it,
    // so such a canvas is left where it is.
    if (cameraTransform.IsChildOf(own))
        return;
    Vector3f p;
    Quaternionf q;
    cameraTransform.GetPositionAndRotation(p, q);
    // This is the camera's rotation applied to the unit z axis. An unrotated camera at (0, 0, -10)
    // with a plane distance of 100 puts the canvas at (0, 0, 90).
    const Vector3f forward(2.0f * (q.x * q.z + q.y * q.w), 2.0f * (q.y * q.z - q.x * q.w),
                           1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const Vector3f target = p + forward * m_PlaneDistance;
    int mask = 0;
    if (own.GetPosition() != target)
    {
        own.SetPositionWithoutNotification(target);
        mask |= kPositionChanged;
    }
    if (own.GetRotation() != q)
    {
        own.SetRotationWithoutNotification(q);
        mask |= kRotationChanged;
    }
    if (mask != 0)
        own.SendTransformChanged(static_cast<TransformChangeMask>(mask));
}

AABB Canvas::GetBounds()
{
    if (m_BoundsDirty)
    {
        MinMaxAABB box;
        box.Init();
        for (const auto& [number, set] : m_BatchSets)
            if (set.mesh != nullptr && !set.materials.empty())
                box.Encapsulate(set.mesh->GetBounds());
        // A child with neither batches nor children would answer with a zero box and pull the
        // origin into this one, so it is passed over.
        for (Canvas* child : m_ChildCanvases)
            if (!child->m_BatchSets.empty() || !child->m_ChildCanvases.empty())
                box.Encapsulate(child->GetBounds());
        // If nothing was enclosed the box is still inverted, with its minimum above its maximum,
        // and the bounds become zero.
        if (box.m_Min.x <= box.m_Max.x)
        {
            m_BoundsMin = box.m_Min;
            m_BoundsMax = box.m_Max;
        }
        else
            m_BoundsMin = m_BoundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        m_BoundsDirty = false;
    }
    // Stored as corners, returned as centre and half size: corners (0, 0, 0) and (4, 2, 0) give
    // centre (2, 1, 0) and half size (2, 1, 0).
    return AABB((m_BoundsMin + m_BoundsMax) * 0.5f, (m_BoundsMax - m_BoundsMin) * 0.5f);
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, 0.001f);
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        // The override flag may have changed without the canvas changing place. Whether the parent
        // still lists it shows the old state, and the canvas moves to the list that fits the new
        // one.
        if (m_OverrideSorting && Contains(m_ParentCanvas->m_ChildCanvases, *this))
        {
            Erase(m_ParentCanvas->m_ChildCanvases, *this);
            manager->AddCanvas(*this);
        }
        else if (!m_OverrideSorting && !Contains(m_ParentCanvas->m_ChildCanvases, *this))
        {
            m_ParentCanvas->m_ChildCanvases.push_back(this);
            manager->RemoveCanvas(*this);
        }
    }
    // A changed sorting order shows only once the manager's list is sorted again. The game object
    // is tested first because GetRenderMode's answer matters only for a canvas that is attached.
    if (manager != nullptr && GetGameObjectPtr() != nullptr &&
        GetRenderMode() == kCanvasScreenSpaceOverlay)
        manager->SortCanvases();
    if (GameObject* gameObject = GetGameObjectPtr();
        gameObject != nullptr &&
        gameObject->QueryComponentExactClass(ClassID(RectTransform)) == nullptr)
        AddComponentWithoutChecks(*gameObject, ClassID(RectTransform), nullptr);
}

void Canvas::CleanupBeforeDestroy()
{
    // Nothing may keep pointing at the canvas once it is gone.
    m_Elements.ReleaseAll();
    ClearBatchSets(m_BatchSets);
    // This also drops the canvas's dirty list, so no renderer in that list keeps an entry naming
    // the destroyed canvas.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveCanvas(*this);
    if (m_ParentCanvas != nullptr)
        Erase(m_ParentCanvas->m_ChildCanvases, *this);
    for (Canvas* child : m_ChildCanvases)
        child->m_ParentCanvas = nullptr;
    m_ChildCanvases.clear();
    m_ParentCanvas = nullptr;
    Super::CleanupBeforeDestroy();
}

void Canvas::LeavePlace()
{
    // The test mirrors JoinPlace and reads the current parent and override flag, so this has to
    // run before either is changed; otherwise the canvas is looked for in the wrong list.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(*this);
    }
    else
        Erase(m_ParentCanvas->m_ChildCanvases, *this);
}

void Canvas::JoinPlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddCanvas(*this);
    }
    else
    {
        // The check keeps a canvas from being listed twice under its parent. The manager's
        // AddCanvas makes the same check for the other branch.
        if (!Contains(m_ParentCanvas->m_ChildCanvases, *this))
            m_ParentCanvas->m_ChildCanvases.push_back(this);
        m_ParentCanvas->MarkForRecollect();
    }
}

void Canvas::AddToManager()
{
    // The canvas enters the manager's list first because UpdateParentCanvas returns early for one
    // that finds no parent. One that does find a parent is moved across by LeavePlace and
    // JoinPlace.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(*this);
    BroadcastFrom(*this, kOnCanvasHierarchyChanged);
    RefreshRootMatrix();
    MarkForRebatch();
    MarkForRecollect();
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->MarkForRebatch();
        m_ParentCanvas->MarkForRecollect();
    }
}

void Canvas::RemoveFromManager()
{
    // Leaves its list while the parent link is still set; the link is cleared only after the
    // broadcast.
    LeavePlace();
    BroadcastFrom(*this, kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    ClearBatchSets(m_BatchSets);
    m_Elements.ReleaseAll();
}

void Canvas::UpdateParentCanvas()
{
    Canvas* newParent = nullptr;
    // The nearest ancestor canvas that is itself added wins; canvases that are not added are
    // looked past.
    for (Transform* t = TransformOf(*this).GetParent(); t != nullptr && newParent == nullptr;
         t = t->GetParent())
    {
        auto* canvas =
            static_cast<Canvas*>(t->GetGameObject().QueryComponentExactClass(ClassID(Canvas)));
        if (canvas != nullptr && canvas->IsAddedToManager())
            newParent = canvas;
    }
    if (newParent == m_ParentCanvas)
        return;
    // Both chains are marked, the old one while the link still leads there, since one loses this
    // canvas's bounds and the other gains them.
    MarkBoundsDirty();
    if (newParent != nullptr)
        newParent->MarkBoundsDirty();
    LeavePlace();
    m_ParentCanvas = newParent;
    JoinPlace();
    // Comes last because it climbs the new parent link to find the root.
    RefreshRootMatrix();
}

void Canvas::HandleTransformChange(int mask)
{
    if (!IsAddedToManager())
        return;
    // The parent is settled before the sibling and matrix steps below, which both use it. A new
    // sibling order changes the depth-first order of renderers, so the parent has to collect
    // again.
    if ((mask & kParentChanged) != 0)
        UpdateParentCanvas();
    if ((mask & kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkForRecollect();
    RefreshRootMatrix();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkForRebatch();
}

void Canvas::CollectElements()
{
    if (!m_Elements.recollect)
        return;
    dynamic_array<CanvasRenderer*> renderers(kMemTempAlloc);
    GatherRenderers(TransformOf(*this), renderers);

    // Old slots and placeholder marks are cleared together, since the indices handed out below
    // start again from nothing.
    m_Elements.ReleaseAll();
    for (Canvas* child : m_ChildCanvases)
        child->m_PlaceholderIndex = -1.0f;

    dynamic_array<CanvasRenderer*> masks(kMemTempAlloc);
    int placeholders = 0;
    for (CanvasRenderer* renderer : renderers)
    {
        const Transform& transform = *renderer->GetGameObject().GetTransform();
        // The stack holds the masks still open around the current renderer. For a mask A with a
        // child B and a following sibling C, the elements are A, B, the end of A, then C.
        while (!masks.empty() &&
               !IsStrictAncestor(*masks.back()->GetGameObject().GetTransform(), transform))
        {
            masks.back()->AttachToCanvas(*this, kCanvasMaskEndSlot);
            masks.pop_back();
        }
        if (renderer->IsMask())
            masks.push_back(renderer);
        Canvas* own = renderer->AttachToCanvas(*this, kCanvasOwnSlot);
        if (own == nullptr || own == this)
            continue;
        // Climbs from the renderer's canvas to the one directly below this canvas, so a canvas
        // nested several levels down is represented by that direct child.
        Canvas* child = own;
        while (child != nullptr && child->m_ParentCanvas != this)
            child = child->m_ParentCanvas;
        // Only canvases drawn in their parent's place stand in its list.
        if (child == nullptr || child->m_OverrideSorting || child->m_PlaceholderIndex != -1.0f)
            continue;
        // The child canvas gets one element without a slot, at the point where its first renderer
        // was met. The mark set below makes its later renderers skip this step.
        const int index = m_Elements.AppendUnslotted();
        CanvasElement& element = m_Elements.elements[index];
        // The child's rectangle is in its own space; the product takes it through world space into
        // the root canvas's space.
        element.matrix = m_RootMatrix;
        element.matrix *= TransformOf(*child).GetLocalToWorldMatrix();
        Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
        if (auto* rectTransform = static_cast<RectTransform*>(
                child->GetGameObject().QueryComponentExactClass(ClassID(RectTransform))))
            rect = rectTransform->GetRect();
        element.localMin = Vector3f(rect.x, rect.y, 0.0f);
        element.localMax = Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f);
        element.rect = RootRectOf(element);
        element.isNestedCanvas = true;
        child->m_PlaceholderIndex = static_cast<float>(placeholders++);
    }
    // Masks whose children ran to the end of the list are still open and are closed here,
    // innermost first.
    while (!masks.empty())
    {
        masks.back()->AttachToCanvas(*this, kCanvasMaskEndSlot);
        masks.pop_back();
    }

    // Sorting needs the placeholder numbers just given, and the depth numbering below needs the
    // sorted children, so these steps keep this order.
    SortChildCanvases();
    // Depths run through the whole group of canvases drawn together, so numbering restarts at its
    // top: the root, or the nearest canvas that overrides sorting.
    Canvas* start = this;
    while (start->m_ParentCanvas != nullptr && !start->m_OverrideSorting)
        start = start->m_ParentCanvas;
    int counter = 0;
    start->AssignAbsoluteDepths(counter);
    m_Elements.rebatch = true;
    m_Elements.recollect = false;
}

void Canvas::SortChildCanvases()
{
    const bool byLayer = GetRenderMode() != kCanvasScreenSpaceOverlay;
    InsertionSort(
        m_ChildCanvases,
        [byLayer](const Canvas& a, const Canvas& b)
        {
            // Layer comes first, then sorting order, then place in the hierarchy; overlay canvases
            // skip the layer. Children without a placeholder go last: indices 2, -1, 0 with equal
            // orders become 0, 2, -1.
            if (byLayer && a.m_CachedSortingLayerValue != b.m_CachedSortingLayerValue)
                return a.m_CachedSortingLayerValue < b.m_CachedSortingLayerValue;
            if (a.m_SortingOrder != b.m_SortingOrder)
                return a.m_SortingOrder < b.m_SortingOrder;
            if (a.m_PlaceholderIndex == b.m_PlaceholderIndex || a.m_PlaceholderIndex == -1.0f)
                return false;
            return b.m_PlaceholderIndex == -1.0f || a.m_PlaceholderIndex < b.m_PlaceholderIndex;
        });
}

void Canvas::AssignAbsoluteDepths(int& counter)
{
    size_t nextChild = 0;
    auto numberNextChild = [&]
    {
        if (nextChild < m_ChildCanvases.size())
            m_ChildCanvases[nextChild++]->AssignAbsoluteDepths(counter);
    };
    int counted = 0;
    for (CanvasElementSlot* slot : m_Elements.slots)
    {
        // Placeholders stand between slotted elements.
        for (; slot != nullptr && slot->elementIndex > counted; ++counted)
            numberNextChild();
        if (slot != nullptr)
            slot->absoluteDepth = counter++;
        ++counted;
    }
    // Children left without a gap are numbered after the canvas's own elements.
    while (nextChild < m_ChildCanvases.size())
        numberNextChild();
}

bool Canvas::UpdateBatches()
{
    const float alpha = GetCanvasAlpha();
    // Collecting comes before the sync so that renderers are attached when they write to the
    // canvas, and the rebatch flag is read last to take in what both steps did.
    CollectElements();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->FlushDirtyRenderers(*this);
    if (m_Elements.rebatch)
    {
        // A canvas with no visible alpha passes a count of zero instead of its elements.
        const int count = alpha > 0.0f ? static_cast<int>(m_Elements.elements.size()) : 0;
        BuildCanvasBatches(m_Elements.elements.data(), count, m_BatchSets, alpha);
        m_Elements.rebatch = false;
        MarkBoundsDirty();
    }
    // Tells the caller whether some batch set has a material, that is, whether there is anything
    // to draw.
    for (const auto& [number, set] : m_BatchSets)
        if (!set.materials.empty())
            return true;
    return false;
}

float Canvas::GetCanvasAlpha() const
{
    // Groups from this canvas up to its parent canvas are combined with the parent's own alpha,
    // found by the same call; a root has no stopping point and starts from 1.
    const Transform* stop = m_ParentCanvas != nullptr ? &TransformOf(*m_ParentCanvas) : nullptr;
    const float parentAlpha = m_ParentCanvas != nullptr ? m_ParentCanvas->GetCanvasAlpha() : 1.0f;
    return CombinedCanvasGroupAlpha(TransformOf(*this), stop, parentAlpha);
}

// CanvasManager

void CanvasManager::AddCanvas(Canvas& canvas)
{
    if (Contains(m_Canvases, canvas))
        return;
    if (canvas.GetRenderMode() != kCanvasScreenSpaceOverlay)
    {
        m_Canvases.push_back(&canvas);
        return;
    }
    // Inserted before the first canvas of a higher order, so equal orders keep their order of
    // arrival: adding another 5 to 0, 5, 10 puts it between 5 and 10. With none higher it goes to
    // the end.
    auto it = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                           [&](const Canvas* listed)
                           { return listed->GetSortingOrder() > canvas.GetSortingOrder(); });
    m_Canvases.insert(it, &canvas);
}

void CanvasManager::RemoveCanvas(Canvas& canvas)
{
    Erase(m_Canvases, canvas);
    auto it = m_DirtyRenderers.find(&canvas);
    if (it == m_DirtyRenderers.end())
        return;
    // The remembered list lives in the map entry erased below, so the shortcut has to be cleared
    // or DirtyListOf would return a list that is gone.
    if (m_LastDirtyCanvas == &canvas)
    {
        m_LastDirtyCanvas = nullptr;
        m_LastDirtyList = nullptr;
    }
    DropDirtyList(it->second);
    m_DirtyRenderers.erase(it);
}

void CanvasManager::SortCanvases()
{
    InsertionSort(m_Canvases,
                  [](const Canvas& a, const Canvas& b)
                  {
                      // Camera canvases go from far to near, so distances 50 and 100 become 100
                      // and 50; overlays go by rising order. Other pairs count as equal and stay
                      // as they are.
                      const int mode = a.GetRenderMode();
                      if (mode != b.GetRenderMode())
                          return false;
                      if (mode == kCanvasScreenSpaceCamera)
                          return a.GetPlaneDistance() > b.GetPlaneDistance();
                      if (mode == kCanvasScreenSpaceOverlay)
                          return a.GetSortingOrder() < b.GetSortingOrder();
                      return false;
                  });
}

int CanvasManager::GetRenderOrder(const Canvas& canvas) const
{
    auto it = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    // A canvas that is not listed gets the length of the list, one past the last valid position.
    return static_cast<int>(it - m_Canvases.begin());
}

CanvasManager::~CanvasManager()
{
    for (auto& [canvas, list] : m_DirtyRenderers)
        DropDirtyList(list);
}

void CanvasManager::DropDirtyList(dynamic_array<CanvasRenderer*>& list)
{
    for (CanvasRenderer* renderer : list)
        renderer->m_DirtyEntry = CanvasRenderer::DirtyEntry();
    list.clear();
}

dynamic_array<CanvasRenderer*>& CanvasManager::DirtyListOf(Canvas* canvas)
{
    // Marks tend to be looked up by canvas, so the last answer is kept. A canvas without a list
    // gets an empty one from the map's index operator.
    if (canvas != m_LastDirtyCanvas)
    {
        m_LastDirtyList = &m_DirtyRenderers[canvas];
        m_LastDirtyCanvas = canvas;
    }
    return *m_LastDirtyList;
}

void CanvasManager::MarkRendererDirty(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas == nullptr || renderer.m_DirtyEntry.canvas == canvas)
        return;
    // A renderer is listed under one canvas at most, since it has a single entry to record its
    // place. It leaves the old list before joining the new one.
    if (renderer.m_DirtyEntry.canvas != nullptr)
        UnmarkRendererDirty(renderer.m_DirtyEntry.canvas, renderer);
    dynamic_array<CanvasRenderer*>& list = DirtyListOf(canvas);
    // The index is the length before the push: the fourth renderer gets 3.
    renderer.m_DirtyEntry = {canvas, static_cast<int>(list.size())};
    list.push_back(&renderer);
}

void CanvasManager::UnmarkRendererDirty(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas == nullptr || renderer.m_DirtyEntry.canvas != canvas)
        return;
    dynamic_array<CanvasRenderer*>& list = DirtyListOf(canvas);
    const int index = renderer.m_DirtyEntry.index;
    TAVIX_ASSERT(index >= 0 && index < static_cast<int>(list.size()) && list[index] == &renderer);
    // The last renderer fills the hole, so removal needs no shifting: A, B, C without A becomes C,
    // B, and C's index becomes 0. If the renderer is itself the last, it is written over itself,
    // which is why its entry is reset only at the end.
    CanvasRenderer* last = list.back();
    list[index] = last;
    last->m_DirtyEntry.index = index;
    list.pop_back();
    renderer.m_DirtyEntry = CanvasRenderer::DirtyEntry();
}

bool CanvasManager::IsRendererDirty(Canvas* canvas, const CanvasRenderer& renderer) const
{
    return canvas != nullptr && renderer.m_DirtyEntry.canvas == canvas;
}

void CanvasManager::FlushDirtyRenderers(Canvas& canvas)
{
    auto it = m_DirtyRenderers.find(&canvas);
    if (it == m_DirtyRenderers.end() || it->second.empty())
        return;
    // Taken out first: a sync that marks a renderer again lists it anew.
    dynamic_array<CanvasRenderer*> dirty;
    dirty.swap(it->second);
    // The entries are reset before the first sync. Otherwise MarkRendererDirty would see the same
    // canvas still recorded and return without listing the renderer again.
    for (CanvasRenderer* renderer : dirty)
        renderer->m_DirtyEntry = CanvasRenderer::DirtyEntry();
    for (CanvasRenderer* renderer : dirty)
        renderer->SyncToCanvas();
    // The list keeps its room for the next frame.
    dirty.clear();
    // If a sync marked renderers again, their new list stays and the emptied one is let go.
    if (it->second.empty())
        it->second.swap(dirty);
}
