#pragma once
// What the animation asset tests share: an object class that records the
// clip and avatar messages it receives, clips and avatars made and destroyed
// through the object model, and their stored forms through every backend.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestClassIDs.h"

class TestAnimationUser : public NamedObject
{
public:
    TestAnimationUser(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode), node(this), list(this, kMemDynamicArray)
    {
    }
    static constexpr int kClassID = kTestAnimationUserClassID;
    int GetClassIDVirtual() const override { return kClassID; }

    // "<message> <name>" per message received, in every user's order.
    static std::vector<std::string>& Log();

    UserListNode node;  // for avatars and controllers
    UserList list;      // linked to clips, as controllers are

protected:
    ~TestAnimationUser() override = default;
};

template <class T>
T* NewAnimationObject(const char* name = "")
{
    T* object = static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->SetName(name);
    return object;
}

enum class Backend
{
    kNative,
    kSwapped,
    kTypeTree,
};

// The object's stored form, written in this machine's byte order.
Bytes WriteObject(Object& object, uint32_t options = kNoTransferOptions);
// The type tree the object's class generates with the options.
TypeTree ObjectTree(Object& object, uint32_t options = kNoTransferOptions);
// Reads bytes written by WriteObject (reversed for the swapped reader, read
// against tree for the type-tree reader); false when the reader ran out.
bool ReadObject(Backend backend, const Bytes& bytes, Object& object,
                uint32_t options = kNoTransferOptions, const TypeTree* tree = nullptr);

// written with its fixed array of capacity 32-bit entries, whose count lies
// at the first match of marker, stored with another count: entries cut off,
// or surplus entries of value filler added.
Bytes WithStoredCount(const Bytes& written, const Bytes& marker, uint32_t capacity, uint32_t stored,
                      int32_t filler);

// Objects made by New are destroyed after the test; the user log starts empty.
class AnimationAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { TestAnimationUser::Log().clear(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    template <class T>
    T* New(const char* name)
    {
        T* object = NewAnimationObject<T>(name);
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};
