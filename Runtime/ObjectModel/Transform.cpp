#include "Runtime/ObjectModel/Transform.h"

#include <cmath>

#include "Foundation/Math/Rotations.h"
#include "Foundation/Math/VectorKernels.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Transform);

namespace
{
// Chain levels updated in one downward pass of the matrix cache; a longer
// invalid chain is anchored by one deep walk.
enum
{
    kMaxCachedChain = 31
};

const float kScaleTypeEpsilon = 0.0001f;
const float kTinyLength = 0.00001f;
const float kRadiansToDegrees = 57.295776f;
const float kDegreesToRadians = 0.017453294f;
const float kDeferredChangeEpsilonSq = 0.00001f * 0.00001f;

// 1/s per component; 0 where |s| <= 1e-5.
Vector3f InverseScaleSafe(const Vector3f& s)
{
    auto inverse = [](float v) { return std::fabs(v) <= kTinyLength ? 0.0f : 1.0f / v; };
    return Vector3f(inverse(s.x), inverse(s.y), inverse(s.z));
}

// bits OR t, with bit 4 the parity of both.
int FoldScaleType(int bits, int localType)
{
    return ((bits | localType) & ~kOddNegativeScaleTransform) |
           ((bits ^ localType) & kOddNegativeScaleTransform);
}

int DropUniformBesideNonUniform(int bits)
{
    return (bits & kNonUniformScaleTransform) != 0 ? bits & ~kUniformScaleTransform : bits;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}

// point carried from the space of `start` (as a local value of it) to the world.
Vector3f ToWorldPoint(const Transform* start, Vector3f point)
{
    for (const Transform* t = start; t != nullptr; t = t->GetParent())
        point = t->GetLocalPosition() +
                RotateVectorByQuat(t->GetLocalRotation(), Scale(t->GetLocalScale(), point));
    return point;
}

}  // namespace

int CombineTransformType(int bits, const Transform& transform)
{
    if ((bits & kOddNegativeScaleTransform) != 0)
    {
        bits &= ~kOddNegativeScaleTransform;
        for (const Transform* t = &transform; t != nullptr; t = t->GetParent())
            bits = FoldScaleType(bits, t->GetLocalScaleType());
    }
    return DropUniformBesideNonUniform(bits);
}

Transform::Transform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalRotation(Quaternionf::Identity()),
      m_LocalPosition(0.0f, 0.0f, 0.0f), m_LocalScale(1.0f, 1.0f, 1.0f),
      m_CachedTransformType(kNoScaleTransform), m_CacheValid(0),
      m_PendingChangeMask(kPositionChanged | kRotationChanged | kScaleChanged),
      m_LocalScaleType(kNoScaleTransform), m_HasChangeListeners(0), m_Father(nullptr),
      m_Children(label)
{
    m_CachedLocalToWorld.SetIdentity();
}

// Virtual operations

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::Identity();
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    RecalculateScaleType();
    m_CacheValid = 0;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (awakeMode != kDefaultAwakeFromLoad)
        return;
    InvalidateSubtreeCaches();
    RecalculateScaleType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kChangedByEngine);
}

uint32_t Transform::GetSupportedMessages()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged)
               ? kSupportsTransformChanged
               : 0;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    m_HasChangeListeners = (mask & kSupportsTransformChanged) != 0 ? 1 : 0;
}

// World values

Vector3f Transform::GetPosition() const
{
    // A root's position is its local one, read without the walk.
    return m_Father != nullptr ? ToWorldPoint(m_Father, m_LocalPosition) : m_LocalPosition;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        rotation = a->m_LocalRotation * rotation;
    return rotation;
}

Vector3f Transform::ToLocalPosition(const Vector3f& worldPosition) const
{
    return m_Father != nullptr ? m_Father->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternionf Transform::ToLocalRotation(const Quaternionf& worldRotation) const
{
    return m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * worldRotation : worldRotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationWithType(position, rotation);
}

TransformType Transform::GetPositionAndRotationWithType(Vector3f& position,
                                                        Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    int bits = FoldScaleType(0, m_LocalScaleType);
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        position = a->m_LocalPosition +
                   RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position));
        rotation = a->m_LocalRotation * rotation;
        bits = FoldScaleType(bits, a->m_LocalScaleType);
    }
    return static_cast<TransformType>(DropUniformBesideNonUniform(bits));
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(m_LocalRotation, m);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) *= m_LocalScale[column];
    if (m_Father != nullptr)
        m = Multiply(m_Father->GetWorldRotationAndScale(), m);
    return m;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    Matrix3x3f m = Multiply(inverseRotation, GetWorldRotationAndScale());
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    return ToWorldPoint(this, point);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f p = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    if (m_LocalScaleType != kNoScaleTransform)
        p = Scale(p, InverseScaleSafe(m_LocalScale));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Vector3f Transform::GetLocalEulerAngles() const
{
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kRadiansToDegrees;
}

Vector3f Transform::GetPositionForAlignedPoint(const Vector3f& worldPoint,
                                               const Vector3f& localPoint) const
{
    return worldPoint - TransformPoint(localPoint) + GetPosition();
}

// Matrices

TransformType Transform::GetLocalMatrix(Matrix4x4f& matrix) const
{
    if (m_LocalScaleType == kNoScaleTransform)
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return static_cast<TransformType>(m_LocalScaleType);
}

TransformType Transform::UpdateCachedLocalToWorld()
{
    if (m_CacheValid)
        return static_cast<TransformType>(m_CachedTransformType);

    // The invalid part of the chain, this transform first.
    Transform* chain[kMaxCachedChain];
    int count = 0;
    Transform* above = this;
    while (above != nullptr && !above->m_CacheValid && count < kMaxCachedChain)
    {
        chain[count++] = above;
        above = above->m_Father;
    }
    const Transform* anchor = nullptr;
    if (above != nullptr)
    {
        if (!above->m_CacheValid)
            above->UpdateCachedLocalToWorldDeep();
        anchor = above;
    }

    int bits = 0;
    for (int i = count - 1; i >= 0; --i)
    {
        Transform& t = *chain[i];
        Matrix4x4f local;
        int localType = t.GetLocalMatrix(local);
        if (anchor != nullptr)
        {
            MultiplyMatrices4x4(&anchor->m_CachedLocalToWorld, &local, &t.m_CachedLocalToWorld);
            bits |= localType | anchor->m_CachedTransformType;
        }
        else
        {
            t.m_CachedLocalToWorld = local;
            bits |= localType;
        }
        t.m_CachedTransformType = static_cast<uint8_t>(CombineTransformType(bits, t));
        t.m_CacheValid = 1;
        anchor = &t;
    }
    return static_cast<TransformType>(m_CachedTransformType);
}

TransformType Transform::UpdateCachedLocalToWorldDeep()
{
    if (m_CacheValid)
        return static_cast<TransformType>(m_CachedTransformType);
    Matrix4x4f matrix;
    int bits = GetLocalMatrix(matrix);
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        if (a->m_CacheValid)
        {
            matrix = Multiply(a->m_CachedLocalToWorld, matrix);
            bits |= a->m_CachedTransformType;
            break;
        }
        Matrix4x4f local;
        bits |= a->GetLocalMatrix(local);
        matrix = Multiply(local, matrix);
    }
    m_CachedLocalToWorld = matrix;
    m_CachedTransformType = static_cast<uint8_t>(CombineTransformType(bits, *this));
    m_CacheValid = 1;
    return static_cast<TransformType>(m_CachedTransformType);
}

const Matrix4x4f& Transform::GetLocalToWorldMatrix()
{
    UpdateCachedLocalToWorld();
    return m_CachedLocalToWorld;
}

TransformType Transform::GetTransformType()
{
    return UpdateCachedLocalToWorld();
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    return GetWorldPoseMatrix(false);
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    return GetWorldPoseMatrix(true);
}

Matrix4x4f Transform::GetWorldPoseMatrix(bool inverse) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    return inverse ? matrix.SetTRInverse(position, rotation) : matrix.SetTR(position, rotation);
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f matrix;
    matrix.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalScaleType != kNoScaleTransform)
    {
        Vector3f inverse = InverseScaleSafe(m_LocalScale);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 3; ++row)
                matrix.Get(row, column) *= inverse[row];
    }
    if (m_Father != nullptr)
        matrix = Multiply(matrix, m_Father->GetWorldToLocalMatrix());
    return matrix;
}

Matrix4x4f Transform::GetWorldScaleMatrix()
{
    Matrix4x4f result;
    if ((GetTransformType() & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
        return result.SetIdentity();
    result = Multiply(GetWorldToLocalMatrixNoScale(), m_CachedLocalToWorld);
    result[12] = 0.0f;
    result[13] = 0.0f;
    result[14] = 0.0f;
    return result;
}

// Setters

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    RecalculateScaleType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotationSafe(EulerToQuaternion(degrees * kDegreesToRadians));
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation,
                            const Vector3f& scale)
{
    Quaternionf normalized = NormalizeSafe(rotation);
    bool scaleChanged = scale != m_LocalScale;
    if (normalized == m_LocalRotation && position == m_LocalPosition && !scaleChanged)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    if (scaleChanged)
    {
        m_LocalScale = scale;
        RecalculateScaleType();
    }
    SendTransformChanged(scaleChanged ? kPositionChanged | kRotationChanged | kScaleChanged
                                      : kPositionChanged | kRotationChanged);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(ToLocalPosition(position));
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(ToLocalRotation(rotation));
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(ToLocalRotation(rotation)));
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionForAlignedPoint(const Vector3f& worldPoint, const Vector3f& localPoint)
{
    SetPosition(GetPositionForAlignedPoint(worldPoint, localPoint));
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    Vector3f axis = InverseTransformDirection(worldAxis);
    float lengthSq = SqrMagnitude(axis);
    if (lengthSq <= kTinyLength)
        return;
    axis = axis / std::sqrt(lengthSq);
    float s = std::sin(angle * 0.5f);
    Quaternionf turn(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
    m_LocalRotation = NormalizeSafe(m_LocalRotation * turn);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = ToLocalPosition(position);
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = ToLocalRotation(rotation);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position,
                                                          const Quaternionf& rotation)
{
    m_LocalPosition = ToLocalPosition(position);
    m_LocalRotation = NormalizeSafe(ToLocalRotation(rotation));
}

// Deferred setters

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) > kDeferredChangeEpsilonSq)
        AddPendingChanges(kPositionChanged);
    m_LocalPosition = position;
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) > kDeferredChangeEpsilonSq)
        AddPendingChanges(kScaleChanged);
    m_LocalScale = scale;
    RecalculateScaleType();
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    const Quaternionf& s = m_LocalRotation;
    Quaternionf difference(rotation.x - s.x, rotation.y - s.y, rotation.z - s.z, rotation.w - s.w);
    Quaternionf sum(rotation.x + s.x, rotation.y + s.y, rotation.z + s.z, rotation.w + s.w);
    // q and -q are the same rotation.
    if (Dot(difference, difference) > kDeferredChangeEpsilonSq &&
        Dot(sum, sum) > kDeferredChangeEpsilonSq)
        AddPendingChanges(kRotationChanged);
    m_LocalRotation = rotation;
}

void Transform::SendPendingChanges()
{
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(static_cast<TransformChangeMask>(m_PendingChangeMask));
        return;
    }
    // The children's masks asked for together, not one after the other's
    // notification; then a child's own test here: most children have changes
    // or no children.
    for (Transform* child : m_Children)
        __builtin_prefetch(&child->m_PendingChangeMask);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform& child = *m_Children[i];
        if (child.m_PendingChangeMask != 0)
            child.SendTransformChanged(static_cast<TransformChangeMask>(child.m_PendingChangeMask));
        else if (!child.m_Children.empty())
            child.SendPendingChanges();
    }
}

// Notification

void Transform::SendTransformChanged(TransformChangeMask mask)
{
    TransformChangeMask changes = static_cast<TransformChangeMask>(m_PendingChangeMask) | mask;
    m_PendingChangeMask = 0;
    m_CacheValid = 0;

    // The game object is read only when there is something to tell it.
    GameObject* gameObject =
        m_HasChangeListeners || (changes & kParentChanged) != 0 ? GetGameObjectPtr() : nullptr;
    if (gameObject != nullptr)
    {
        if (m_HasChangeListeners)
        {
            MessageData data;
            data.SetData<int>(static_cast<int>(changes), kMessageParameterInt);
            gameObject->SendMessage(kOnTransformChanged, data);
        }
        if ((changes & (kParentChanged | kSiblingOrderChanged)) != 0)
        {
            gameObject->InvalidateActiveCache();
            MessageData data;
            gameObject->SendMessage(kOnTransformParentChanged, data);
        }
    }

    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendTransformChanged(changes | kPositionChanged);
}

void Transform::BroadcastMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessage(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->BroadcastMessage(message, data);
}

void Transform::RecalculateScaleType()
{
    const Vector3f& s = m_LocalScale;
    int type;
    if (std::fabs(s.x - s.y) <= kScaleTypeEpsilon && std::fabs(s.y - s.z) <= kScaleTypeEpsilon)
    {
        if (std::fabs(s.x - 1.0f) <= kScaleTypeEpsilon)
            type = kNoScaleTransform;
        else
            type = s.x < 0.0f ? kOddNegativeScaleTransform | kNonUniformScaleTransform
                              : kUniformScaleTransform;
    }
    else
    {
        type = s.x * s.y * s.z < 0.0f ? kOddNegativeScaleTransform | kNonUniformScaleTransform
                                      : kNonUniformScaleTransform;
    }
    m_LocalScaleType = static_cast<uint8_t>(type);
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();  // a singular matrix leaves zeros
    Matrix3x3f scale = Multiply(inverse, worldRotationAndScale);
    m_LocalScale = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    RecalculateScaleType();
}

void MergeTransformInto(Transform& from, Transform& to, bool copyValues)
{
    to.m_HasChangeListeners = from.m_HasChangeListeners;

    if (Transform* parent = from.m_Father)
    {
        from.m_Father = nullptr;
        Transform::TransformList::iterator place = parent->FindChild(from);
        if (to.m_Father == nullptr)
        {
            if (place != parent->m_Children.end())
                *place = &to;
            to.m_Father = parent;
        }
        else if (place != parent->m_Children.end())
        {
            parent->m_Children.erase(place);
        }
    }

    for (Transform* child : from.m_Children)
    {
        // `to` itself is never made its own child.
        if (child == &to || to.FindChild(*child) != to.m_Children.end())
            continue;
        child->m_Father = &to;
        to.m_Children.push_back(child);
    }
    from.m_Children.clear_dealloc();

    if (!copyValues)
        return;
    to.m_LocalPosition = from.m_LocalPosition;
    to.m_LocalRotation = from.m_LocalRotation;
    to.m_LocalScale = from.m_LocalScale;
    to.AddPendingChanges(kPositionChanged | kRotationChanged | kScaleChanged);
    if (to.GetClassID() == ClassID(RectTransform))
        static_cast<RectTransform&>(to).m_AnchoredPosition =
            Vector2f(to.m_LocalPosition.x, to.m_LocalPosition.y);
    to.RecalculateScaleType();
}

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kFieldScript);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kFieldScript);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kFieldScript);
    if ((transfer.GetOptions() & kIsCloningObject) == 0)
    {
        transfer.Transfer(m_Children, "m_Children",
                          kFieldHidden | kFieldFollowReference | kFieldHierarchy);
        transfer.Transfer(m_Father, "m_Father", kFieldHidden | kFieldHierarchy);
    }
    if constexpr (TransferFunction::IsReading())
        RecalculateScaleType();
}

TAVIX_IMPLEMENT_TRANSFER(Transform);
