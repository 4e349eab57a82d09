/*
 * Builds a type tree in one depth-first walk. BeginField opens a node below the current one,
 * SetByteSize sizes a leaf, and EndField closes the node and passes its size and alignment mark to
 * its parent; the other transfers are sequences of these steps. Each BeginField needs its matching
 * close, or later fields land under the wrong parent. The open node and the running index are
 * never reset, so one instance fills one tree.
 */
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectTypes/ClassInfo.h"
#include "Runtime/ObjectTypes/ClassTable.h"
#include "Runtime/Serialize/ObjectModelCalls.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& tree, uint32_t options, const void* objectBase,
                                   size_t objectSize)
    : m_Options(options), m_Tree(tree), m_ObjectBase(static_cast<const uint8_t*>(objectBase)),
      m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::SetSecondaryRange(const void* base, size_t size)
{
    m_SecondaryBase = static_cast<const uint8_t*>(base);
    m_SecondarySize = size;
}

void TypeTreeTransfer::BeginField(const char* name, const char* typeName, const void* address,
                                  uint32_t metaFlags)
{
    int node;
    if (!m_RootFilled)
    {
        // A reset tree already has node 0, so the first field takes it over and has no parent
        // flags to inherit.
        node = 0;
        m_RootFilled = true;
        m_Tree.GetNode(0).metaFlags = metaFlags;
    }
    else
    {
        // Flags set on a field reach its whole subtree. kFieldAnyChildAligned is masked out
        // because Align may have set it on the open parent for an earlier child, which says
        // nothing about this one.
        uint32_t parentFlags = m_Tree.GetNode(m_CurrentNode).metaFlags;
        node = m_Tree.AddChildNode(m_CurrentNode);
        m_Tree.GetNode(node).metaFlags =
            (metaFlags | parentFlags) & ~uint32_t(kFieldAnyChildAligned);
    }
    m_Tree.SetFieldName(node, name);
    m_Tree.SetTypeName(node, typeName);
    TypeTreeNode& record = m_Tree.GetNode(node);
    record.byteSize = 0;
    // A skipped field uses up no number: if the second of three is unindexed and the option is
    // set, they get 0, -1 and 1.
    if ((record.metaFlags & kFieldNoIndex) != 0 && (m_Options & kSkipIndexOfUnindexedFields) != 0)
        record.index = -1;
    else
        record.index = m_FieldIndex++;

    // A field 24 bytes into the object gets offset 24, and one 24 bytes into the secondary block
    // gets 0x80000018. An address in neither, such as the local element Transfer makes for a
    // container, gets no offset.
    const uint8_t* at = static_cast<const uint8_t*>(address);
    if (at != nullptr && m_ObjectBase != nullptr)
    {
        if (at >= m_ObjectBase && at < m_ObjectBase + m_ObjectSize)
            m_Tree.SetByteOffset(node, int32_t(at - m_ObjectBase));
        else if (m_SecondaryBase != nullptr && at >= m_SecondaryBase &&
                 at < m_SecondaryBase + m_SecondarySize)
            m_Tree.SetByteOffset(node, int32_t(uint32_t(at - m_SecondaryBase) | 0x80000000u));
    }
    m_CurrentNode = node;
}

void TypeTreeTransfer::EndField()
{
    const TypeTreeNode child = m_Tree.GetNode(m_CurrentNode);
    int parent = -1;
    // The parent is the nearest earlier node one level up. With levels 0, 1, 2, 2, closing node 3
    // passes node 2 and stops at node 1. The root finds none, which leaves -1.
    for (int i = m_CurrentNode - 1; i >= 0; --i)
    {
        if (m_Tree.GetNode(i).level + 1 == child.level)
        {
            parent = i;
            break;
        }
    }
    m_CurrentNode = parent;
    if (parent < 0)
        return;
    TypeTreeNode& record = m_Tree.GetNode(parent);
    // A size of -1 means variable and spreads upward through each close; fixed sizes add up, so an
    // object reference becomes 4 + 8 = 12.
    if (record.byteSize == -1 || child.byteSize == -1)
        record.byteSize = -1;
    else
        record.byteSize += child.byteSize;
    if ((child.metaFlags & kFieldAnyChildAligned) != 0)
        record.metaFlags |= kFieldAnyChildAligned;
}

void TypeTreeTransfer::BeginArray(const char* name, const char* typeName, const void* address,
                                  uint32_t metaFlags)
{
    BeginField(name, typeName, address, metaFlags);
    m_Tree.GetNode(m_CurrentNode).isArray = 1;
    BeginField("size", "int", address, kNoFieldMetaFlags);
    SetByteSize(4);
    EndField();
}

void TypeTreeTransfer::EndArray()
{
    // Replaces the sum of the count and one sample element, and must precede EndField, which hands
    // the size to the parent.
    m_Tree.GetNode(m_CurrentNode).byteSize = -1;
    EndField();
}

void TypeTreeTransfer::SetByteSize(int size)
{
    m_Tree.GetNode(m_CurrentNode).byteSize = size;
    if (size > 0)
        m_ByteOffset += size;
}

void TypeTreeTransfer::SetVersion(int version)
{
    m_Tree.GetNode(m_CurrentNode).version = uint16_t(version);
}

void TypeTreeTransfer::Align()
{
    m_ByteOffset = (m_ByteOffset + 3) & ~3;
    const int level = m_Tree.GetNode(m_CurrentNode).level;
    // Finds the latest direct child, skipping deeper nodes: in a string it passes "data" and
    // "size" and marks "Array". EndField then carries kFieldAnyChildAligned up to the ancestors.
    // Without a child nothing is marked.
    for (int i = m_Tree.GetNodeCount() - 1; i > m_CurrentNode; --i)
    {
        if (m_Tree.GetNode(i).level == level + 1)
        {
            m_Tree.GetNode(i).metaFlags |= kFieldAlignAfter;
            m_Tree.GetNode(m_CurrentNode).metaFlags |= kFieldAnyChildAligned;
            return;
        }
    }
}

void TypeTreeTransfer::TransferObjectReference(const char* name, int classID, const void* address,
                                               uint32_t metaFlags)
{
    // Classes of the table are named from it, registered or not.
    const ClassTableRow* row = FindClassTableRow(classID);
    EngineString typeName("PPtr<");
    typeName += row != nullptr ? row->name : RegisteredClassName(classID);
    typeName += '>';
    TransferObjectReference(name, typeName.c_str(), address, metaFlags);
}

void TypeTreeTransfer::TransferObjectReference(const char* name, const char* typeName,
                                               const void* address, uint32_t metaFlags)
{
    BeginField(name, typeName, address, metaFlags);
    // Null addresses leave both parts without a byte offset; only the reference itself can have
    // one.
    BeginField("m_FileID", "int", nullptr, kFieldHidden);
    SetByteSize(4);
    EndField();
    BeginField("m_PathID", "SInt64", nullptr, kFieldHidden);
    SetByteSize(8);
    EndField();
    EndField();
}

void TypeTreeTransfer::TransferTypeless(uint32_t* byteSize, const char* name, uint32_t metaFlags)
{
    BeginArray(name, "TypelessData", byteSize, metaFlags);
    BeginField("data", "UInt8", nullptr, kNoFieldMetaFlags);
    SetByteSize(1);
    EndField();
    m_IsTypeless = true;
    EndArray();
    // EndArray has made the enclosing field current again, so this marks the byte array just
    // closed. That enclosing field must exist.
    Align();
}

void TypeTreeTransfer::TransferFloat(const char* name, const void* address)
{
    BeginField(name, "float", address, kNoFieldMetaFlags);
    SetByteSize(4);
    EndField();
}

void TypeTreeTransfer::TransferMatrix4x4(const Matrix4x4f& matrix, const char* name,
                                         uint32_t metaFlags)
{
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    BeginField(name, "Matrix4x4f", &matrix, metaFlags);
    // Names run by row but storage runs by column: "e01" is row 0, column 1, and takes its address
    // from m_Data[4].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            TransferFloat(kNames[row * 4 + column], &matrix.m_Data[column * 4 + row]);
    EndField();
}

void TypeTreeTransfer::TransferAABB(const AABB& box, const char* name, uint32_t metaFlags)
{
    BeginField(name, "AABB", &box, metaFlags);
    const char* const kHalves[2] = {"m_Center", "m_Extent"};
    const Vector3f* halves[2] = {&box.m_Center, &box.m_Extent};
    for (int half = 0; half < 2; ++half)
    {
        BeginField(kHalves[half], "Vector3f", halves[half], kNoFieldMetaFlags);
        TransferFloat("x", &halves[half]->x);
        TransferFloat("y", &halves[half]->y);
        TransferFloat("z", &halves[half]->z);
        EndField();
    }
    EndField();
}

void TypeTreeTransfer::TransferColorRGBAf(const ColorRGBA& color, const char* name,
                                          uint32_t metaFlags)
{
    // The four channels inherit kFieldVectorOrColor through BeginField.
    BeginField(name, "ColorRGBA", &color, metaFlags | kFieldVectorOrColor);
    TransferFloat("r", &color.r);
    TransferFloat("g", &color.g);
    TransferFloat("b", &color.b);
    TransferFloat("a", &color.a);
    EndField();
}

void GenerateObjectTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    const ClassInfo* info = GetObjectModelCalls().findClassInfo(object.GetClassIDVirtual());
    // Without class info the size is 0, so the object's range is empty and no field gets an offset
    // within it.
    TypeTreeTransfer transfer(tree, options, &object, info != nullptr ? size_t(info->size) : 0);
    object.VirtualTransfer(transfer);
}
