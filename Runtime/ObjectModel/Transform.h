#pragma once
// Transform: a game object's position, rotation and scale relative to its
// parent transform, and with them its place in the scene hierarchy. The local
// map is translation · rotation · scale; quaternions compose parent · child.
// The local-to-world matrix is cached and recomputed lazily for the invalid
// part of the chain; every change notifies the game object's components
// ("OnTransformChanged") and the descendants.
//
// Main thread only: even the matrix getters write caches up the chain.

#include <cstdint>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"

// The change bits every transform notification carries.
enum TransformChangeMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentChanged = 32,
    kChangedByEngine = 64,  // set after loading or by rectangle layout
    kSiblingOrderChanged = 128,
};

constexpr TransformChangeMask operator|(TransformChangeMask a, TransformChangeMask b)
{
    return static_cast<TransformChangeMask>(static_cast<int>(a) | static_cast<int>(b));
}

// The bit of Component::GetSupportedMessages that asks for "OnTransformChanged".
enum
{
    kSupportsTransformChanged = 8
};

// Transform::SetParent flags.
enum SetParentFlags
{
    kWorldPositionStays = 1,
    kLocalPositionStays = 2,
};

class Transform : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(Transform, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    using TransformList = dynamic_array<Transform*>;

    explicit Transform(MemLabelIdentifier label, ObjectCreationMode mode);

    // Virtual operations.
    // Identity values; notifies (1 + 2 + 8) when attached.
    void Reset() override;
    // kDefaultAwakeFromLoad refreshes the caches and notifies the whole subtree.
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Repairs values and links after loading.
    void CheckConsistency() override;
    // 8 when some component of the game object handles "OnTransformChanged".
    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Stored values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    int GetLocalScaleType() const { return m_LocalScaleType; }
    bool HasChangeListeners() const { return m_HasChangeListeners != 0; }
    int GetPendingChangeMask() const { return m_PendingChangeMask; }
    bool HasValidCachedMatrix() const { return m_CacheValid != 0; }

    // World values, by walks to the root (no caches).
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    TransformType GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation) const;
    // Parent's world rotation-and-scale · R(local rotation) · S(local scale).
    Matrix3x3f GetWorldRotationAndScale() const;
    Vector3f GetWorldScaleLossy() const;

    // Matrices.
    const Matrix4x4f& GetLocalToWorldMatrix();
    // The combined TransformType of the local-to-world matrix.
    TransformType GetTransformType();
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    Matrix4x4f GetWorldScaleMatrix();
    // This transform's local map; returns the local scale type.
    TransformType GetLocalMatrix(Matrix4x4f& matrix) const;

    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    // Degrees.
    Vector3f GetLocalEulerAngles() const;
    // The world position that carries local point localPoint onto world point worldPoint.
    Vector3f GetPositionForAlignedPoint(const Vector3f& worldPoint,
                                        const Vector3f& localPoint) const;

    // Setters; each notifies with its change mask unless nothing changed.
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);      // stored as given
    void SetLocalRotationSafe(const Quaternionf& rotation);  // normalised first
    void SetLocalScale(const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionForAlignedPoint(const Vector3f& worldPoint, const Vector3f& localPoint);
    // About a world axis through the transform's pivot; radians.
    void RotateAround(const Vector3f& worldAxis, float angle);

    // The same conversions, stored without notifying; the cache is left as is.
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position,
                                                   const Quaternionf& rotation);

    // Deferred writes collect change bits in the pending mask (changes below
    // 1e-5 are not counted) and leave the cache alone; SendPendingChanges on a
    // root then notifies once per changed transform.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    void SendPendingChanges();
    // Marks changes pending without writing anything (animated writes that
    // count every write as a change).
    void AddPendingChanges(TransformChangeMask mask)
    {
        m_PendingChangeMask = static_cast<uint8_t>(m_PendingChangeMask | mask);
    }

    // Notifies this transform (with the pending bits) and, with the position
    // bit added, every descendant; invalidates their caches.
    void SendTransformChanged(TransformChangeMask mask);
    // Sends a message to this game object and every descendant's, depth first.
    void BroadcastMessage(const MessageIdentifier& message, MessageData& data);

    void RecalculateScaleType();
    // Local scale to match a world rotation-and-scale matrix; no notification.
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);

    // The hierarchy.
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const
    {
        TAVIX_ASSERT(index >= 0 && index < GetChildrenCount());
        return *m_Children[index];
    }
    const TransformList& GetChildren() const { return m_Children; }
    // For code that fills the links itself (loading).
    TransformList& GetChildrenInternal() { return m_Children; }
    // Local rotation, position, scale and scale type from the source; no
    // notification (for clones, whose hierarchy is built afterwards).
    void CopyLocalValues(const Transform& source)
    {
        m_LocalRotation = source.m_LocalRotation;
        m_LocalPosition = source.m_LocalPosition;
        m_LocalScale = source.m_LocalScale;
        m_LocalScaleType = source.m_LocalScaleType;
        m_CacheValid = 0;
    }
    void SetParentInternal(Transform* parent) { m_Father = parent; }

    // True on success or when the parent is already the new one.
    bool SetParent(Transform* newParent, SetParentFlags flags = kWorldPositionStays);
    // Relinks without any message or pose change.
    void LinkToParent(Transform* newParent);
    // Takes this transform out of its parent's children before its game object
    // is destroyed; the parent reference stays.
    void RemoveFromParent(bool sendMessages);
    void SetSiblingIndex(int index, bool notify);
    void RemoveChild(const Transform& child);                   // no message
    TransformList::iterator FindChild(const Transform& child);  // end() when absent
    // "a/b", "../c", "" (this), "/root/child" (from the scene roots).
    Transform* FindRelativeTransform(const char* path, bool activeOnly);
    Transform& GetRoot();
    // True when other is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;
    int GetDepth() const;
    void SendBeforeTransformParentChanged();
    void InvalidateSubtreeCaches();

protected:
    ~Transform() override = default;

    // For RectTransform.
    void SetLocalPositionXYWithoutNotification(float x, float y)
    {
        m_LocalPosition.x = x;
        m_LocalPosition.y = y;
    }
    void SetHasChangeListeners(bool value) { m_HasChangeListeners = value ? 1 : 0; }

private:
    friend void MergeTransformInto(Transform& from, Transform& to, bool copyValues);

    TransformType UpdateCachedLocalToWorld();
    TransformType UpdateCachedLocalToWorldDeep();
    void SendBeforeTransformParentChangedRecursive();
    // World values in the parent's space (unchanged at a root).
    Vector3f ToLocalPosition(const Vector3f& worldPosition) const;
    Quaternionf ToLocalRotation(const Quaternionf& worldRotation) const;
    // translation · rotation of the world pose, or its inverse.
    Matrix4x4f GetWorldPoseMatrix(bool inverse) const;

    // What a deferred write and its change notification touch comes first, so
    // that it spans two cache lines rather than three or four.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    uint8_t m_CachedTransformType;
    uint8_t m_CacheValid;
    uint8_t m_PendingChangeMask;
    uint8_t m_LocalScaleType;
    uint8_t m_HasChangeListeners;
    Transform* m_Father;
    TransformList m_Children;
    Matrix4x4f m_CachedLocalToWorld;
};

// bits with bit 4 replaced by the parity of the negative-scale levels from the
// transform up to the root (when bits holds 4), and bit 1 dropped beside bit 2.
int CombineTransformType(int bits, const Transform& transform);

// Moves from's place in the hierarchy and its children to `to`; with
// copyValues also its local values. Used when duplicate transforms merge.
void MergeTransformInto(Transform& from, Transform& to, bool copyValues);

// Visits the game object and all its descendants' game objects, depth first,
// parent before children, children in sibling order.
template <class Visitor>
void ForEachGameObjectInHierarchy(GameObject& gameObject, Visitor&& visit)
{
    visit(gameObject);
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        GameObject* child = transform->GetChild(i).GetGameObjectPtr();
        if (child != nullptr)
            ForEachGameObjectInHierarchy(*child, visit);
    }
}
