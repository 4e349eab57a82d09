#pragma once
// The type-tree generation backend: runs a class transfer routine and records
// each field it visits as a node of a TypeTree, with names, byte sizes, field
// indices, meta flags and (for fields inside the object) byte offsets.

#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

struct AABB;
struct ColorRGBA;
struct Matrix4x4f;

class TypeTreeTransfer : public TransferBackendKind<false, false, false, true>
{
public:
    // The tree must hold only its root (TypeTree::Reset). objectBase and
    // objectSize give the object whose fields get byte offsets (none when null).
    TypeTreeTransfer(TypeTree& tree, uint32_t options, const void* objectBase, size_t objectSize);

    uint32_t GetOptions() const { return m_Options; }
    // For a script component: the script instance's fields (offsets get bit 31).
    void SetSecondaryRange(const void* base, size_t size);
    void ClearTypelessFlag() { m_IsTypeless = false; }

    static constexpr bool IsSwapping() { return false; }

    void SetVersion(int version);
    void Align();

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoFieldMetaFlags)
    {
        constexpr TransferKind kind = kTransferKind<T>;
        if constexpr (kind == TransferKind::kBasic)
        {
            BeginField(name, BasicTypeName<T>(), &data, metaFlags);
            SetByteSize(int(sizeof(T)));
            EndField();
        }
        else if constexpr (kind == TransferKind::kString || kind == TransferKind::kSharedName)
        {
            BeginField(name, "string", &data, metaFlags);
            BeginArray("Array", "Array", &data, kFieldHidden);
            char element = 0;
            Transfer(element, "data");
            EndArray();
            Align();
            EndField();
        }
        else if constexpr (kind == TransferKind::kArray || kind == TransferKind::kSet ||
                           kind == TransferKind::kMap)
        {
            BeginField(name, ContainerTypeName<T>(), &data, metaFlags);
            BeginArray("Array", "Array", &data, kNoFieldMetaFlags);
            TransferElementType<T> element{};
            Transfer(element, "data");
            EndArray();
            EndField();
        }
        else if constexpr (kind == TransferKind::kPair)
        {
            BeginField(name, "pair", &data, metaFlags);
            Transfer(data.first, "first");
            Transfer(data.second, "second");
            EndField();
        }
        else if constexpr (kind == TransferKind::kObjectReference)
            TransferObjectReference(name, TransferElementType<T>::kClassID, &data, metaFlags);
        else if constexpr (kind == TransferKind::kObjectPointer)
            TransferObjectReference(name, std::remove_pointer_t<T>::kClassID, &data, metaFlags);
        else
        {
            BeginField(name, T::GetTypeString(), &data, metaFlags);
            data.Transfer(*this);
            EndField();
        }
    }

    // The root of an object's tree: a field "Base" typed with the class name.
    template <class T>
    void TransferRoot(T& object)
    {
        BeginField("Base", Object::ClassIDToName(object.GetClassIDVirtual()), &object,
                   kNoFieldMetaFlags);
        object.Transfer(*this);
        EndField();
    }

    // A reference field typed "PPtr<class name>" with "m_FileID" and "m_PathID".
    void TransferObjectReference(const char* name, int classID, const void* address,
                                 uint32_t metaFlags);
    // The same with the reference's whole type name ("PPtr<$Script>").
    void TransferObjectReference(const char* name, const char* typeName, const void* address,
                                 uint32_t metaFlags);

    void TransferTypeless(uint32_t* byteSize, const char* name,
                          uint32_t metaFlags = kNoFieldMetaFlags);
    void TransferTypelessData(uint32_t, const void*) {}

    // Named children of value types shared with script fields.
    void TransferMatrix4x4(const Matrix4x4f& matrix, const char* name,
                           uint32_t metaFlags = kNoFieldMetaFlags);
    void TransferAABB(const AABB& box, const char* name, uint32_t metaFlags = kNoFieldMetaFlags);
    void TransferColorRGBAf(const ColorRGBA& color, const char* name,
                            uint32_t metaFlags = kNoFieldMetaFlags);

    // The generator's steps, which every transfer call above maps onto.
    void BeginField(const char* name, const char* typeName, const void* address,
                    uint32_t metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, const void* address,
                    uint32_t metaFlags);
    void EndArray();
    void SetByteSize(int size);

private:
    void TransferFloat(const char* name, const void* address);

    uint32_t m_Options;
    TypeTree& m_Tree;
    int m_CurrentNode = -1;
    const uint8_t* m_ObjectBase;
    size_t m_ObjectSize;
    const uint8_t* m_SecondaryBase = nullptr;
    size_t m_SecondarySize = 0;
    int32_t m_FieldIndex = 0;
    int32_t m_ByteOffset = 0;
    bool m_IsTypeless = false;
    bool m_RootFilled = false;
};

// Resets the tree and fills it from the object's type-tree transfer.
void GenerateObjectTypeTree(Object& object, TypeTree& tree, uint32_t options);
