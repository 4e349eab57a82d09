/*
 * Reads one object by walking its stored type tree alongside the fields the running class asks
 * for. BeginField finds the stored child and pushes a record with its node and absolute position;
 * value reads work from the top record and EndField pops it, so the two must be paired. SkipNode
 * works positions out from node sizes, counts in the data and alignment, not from where the reader
 * last stopped. Open arrays have a second stack that tracks the next element. Closing the root
 * moves the reader to the object's end.
 */
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

#include <algorithm>
#include <climits>

#include "Foundation/Math/Color.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/FileReferences.h"

namespace
{
// Either flag makes the bytes a node takes depend on where it starts, so its size can't simply be
// multiplied by an index.
constexpr uint32_t kAnyAlignment = kFieldAlignAfter | kFieldAnyChildAligned;

void ReverseBytes(void* value, size_t size)
{
    uint8_t* bytes = static_cast<uint8_t*>(value);
    std::reverse(bytes, bytes + size);
}

// A negative byteSize marks a node whose size is known only from the data.
bool HasFixedLayout(const TypeTreeNode& node)
{
    return node.byteSize >= 0 && (node.metaFlags & kAnyAlignment) == 0;
}
}  // namespace

// The tree is held by pointer through m_StoredRoot, so it must outlive this object. The first
// BeginField call opens the root.
TypeTreeReadTransfer::TypeTreeReadTransfer(const TypeTree& storedTree, size_t basePosition,
                                           size_t byteSize, uint32_t options,
                                           MemLabelIdentifier label)
    : m_Options(options), m_MemLabel(label), m_BasePosition(basePosition), m_ByteSize(byteSize),
      m_StoredRoot(&storedTree, 0), m_Positions(label), m_Arrays(label)
{
}

TypeTreeReadTransfer::~TypeTreeReadTransfer() = default;

TypeTreeReadTransfer::FieldMatch TypeTreeReadTransfer::BeginField(const char* name,
                                                                  const char* typeName,
                                                                  ConversionFunction* converter,
                                                                  bool takeStoredType)
{
    // Cleared before any return, so a caller can test it whatever the result.
    if (converter != nullptr)
        *converter = nullptr;
    // Stays false when the field turns out not to be stored; EndField sets it.
    m_DidReadLastField = false;

    if (m_Positions.empty())
    {
        // A differing root name is only reported; the read goes on with the stored root.
        if (!TypeTreeNameEquals(name, m_StoredRoot.GetName()))
            ErrorString("name != m_OldBaseType.Name ()");
        m_Positions.push_back(
            {m_StoredRoot, typeName, m_BasePosition, 1, m_BasePosition, m_StoredRoot.FirstChild()});
        return kStoredFieldByField;
    }

    PositionRecord& current = Top();
    // In stored order the field is at or after the hint.
    uint64_t position = current.hintPosition;
    // The search resumes at the child found last. With 4-byte children a, b, c from position 100,
    // asking for a and then c skips a and b and arrives at 108 without a restart.
    TypeTreeIterator child = current.hintChild;
    for (; child; child = child.NextSibling())
    {
        if (TypeTreeNameEquals(child.GetName(), name))
            break;
        SkipNode(child, position);
    }
    if (!child)
    {
        // Out of order, or stored under a former name: from the first child again.
        const RenamedFieldRegistry::OldNames* local =
            m_RenamedFields != nullptr ? m_RenamedFields->Find(current.requestedTypeName, name)
                                       : nullptr;
        // Both registries are keyed by the type name the code asked for, not by the stored one.
        const RenamedFieldRegistry::OldNames* global =
            RenamedFieldRegistry::Global().Find(current.requestedTypeName, name);
        position = current.basePosition;
        for (child = current.storedNode.FirstChild(); child; child = child.NextSibling())
        {
            const char* stored = child.GetName();
            if (TypeTreeNameEquals(stored, name) ||
                (local != nullptr && RenamedFieldRegistry::Contains(*local, stored)) ||
                (global != nullptr && RenamedFieldRegistry::Contains(*global, stored)))
                break;
            SkipNode(child, position);
        }
        // The hint is left as it was, so a missing field doesn't disturb the search for the next
        // one.
        if (!child)
            return kNotStored;
    }
    // The hint stays on the found child rather than the one after it, so asking for "data" again
    // and again finds the same element node at once, at the position of element 0.
    current.hintChild = child;
    current.hintPosition = size_t(position);

    // The first child of an array node is its count; only the other one is repeated and needs an
    // index.
    if (current.storedNode.GetNode().isArray != 0 && !(child == current.storedNode.FirstChild()) &&
        !m_Arrays.empty())
    {
        // The element with the array's next index.
        ArrayRecord& array = m_Arrays.back();
        int32_t index = array.nextIndex;
        const TypeTreeNode& element = child.GetNode();
        if (HasFixedLayout(element))
        {
            // With 8-byte elements starting at 104, index 3 is at 104 + 3 * 8 = 128.
            position += uint64_t(uint32_t(index)) * uint32_t(element.byteSize);
        }
        else
        {
            int32_t from = 0;
            // Going forward continues from the last element located, so reading in order skips one
            // element per step. A lower index than the cached one starts again from element 0.
            if (array.cachedIndex <= index)
            {
                from = array.cachedIndex;
                position = array.cachedPosition;
            }
            uint64_t end = m_BasePosition + m_ByteSize;
            for (int32_t i = from; i < index && position < end && !m_Reader.IsOutOfBounds(); ++i)
                SkipNode(child, position);
            array.cachedPosition = size_t(position);
            array.cachedIndex = index;
        }
        ++array.nextIndex;
    }

    // The push may move the records, so the reference "current" must not be used after it. The new
    // record expects version 1 until SetVersion says otherwise.
    m_Positions.push_back(
        {child, typeName, size_t(position), 1, size_t(position), child.FirstChild()});

    const TypeTreeNode& stored = child.GetNode();
    if (takeStoredType || TypeTreeNameEquals(child.GetTypeName(), typeName))
        return HasFixedLayout(stored) ? kStoredDirect : kStoredFieldByField;
    // The converter may still be null here; callers then leave the value as it is, but must close
    // the field all the same.
    if (converter != nullptr)
        *converter = FindTypeConverter(child.GetTypeName(), typeName);
    return kStoredOtherType;
}

void TypeTreeReadTransfer::EndField()
{
    m_Positions.pop_back();
    m_DidReadLastField = true;
    // The object's read ends where its stored root ends, fields nobody asked
    // for and the final alignment included, not after the last field read.
    if (m_Positions.empty() && !m_Reader.IsOutOfBounds())
    {
        // Computed afresh from the root, because fields may have been read out of order or not at
        // all.
        uint64_t end = m_BasePosition;
        SkipNode(m_StoredRoot, end);
        m_Reader.SetPosition(size_t(end));
    }
}

bool TypeTreeReadTransfer::BeginArray(const char* name, const char* typeName, int32_t& count)
{
    // Takes any stored type name, since containers are matched by field name alone.
    if (BeginField(name, typeName, nullptr, true) == kNotStored)
        return false;

    // When the count is not stored or can't be converted, the caller's own count stays in place
    // and the checks below are passed over.
    bool countFromData = ReadBasicField("size", "int", &count, sizeof(count), true);

    if (countFromData)
    {
        // Each element takes at least one byte (its fixed size when it has one)
        // of what follows the count.
        TypeTreeIterator element = Top().storedNode.FirstChild();
        element = element ? element.NextSibling() : element;
        uint64_t least =
            element && element.GetNode().byteSize > 0 ? uint32_t(element.GetNode().byteSize) : 1;
        // A negative count becomes a huge unsigned one and fails here too: -1 asks for at least
        // 4294967295 bytes.
        if (!m_Reader.CanRead(uint64_t(uint32_t(count)) * least))
            count = 0;
        // Every element made for the object is backed by one of its stored
        // bytes: arrays inside elements of size 0 would otherwise multiply
        // counts that the data backs one by one.
        m_ElementsMade += uint32_t(count);
        // The total runs over the whole object. With 100 bytes, arrays of 60 and 50 elements make
        // 110, so the second one is emptied.
        if (m_ElementsMade > m_ByteSize)
        {
            m_Reader.CanRead(UINT64_MAX);  // reports the corruption; nothing more is read
            count = 0;
        }
    }
    // The cached index starts at the maximum so that it is above the first index asked for, which
    // makes the first lookup start at element 0.
    m_Arrays.push_back({0, size_t(-1), INT32_MAX});
    return true;
}

void TypeTreeReadTransfer::EndArray()
{
    // Removed first, so that m_Arrays.back() is the enclosing array again once the field is
    // closed.
    m_Arrays.pop_back();
    EndField();
}

void TypeTreeReadTransfer::SetVersion(int version)
{
    // Must be called while the class's own field is open, before its version is queried.
    if (!m_Positions.empty())
        Top().expectedVersion = version;
}

bool TypeTreeReadTransfer::IsCurrentVersion() const
{
    return Top().storedNode.GetNode().version == Top().expectedVersion;
}

bool TypeTreeReadTransfer::IsStoredVersion(int version) const
{
    return Top().storedNode.GetNode().version == version;
}

bool TypeTreeReadTransfer::IsStoredVersionAtMost(int version) const
{
    return Top().storedNode.GetNode().version <= version;
}

void TypeTreeReadTransfer::TransferBitField(uint32_t& bits)
{
    Transfer(bits, "m_Bits");
    // Transfer has closed "m_Bits" by now, so the version tested is that of the enclosing bit
    // field. Stored bits 0x21 become 0xFFFF0021.
    if (DidReadLastField() && IsStoredVersion(1) && (bits & 0x20u) != 0)
        bits |= 0xFFFF0000u;
}

void TypeTreeReadTransfer::TransferColor32(ColorRGBA32& color, const char* name, Color32Field field)
{
    // No converter is asked for: a field stored under another type name is opened as well, and its
    // "rgba" child decides whether anything is read.
    if (BeginField(name, "ColorRGBA", nullptr, false) == kNotStored)
        return;
    uint32_t rgba = color.AsUInt32();
    bool read =
        ReadBasicField("rgba", "unsigned int", &rgba, sizeof(rgba), !KeepsStoredByteOrder(field));
    // The colour keeps its value when "rgba" was neither read nor converted.
    if (read)
        color = ColorRGBA32::FromUInt32(rgba);
    EndField();
}

bool TypeTreeReadTransfer::ReadBasicField(const char* name, const char* typeName, void* destination,
                                          size_t size, bool reverse)
{
    ConversionFunction convert;
    FieldMatch match = BeginField(name, typeName, &convert, false);
    bool read = false;
    if (match == kStoredDirect || match == kStoredFieldByField)
    {
        // Reads at the open field's position, so it must come before EndField.
        ReadStoredBytes(destination, size);
        if (reverse && IsSwapping())
            ReverseBytes(destination, size);
        read = true;
    }
    else if (match == kStoredOtherType && convert != nullptr)
    {
        // The converter gets this transfer with the field still open and reads the stored value
        // through it. Its result is not reversed here.
        read = convert(destination, *this);
    }
    if (match != kNotStored)
        EndField();
    return read;
}

// Leaves the reader just after the count, where ReadTypelessData expects the bytes; no other field
// may be read between the two calls.
uint32_t TypeTreeReadTransfer::ReadTypelessSize(const char* name)
{
    int32_t count = 0;
    m_TypelessAligned = false;
    if (!BeginArray(name, "TypelessData", count))
        return 0;
    // Noted now because EndArray drops the node that carries the flag.
    m_TypelessAligned = (Top().storedNode.GetNode().metaFlags & kFieldAlignAfter) != 0;
    EndArray();
    return uint32_t(count);
}

void TypeTreeReadTransfer::ReadTypelessData(uint32_t count, void* destination)
{
    if (count == 0)
        return;
    // A null destination passes over the bytes, and the alignment below still follows.
    if (destination != nullptr)
        m_Reader.Read(destination, count);
    else
        m_Reader.Skip(count);
    if (m_TypelessAligned)
        m_Reader.Align4();
}

int TypeTreeReadTransfer::ReadObjectReference()
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    Transfer(fileID, "m_FileID");
    Transfer(pathID, "m_PathID");
    // Without this option the file ID already is the instance ID and the path ID is dropped.
    if ((m_Options & kReadWriteFromSerializedFile) != 0)
        return FileIDToInstanceID(fileID, pathID);
    return fileID;
}

// The size must be 1, 2, 4 or 8, as the last case copies eight bytes. Bytes arrive in stored
// order; callers reverse them.
void TypeTreeReadTransfer::ReadStoredBytes(void* destination, size_t size)
{
    size_t position = Top().basePosition;
    size_t end = m_BasePosition + m_ByteSize;
    // The position is compared with the end first, so the subtraction can't wrap around.
    if (m_Reader.IsOutOfBounds() || position > end || size > end - position)
    {
        // Outside the object: zeros, and the reader is flagged once.
        if (!m_Reader.IsOutOfBounds())
        {
            m_Reader.SetPosition(std::min(position, end));
            m_Reader.CanRead(position > end ? UINT64_MAX : size);
        }
        std::memset(destination, 0, size);
        return;
    }
    switch (size)
    {
        case 1:
        {
            uint8_t value = m_Reader.ReadByteAt(position);
            std::memcpy(destination, &value, 1);
            break;
        }
        case 2:
        {
            int16_t value = m_Reader.ReadInt16At(position);
            std::memcpy(destination, &value, 2);
            break;
        }
        case 4:
        {
            int32_t value = m_Reader.ReadInt32At(position);
            std::memcpy(destination, &value, 4);
            break;
        }
        default:
        {
            int64_t value = m_Reader.ReadInt64At(position);
            std::memcpy(destination, &value, 8);
            break;
        }
    }
}

void TypeTreeReadTransfer::SkipNode(TypeTreeIterator node, uint64_t& position)
{
    const uint64_t end = m_BasePosition + m_ByteSize;
    const TypeTreeNode& record = node.GetNode();
    // Alignment after the node itself doesn't matter here, since it is applied at the bottom;
    // alignment among its children does, as byteSize can't account for it.
    if (record.byteSize >= 0 && (record.metaFlags & kFieldAnyChildAligned) == 0)
    {
        position += uint32_t(record.byteSize);
    }
    else if (record.isArray != 0)
    {
        uint32_t count = 0;
        // A count that doesn't fit before the object's end is taken as 0.
        if (position + 4 <= end && !m_Reader.IsOutOfBounds())
        {
            count = uint32_t(m_Reader.ReadInt32At(size_t(position)));
            if (IsSwapping())
                count = __builtin_bswap32(count);
        }
        position += 4;
        TypeTreeIterator element = node.FirstChild();
        element = element ? element.NextSibling() : element;
        if (element && HasFixedLayout(element.GetNode()))
        {
            // The product is made in 64 bits, so a corrupt count can't wrap it; the final clamp
            // brings it back to the end.
            position += uint64_t(count) * uint32_t(element.GetNode().byteSize);
        }
        else if (element)
        {
            // One by one, until the data ends; an element that takes no bytes
            // means none of them does.
            for (uint32_t i = 0; i < count && position < end && !m_Reader.IsOutOfBounds(); ++i)
            {
                uint64_t before = position;
                SkipNode(element, position);
                if (position == before)
                    break;
            }
        }
    }
    else
    {
        // A structure takes the sum of its children, each aligned in its own call.
        for (TypeTreeIterator child = node.FirstChild(); child && position < end;
             child = child.NextSibling())
            SkipNode(child, position);
    }
    // Aligns the absolute position: a string of 5 one-byte characters at 100 ends at 109 and moves
    // on to 112.
    if ((record.metaFlags & kFieldAlignAfter) != 0)
        position = (position + 3) & ~uint64_t(3);
    position = std::min(position, end);
}
