#pragma once
// The type-tree-matched read backend: reads an object whose stored layout (its
// stored type tree) differs from the running code's. Each field the class
// routine asks for is looked up by name among the stored children of the open
// stored field, and read directly, field by field, through a converter, or not
// at all (it then keeps its value). Stored fields nobody asks for are skipped.

#include "Foundation/Math/TransferColor32.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Serialize/TypeTreeIterator.h"

class TypeTreeReadTransfer : public TransferBackendKind<true, false, false, false>
{
public:
    // What BeginField found.
    enum FieldMatch
    {
        kNotStored = 0,
        kStoredFieldByField = 1,  // the requested type, variable or aligned: read its children
        kStoredDirect =
            2,  // the requested type, fixed size, not aligned: read at the field's position
        kStoredOtherType = -1,  // another type: through the converter, when there is one
    };

    // The stored tree describes the object's byteSize bytes at basePosition of
    // the reader's cache (the caller starts the reader on them).
    TypeTreeReadTransfer(const TypeTree& storedTree, size_t basePosition, size_t byteSize,
                         uint32_t options, MemLabelIdentifier label);
    ~TypeTreeReadTransfer();
    TypeTreeReadTransfer(const TypeTreeReadTransfer&) = delete;
    TypeTreeReadTransfer& operator=(const TypeTreeReadTransfer&) = delete;

    uint32_t GetOptions() const { return m_Options; }
    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }
    CachedBlockReader& GetCachedReader() { return m_Reader; }
    const TypeTree& GetStoredTree() const { return *m_StoredRoot.GetTree(); }
    size_t GetBasePosition() const { return m_BasePosition; }
    size_t GetByteSize() const { return m_ByteSize; }
    // Consulted before the global registry when set.
    void SetRenamedFields(const RenamedFieldRegistry* registry) { m_RenamedFields = registry; }

    bool IsSwapping() const { return (m_Options & kSwapEndianess) != 0; }

    // Field lookup. Every result but kNotStored opened the field: EndField closes it.
    FieldMatch BeginField(const char* name, const char* typeName, ConversionFunction* converter,
                          bool takeStoredType);
    void EndField();
    // Opens the array field and reads its count; false when it is not stored
    // (count untouched). A stored count the object's data cannot back reads as 0.
    bool BeginArray(const char* name, const char* typeName, int32_t& count);
    void EndArray();

    // The stored node of the open field and its position in the stream.
    TypeTreeIterator GetStoredNode() const { return Top().storedNode; }
    size_t GetFieldPosition() const { return Top().basePosition; }
    // The open field's stored value of the given width, byte-reversed when the data is.
    template <class T>
    T ReadStoredValue()
    {
        T value;
        ReadStoredBytes(&value, sizeof(T));
        if (IsSwapping())
            SwapEndianBytes(value);
        return value;
    }

    void SetVersion(int version);
    // Queries on the stored version of the open field (the class being read).
    bool IsCurrentVersion() const;
    bool IsStoredVersion(int version) const;
    bool IsStoredVersionAtMost(int version) const;
    // Whether the field transferred last was found in the stored data.
    bool DidReadLastField() const { return m_DidReadLastField; }

    void Align() {}

    template <class T>
    void Transfer(T& data, const char* name, uint32_t = kNoFieldMetaFlags)
    {
        TransferField(data, name, RequestedTypeName<T>(), TakesStoredType<T>());
    }
    // A 32-bit colour, its "rgba" read as stored or reversed in swapped data as
    // the field holding it calls for; converted values are reversed as stored.
    void TransferColor32(ColorRGBA32& color, const char* name, Color32Field field);
    // The open "BitField"'s "m_Bits". Masks of the oldest version knew 16
    // layers: one with the built-in layer 5 set had every later layer set too.
    void TransferBitField(uint32_t& bits);

    template <class T>
    void TransferRoot(T& object)
    {
        BeginField("Base", Object::ClassIDToName(object.GetClassIDVirtual()), nullptr, true);
        object.Transfer(*this);
        EndField();
    }

    // Raw byte blocks: the count (0 when the block is not stored), then the bytes
    // that follow the stored count, and the alignment when the stored field has it.
    uint32_t ReadTypelessSize(const char* name);
    void ReadTypelessData(uint32_t count, void* destination);
    void TransferTypeless(uint32_t* byteSize, const char* name, uint32_t = kNoFieldMetaFlags)
    {
        *byteSize = ReadTypelessSize(name);
    }
    void TransferTypelessData(uint32_t byteSize, void* data) { ReadTypelessData(byteSize, data); }

private:
    struct PositionRecord
    {
        TypeTreeIterator storedNode;
        const char* requestedTypeName;
        size_t basePosition;
        int expectedVersion;
        size_t hintPosition;
        TypeTreeIterator hintChild;
    };
    struct ArrayRecord
    {
        int32_t nextIndex;
        size_t cachedPosition;
        int32_t cachedIndex;
    };

    template <class T>
    static const char* RequestedTypeName()
    {
        constexpr TransferKind kind = kTransferKind<T>;
        if constexpr (kind == TransferKind::kBasic)
            return BasicTypeName<T>();
        else if constexpr (kind == TransferKind::kObjectPointer ||
                           kind == TransferKind::kObjectReference)
            return "PPtr";
        else
            return ContainerTypeName<T>();
    }
    // Containers, pairs and references match whatever type they are stored as.
    template <class T>
    static constexpr bool TakesStoredType()
    {
        constexpr TransferKind kind = kTransferKind<T>;
        return kind != TransferKind::kBasic && kind != TransferKind::kString &&
               kind != TransferKind::kSharedName && kind != TransferKind::kStructure;
    }

    // The inside of the open field.
    template <class T>
    void TransferOpenField(T& data)
    {
        constexpr TransferKind kind = kTransferKind<T>;
        if constexpr (kind == TransferKind::kBasic)
        {
            if constexpr (std::is_same_v<T, bool>)
                data = ReadStoredValue<uint8_t>() != 0;
            else
                data = ReadStoredValue<T>();
        }
        else if constexpr (kind == TransferKind::kString)
            ReadString(data);
        else if constexpr (kind == TransferKind::kSharedName)
        {
            // A name never assigned holds null.
            TempString text(data.c_str() != nullptr ? data.c_str() : "");
            ReadString(text);
            data.Assign(text.c_str(), m_MemLabel);
        }
        else if constexpr (kind == TransferKind::kArray)
            ReadArray(data);
        else if constexpr (kind == TransferKind::kSet || kind == TransferKind::kMap)
            ReadAssociative(data);
        else if constexpr (kind == TransferKind::kPair)
        {
            Transfer(data.first, "first");
            Transfer(data.second, "second");
        }
        else if constexpr (kind == TransferKind::kObjectReference)
            data.SetInstanceID(ReadObjectReference());
        else if constexpr (kind == TransferKind::kObjectPointer)
            data = ResolveObjectPointer<std::remove_pointer_t<T>>(ReadObjectReference(), m_Options);
        else
            data.Transfer(*this);
    }

    template <class String>
    void ReadString(String& string)
    {
        int32_t count = int32_t(string.size());
        if (!BeginArray("Array", "Array", count))
            return;
        string.resize(size_t(uint32_t(count)));
        for (size_t i = 0; i < string.size(); ++i)
            Transfer(string[i], "data");
        EndArray();
    }

    template <class Container>
    void ReadArray(Container& data)
    {
        using Element = TransferElementType<Container>;
        int32_t count = int32_t(data.size());
        if (!BeginArray("Array", "Array", count))
            return;
        GiveTransferLabel(data, m_MemLabel);
        ResizeTransferArray(data, size_t(uint32_t(count)));
        if (count != 0)
        {
            const char* elementType = RequestedTypeName<Element>();
            FieldMatch probe = BeginField("data", elementType, nullptr, true);
            if (probe == kStoredDirect)
            {
                // Fixed layout: every element's position is a multiplication away.
                size_t element = m_Positions.size() - 1;
                size_t first = m_Positions[element].basePosition;
                size_t byteSize = size_t(m_Positions[element].storedNode.GetNode().byteSize);
                m_Arrays.back().nextIndex = 0;
                for (size_t i = 0; i < data.size(); ++i)
                {
                    PositionRecord& record = m_Positions[element];
                    record.basePosition = record.hintPosition = first + i * byteSize;
                    record.hintChild = record.storedNode.FirstChild();
                    ++m_Arrays.back().nextIndex;
                    TransferOpenField(data[i]);
                }
                EndField();
            }
            else
            {
                if (probe != kNotStored)
                    EndField();
                m_Arrays.back().nextIndex = 0;
                for (Element& element : data)
                    TransferField(element, "data", elementType, true);
            }
        }
        EndArray();
    }

    template <class T>
    void TransferField(T& data, const char* name, const char* typeName, bool takeStoredType)
    {
        ConversionFunction convert;
        FieldMatch match = BeginField(name, typeName, &convert, takeStoredType);
        if (match == kNotStored)
            return;
        if (match == kStoredOtherType)
        {
            if (convert != nullptr)
                convert(&data, *this);
        }
        else
        {
            TransferOpenField(data);
        }
        EndField();
    }

    template <class Container>
    void ReadAssociative(Container& data)
    {
        using Element = TransferElementType<Container>;
        int32_t count = 0;
        if (!BeginArray("Array", "Array", count))
            return;
        data.clear();
        const char* elementType = RequestedTypeName<Element>();
        for (int32_t i = 0; i < count; ++i)
        {
            Element element{};
            TransferField(element, "data", elementType, true);
            data.insert(std::move(element));
        }
        EndArray();
    }

    // A basic child of the open field: read directly (reversed when the data is
    // and reverse is set) or through its converter; false when not read.
    bool ReadBasicField(const char* name, const char* typeName, void* destination, size_t size,
                        bool reverse);
    int ReadObjectReference();
    void ReadStoredBytes(void* destination, size_t size);
    // Moves position past the node's stored bytes; never past the object's end.
    void SkipNode(TypeTreeIterator node, uint64_t& position);
    const PositionRecord& Top() const { return m_Positions.back(); }
    PositionRecord& Top() { return m_Positions.back(); }

    uint32_t m_Options;
    MemLabelIdentifier m_MemLabel;
    CachedBlockReader m_Reader;
    size_t m_BasePosition;
    size_t m_ByteSize;
    TypeTreeIterator m_StoredRoot;
    dynamic_array<PositionRecord> m_Positions;
    dynamic_array<ArrayRecord> m_Arrays;
    bool m_DidReadLastField = false;
    const RenamedFieldRegistry* m_RenamedFields = nullptr;
    uint64_t m_ElementsMade = 0;     // array elements read so far, at most the byte size
    bool m_TypelessAligned = false;  // the stored byte block is followed by alignment
};
