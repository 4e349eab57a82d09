#pragma once
// PPtr<T>: a reference to an engine object by instance ID, resolved when used:
// from the instance-ID map while the object lives, otherwise by loading it from
// its serialized file (positive IDs only). 0 is the null reference.

#include "Runtime/ObjectTypes/Object.h"

// The object under the ID, loading it when it is not alive; null for 0, for
// run-time IDs of destroyed objects and when nothing can be loaded. Main thread.
inline Object* InstanceIDToObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

enum PPtrDerefMode
{
    kDerefDefault = 0,     // InstanceIDToObject
    kDerefDuringLoad = 1,  // also finds objects of the load in progress; any thread
};

Object* InstanceIDToObjectWithMode(int instanceID, PPtrDerefMode mode);

template <class T>
class PPtr
{
public:
    PPtr() = default;
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // Null also when the object under the ID is not a T.
    T* Deref() const { return Checked(InstanceIDToObject(m_InstanceID)); }
    T* DerefWithMode(PPtrDerefMode mode) const
    {
        return Checked(InstanceIDToObjectWithMode(m_InstanceID, mode));
    }

    operator T*() const { return Deref(); }
    T* operator->() const { return Deref(); }
    T& operator*() const { return *Deref(); }

    friend bool operator==(const PPtr& a, const PPtr& b)
    {
        return a.m_InstanceID == b.m_InstanceID;
    }
    friend bool operator!=(const PPtr& a, const PPtr& b)
    {
        return a.m_InstanceID != b.m_InstanceID;
    }

private:
    static T* Checked(Object* object)
    {
        if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), T::kClassID))
            return nullptr;
        return static_cast<T*>(object);
    }

    int m_InstanceID = 0;
};
