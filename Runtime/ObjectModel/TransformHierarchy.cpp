// The hierarchy operations of Transform: re-parenting, sibling order, removal,
// lookup by path and the repair of links read from a file.

#include "Runtime/ObjectModel/TransformHierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// Nesting limit of the path lookup: one global counter.
enum
{
    // Nested calls up to and including the 2000th still search; the 2001st finds the counter at
    // 2001 and answers null, which bounds the recursion.
    kMaxPathLookupDepth = 2000
};
int s_PathLookupDepth = 0;

// Raises the counter for the lifetime of one FindRelativeTransform call; the destructor lowers it
// again on every return path, so the early returns there need no cleanup.
struct PathLookupDepth
{
    PathLookupDepth() { ++s_PathLookupDepth; }
    ~PathLookupDepth() { --s_PathLookupDepth; }
    bool TooDeep() const { return s_PathLookupDepth > kMaxPathLookupDepth; }
};

// The first component of a path: its length and the rest after "/" (null when
// the component is the last).
struct PathComponent
{
    // For "Arm/Hand" length is 3 and rest points at "Hand"; for "Arm/" rest is an empty string,
    // not null. Both refer to the caller's text without copying it, so the path must outlive the
    // component.
    explicit PathComponent(const char* path)
    {
        const char* slash = std::strchr(path, '/');
        length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
        rest = slash != nullptr ? slash + 1 : nullptr;
    }
    size_t length;
    const char* rest;
};

bool NameEquals(const char* name, const char* component, size_t length)
{
    // The component is not terminated at its length, so lengths are compared first: without that,
    // the component "Arm" would also match an object named "Army".
    return std::strlen(name) == length && std::strncmp(name, component, length) == 0;
}

// Null transforms and transforms without a game object are skipped, so SetParent can pass the old
// and new parent as they are, though either may be null.
void SendToGameObject(Transform* transform, const MessageIdentifier& message)
{
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    MessageData data;
    gameObject->SendMessage(message, data);
}

RectTransform* AsRectTransform(Transform& transform)
{
    // The cast is valid only because the class ID was checked first; a transform of another class
    // gives null.
    return IsDerivedFromClassID(transform.GetClassID(), ClassID(RectTransform))
               ? static_cast<RectTransform*>(&transform)
               : nullptr;
}

Transform* FindActiveTransformInGameObject(GameObject& gameObject, const char* path,
                                           const PathComponent& first, bool absolute)
{
    if (!NameEquals(gameObject.GetName(), path, first.length))
        return nullptr;
    Transform* transform = gameObject.GetTransform();
    // An absolute path accepts only a parentless transform as its first component.
    if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
        return nullptr;
    if (first.rest == nullptr)
        return transform;
    // The true applies to the direct children searched next; FindRelativeTransform passes false
    // for the levels below them.
    return transform->FindRelativeTransform(first.rest, true);
}
// Whether the transform's parent chain comes back to it.
bool IsOnParentLoop(const Transform& transform)
{
    // Two walks up, one a step at a time and one two steps: they meet only on a loop.
    const Transform* slow = &transform;
    const Transform* fast = &transform;
    do
    {
        // Only the fast walk needs the null test, since the slow one steps on nodes the fast one
        // has already passed.
        if (fast->GetParent() == nullptr || fast->GetParent()->GetParent() == nullptr)
            return false;
        slow = slow->GetParent();
        fast = fast->GetParent()->GetParent();
    } while (slow != fast);
    // Once round the loop from where they met.
    const Transform* a = slow;
    // Being above a loop is not being on it. With A under B, B under C and C under B, a start at A
    // meets at C; the round visits C and B but not A, so the answer is false, while a start at B
    // gives true.
    do
    {
        if (a == &transform)
            return true;
        a = a->GetParent();
    } while (a != slow);
    return false;
}
}  // namespace

// Returns true when the parent is already the wanted one, without sending messages, and false when
// the move is refused. Every refusal comes before the first message and the first change, so a
// refused call leaves the hierarchy as it was.
bool Transform::SetParent(Transform* newParent, SetParentFlags flags)
{
    if (newParent == m_Father)
        return true;
    GameObject* gameObject = GetGameObjectPtr();
    GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    if ((gameObject != nullptr && gameObject->IsDestroying()) ||
        (newParentObject != nullptr && newParentObject->IsDestroying()))
        return false;
    GameObject* oldParentObject = m_Father != nullptr ? m_Father->GetGameObjectPtr() : nullptr;
    TAVIX_FAIL_IF_OBJECT(
        (oldParentObject != nullptr && oldParentObject->IsActivating()) ||
            (newParentObject != nullptr && newParentObject->IsActivating()),
        "Cannot change GameObject hierarchy while activating or deactivating the parent.",
        GetInstanceID(), false);
    // IsChildOf also answers true for the transform itself, so this refuses both itself and its
    // descendants as parent. LinkToParent does not check, and a loop would make the upward walks
    // endless.
    if (newParent != nullptr && newParent->IsChildOf(*this))
        return false;

    SendBeforeTransformParentChanged();

    const bool keepWorld = (flags & kWorldPositionStays) != 0;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorld)
    {
        // World values have to be read while the old parent is still linked, because they are
        // written back against the new one below.
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }
    RectTransform* rect = AsRectTransform(*this);
    RectTransform::ParentChangeRecord rectRecord{};
    if (rect != nullptr)
        rectRecord = rect->RecordBeforeParentChange();

    Transform* oldParent = m_Father;
    LinkToParent(newParent);

    // Without kWorldPositionStays the local values are kept and now count from another parent, so
    // position, rotation and scale are reported as changed too.
    TransformChangeMask mask = kPositionChanged | kRotationChanged | kScaleChanged | kParentChanged;
    if (keepWorld)
    {
        SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
        SetWorldRotationAndScale(worldRotationAndScale);
        if (rect != nullptr)
            rect->RestoreAfterParentChange(rectRecord);
        mask = kParentChanged;
    }
    SendTransformChanged(mask);

    SendToGameObject(oldParent, kOnTransformChildrenChanged);
    SendToGameObject(newParent, kOnTransformChildrenChanged);
    InvalidateSubtreeCaches();
    return true;
}

// Changes the links alone, with no messages and no loop check. The transform becomes the last
// child of the new parent; null makes it a root.
void Transform::LinkToParent(Transform* newParent)
{
    // This must precede the assignment below, since m_Father is the way to the old parent's list.
    if (m_Father != nullptr)
        m_Father->RemoveChild(*this);
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    m_Father = newParent;
}

void Transform::RemoveFromParent(bool sendMessages)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    const bool notify = sendMessages && GetGameObjectPtr() != nullptr;
    if (notify)
        SendBeforeTransformParentChanged();
    parent->RemoveChild(*this);
    if (!notify)
        return;
    SendTransformChanged(kParentChanged);
    SendToGameObject(parent, kOnTransformChildrenChanged);
}

void Transform::SetSiblingIndex(int index, bool notify)
{
    if (m_Father == nullptr)
        return;
    TransformList& siblings = m_Father->m_Children;
    const int count = static_cast<int>(siblings.size());
    // Negative indices mean the first place; those past the end are clamped at the insertion.
    index = std::max(index, 0);
    if (index < count && siblings[index] == this)
        return;
    m_Father->RemoveChild(*this);
    // The list is one shorter after the removal, so count - 1 is its end. Moving A in [A, B, C] to
    // index 2 leaves [B, C] and inserts at 2, giving [B, C, A]; index 10 gives the same.
    siblings.insert(siblings.begin() + std::min(index, count - 1), this);
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

void Transform::RemoveChild(const Transform& child)
{
    // Erasing keeps the order of the remaining children; a child that is not in the list changes
    // nothing.
    TransformList::iterator it = FindChild(child);
    if (it != m_Children.end())
        m_Children.erase(it);
}

Transform::TransformList::iterator Transform::FindChild(const Transform& child)
{
    return std::find(m_Children.begin(), m_Children.end(), &child);
}

// Consumes one component per call and recurses with the rest. Special forms are tested before
// names, and since each recursion tests them again, "Arm/../Leg" goes down to Arm, back up and on
// to Leg.
Transform* Transform::FindRelativeTransform(const char* path, bool activeOnly)
{
    PathLookupDepth depth;
    if (depth.TooDeep())
        return nullptr;
    // This also ends paths with a trailing slash: "Arm/" finds Arm, whose rest is empty, and Arm
    // answers itself.
    if (path[0] == '\0')
        return this;
    if (std::strcmp(path, "..") == 0)
        return m_Father;
    if (std::strncmp(path, "../", 3) == 0)
        return m_Father != nullptr ? m_Father->FindRelativeTransform(path + 3, false) : nullptr;
    // A leading slash leaves this transform and searches from the active game objects instead.
    if (path[0] == '/')
        return FindActiveTransformByPath(path);

    PathComponent first(path);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        GameObject* childObject = child->GetGameObjectPtr();
        if (activeOnly && (childObject == nullptr || !childObject->IsActive()))
            continue;
        if (!NameEquals(child->GetName(), path, first.length))
            continue;
        if (first.rest == nullptr)
            return child;
        // Same-named siblings are all tried.
        if (Transform* found = child->FindRelativeTransform(first.rest, false))
            return found;
    }
    return nullptr;
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return *root;
}

// A transform counts as its own child here, because the walk starts at this and not at its parent.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == &other)
            return true;
    return false;
}

int Transform::GetDepth() const
{
    // A root has depth 0, its direct children 1.
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

void Transform::SendBeforeTransformParentChanged()
{
    MessageData data;
    BroadcastMessage(kOnBeforeTransformParentChanged, data);
}

void Transform::InvalidateSubtreeCaches()
{
    m_CacheValid = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->InvalidateSubtreeCaches();
}

// Repairs values first, then the parent link, then the child list. The loop is cut before the
// lists are compared, so the later steps work with the final m_Father.
void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    for (float* value : {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z,
                         &m_LocalRotation.w, &m_LocalPosition.x, &m_LocalPosition.y,
                         &m_LocalPosition.z, &m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z})
    {
        // NaN and infinities become zero before the rotation is normalized, so that NormalizeSafe
        // gets finite components.
        if (!std::isfinite(*value))
            *value = 0.0f;
    }
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    RecalculateScaleType();

    // A parent chain that comes back to this transform (damaged data) would
    // make every walk up or down the hierarchy endless: its parent link is cut.
    // A loop above that does not pass here is cut when one of its own is checked.
    if (IsOnParentLoop(*this))
    {
        ErrorStringObject("CheckConsistency: Transform is its own ancestor; removed its parent",
                          GetInstanceID());
        m_Father = nullptr;
    }

    // Restores a link known only from the child's side: the parent named by m_Father gets this
    // transform as its last child.
    if (m_Father != nullptr && m_Father->FindChild(*this) == m_Father->m_Children.end())
        m_Father->m_Children.push_back(this);

    // The index advances only past an entry that stays; after an erase the next child has moved
    // into the same place.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        // The child's own m_Father decides which parent it belongs to, so an entry that disagrees
        // is dropped from this list and the child itself is left alone.
        if (child->m_Father != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent",
                              child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        bool duplicated = false;
        // The first occurrence keeps its place and later ones go: [A, B, A] becomes [A, B]. The
        // error is raised once per child, however many extra links it had.
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] != child)
            {
                ++j;
                continue;
            }
            m_Children.erase(m_Children.begin() + j);
            duplicated = true;
        }
        if (duplicated)
            ErrorStringObject(
                "CheckConsistency: Transform child is linked multiple times to parent; removed "
                "extraneous links from parent",
                child->GetInstanceID());
        ++i;
    }
}

Transform* FindActiveTransformByPath(const char* path)
{
    bool absolute = path[0] == '/';
    if (absolute)
        ++path;
    // Both "" and "/" name no object and give null.
    if (path[0] == '\0')
        return nullptr;
    PathComponent first(path);
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    for (ActiveGameObjectNode* head : {&lists.tagged, &lists.untagged})
    {
        // The list is circular with head as a sentinel that has no owner to test, so an empty list
        // ends at once. An object whose name matches but whose rest is not found does not end the
        // search; later objects of the same name are tried.
        for (ActiveGameObjectNode* node = head->next; node != head; node = node->next)
            if (Transform* found =
                    FindActiveTransformInGameObject(*node->owner, path, first, absolute))
                return found;
    }
    return nullptr;
}

EngineString CalculateTransformPath(const Transform* transform, const Transform* stop)
{
    EngineString path;
    // Walks upward and puts each name in front: "Hand", then "Arm/Hand", then "Body/Arm/Hand". If
    // stop is not an ancestor, the walk runs on to the root and gives the full path.
    for (const Transform* t = transform; t != nullptr && t != stop; t = t->GetParent())
    {
        if (t != transform)
            path.insert(0, "/");
        path.insert(0, t->GetName());
    }
    return path;
}
