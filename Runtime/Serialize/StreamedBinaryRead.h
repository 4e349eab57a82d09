#pragma once
// The streamed read backends: BinaryReadTransfer reads data in the running
// platform's byte order, SwappedBinaryReadTransfer data of the other byte
// order (every 2-, 4- and 8-byte value is reversed after it is read; bytes and
// byte blocks are not). Every count read from the stream is checked against
// the bytes left in the reader's range before anything is sized for it.

#include "Foundation/Math/TransferColor32.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/FileReferences.h"
#include "Runtime/Serialize/SerializeTraits.h"

struct Matrix4x4f;

template <class Derived, bool kSwap>
class StreamedBinaryRead : public TransferBackendKind<true, false, false, false>
{
public:
    StreamedBinaryRead(uint32_t options, MemLabelIdentifier label)
        : m_Options(options), m_MemLabel(label)
    {
    }

    uint32_t GetOptions() const { return m_Options; }
    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }
    CachedBlockReader& GetCachedReader() { return m_Reader; }

    static constexpr bool IsSwapping() { return kSwap; }

    void SetVersion(int) {}
    void Align() { m_Reader.Align4(); }

    // What an object's read operation runs: its class routine.
    template <class T>
    void TransferRoot(T& object)
    {
        object.Transfer(Self());
    }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoFieldMetaFlags)
    {
        (void)name;
        (void)metaFlags;
        constexpr TransferKind kind = kTransferKind<T>;
        if constexpr (kind == TransferKind::kBasic)
            TransferBasicData(data);
        else if constexpr (kind == TransferKind::kString)
            TransferStringField(data);
        else if constexpr (kind == TransferKind::kSharedName)
            TransferSharedName(data);
        else if constexpr (kind == TransferKind::kArray)
            TransferArray(data);
        else if constexpr (kind == TransferKind::kSet || kind == TransferKind::kMap)
            TransferAssociative(data);
        else if constexpr (kind == TransferKind::kPair)
        {
            Self().Transfer(data.first, "first");
            Self().Transfer(data.second, "second");
        }
        else if constexpr (kind == TransferKind::kObjectReference)
            data.SetInstanceID(ReadObjectReference());
        else if constexpr (kind == TransferKind::kObjectPointer)
        {
            using Target = std::remove_pointer_t<T>;
            data = ResolveObjectPointer<Target>(ReadObjectReference(), m_Options);
        }
        else
            data.Transfer(Self());
    }

    // One value as stored: 1, 2, 4 or 8 bytes.
    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            m_Reader.Read(byte);
            data = byte != 0;
        }
        else
        {
            m_Reader.Read(data);
            if constexpr (kSwap)
                SwapEndianBytes(data);
        }
    }

    // An object reference's stored pair, as the instance ID it names.
    int ReadObjectReference()
    {
        int32_t fileID;
        int64_t pathID;
        TransferBasicData(fileID);
        TransferBasicData(pathID);
        if ((m_Options & kReadWriteFromSerializedFile) != 0)
            return FileIDToInstanceID(fileID, pathID);
        return fileID;
    }

    // Raw byte blocks: the count, then (TransferTypelessData) the bytes, aligned.
    // A count the data cannot back reads as 0.
    void TransferTypeless(uint32_t* byteSize, const char* name,
                          uint32_t metaFlags = kNoFieldMetaFlags)
    {
        (void)name;
        (void)metaFlags;
        TransferBasicData(*byteSize);
        if (!m_Reader.CanRead(*byteSize))
            *byteSize = 0;
    }
    // Without a destination the bytes are skipped.
    void TransferTypelessData(uint32_t byteSize, void* data)
    {
        if (byteSize != 0)
        {
            if (data != nullptr)
                m_Reader.Read(data, byteSize);
            else
                m_Reader.Skip(byteSize);
        }
        m_Reader.Align4();
    }

    // u32 length, then the characters; no alignment of its own.
    template <class String>
    void TransferString(String& string)
    {
        uint32_t length;
        TransferBasicData(length);
        if (!m_Reader.CanRead(length))
        {
            string.clear();
            return;
        }
        string.resize(length);
        if (length != 0)
            m_Reader.Read(string.data(), length);
    }

    // A 32-bit colour, its bytes reversed in swapped data only when the field
    // holding it calls for that.
    void TransferColor32(ColorRGBA32& color, const char*, Color32Field field)
    {
        uint32_t rgba;
        m_Reader.Read(rgba);
        if (kSwap && !KeepsStoredByteOrder(field))
            SwapEndianBytes(rgba);
        color = ColorRGBA32::FromUInt32(rgba);
    }

    // Four consecutive 32-bit values (a float colour, a rectangle, a 4-vector).
    void Transfer4x32(void* values)
    {
        uint32_t words[4];
        m_Reader.Read(words, sizeof(words));
        if constexpr (kSwap)
            for (uint32_t& word : words)
                SwapEndianBytes(word);
        std::memcpy(values, words, sizeof(words));
    }

protected:
    Derived& Self() { return static_cast<Derived&>(*this); }

    template <class String>
    void TransferStringField(String& string)
    {
        if (m_Reader.GetArmedResourceImage() != nullptr)
        {
            // The characters stay in the image; the string keeps its contents.
            uint32_t size, offset;
            TransferBasicData(size);
            TransferBasicData(offset);
            m_Reader.GetResourceImagePointer(offset, size);
            m_Reader.DisarmResourceImage();
        }
        else
        {
            TransferString(string);
        }
        m_Reader.Align4();
    }

    void TransferSharedName(SharedName& name)
    {
        TempString text;
        TransferStringField(text);
        name.Assign(text.c_str(), m_MemLabel);
    }

    template <class Container>
    void TransferArray(Container& data)
    {
        using Element = TransferElementType<Container>;
        uint32_t count;
        TransferBasicData(count);
        if (m_Reader.GetArmedResourceImage() != nullptr)
        {
            TransferArrayFromResourceImage(data, count);
            return;
        }
        if (!m_Reader.CanRead(count * MinimumStoredSize<Element>()))
        {
            ResizeTransferArray(data, 0);
            return;
        }
        GiveTransferLabel(data, m_MemLabel);
        ResizeTransferArray(data, count);
        if constexpr (kIsPlainTransferValue<Element>)
        {
            if (count != 0)
                m_Reader.Read(data.data(), size_t(count) * sizeof(Element));
            if constexpr (kSwap && sizeof(Element) > 1)
                for (Element& element : data)
                    SwapEndianBytes(element);
        }
        else
        {
            for (Element& element : data)
                Self().Transfer(element, "data");
        }
    }

    // The count, then the byte offset of the elements in the armed image.
    template <class Container>
    void TransferArrayFromResourceImage(Container& data, uint32_t count)
    {
        using Element = TransferElementType<Container>;
        uint32_t offset;
        TransferBasicData(offset);
        void* source = m_Reader.GetResourceImagePointer(offset, size_t(count) * sizeof(Element));
        m_Reader.DisarmResourceImage();
        if constexpr (kIsPlainTransferValue<Element>)
        {
            if (source == nullptr)
                count = 0;
            GiveTransferLabel(data, m_MemLabel);
            ResizeTransferArray(data, count);
            if (count != 0)
                std::memcpy(data.data(), source, size_t(count) * sizeof(Element));
        }
    }

    // Sets and maps: cleared, then each element read and inserted.
    template <class Container>
    void TransferAssociative(Container& data)
    {
        using Element = TransferElementType<Container>;
        uint32_t count;
        TransferBasicData(count);
        data.clear();
        if (!m_Reader.CanRead(count * MinimumStoredSize<Element>()))
            return;
        for (uint32_t i = 0; i < count; ++i)
        {
            Element element{};
            Self().Transfer(element, "data");
            data.insert(std::move(element));
        }
    }

    uint32_t m_Options;
    MemLabelIdentifier m_MemLabel;
    CachedBlockReader m_Reader;
};

class BinaryReadTransfer : public StreamedBinaryRead<BinaryReadTransfer, false>
{
public:
    using StreamedBinaryRead::StreamedBinaryRead;

    // 16 floats in row order (e00, e01, ... e33) into the column-major storage.
    void TransferMatrix4x4(Matrix4x4f& matrix);
};

class SwappedBinaryReadTransfer : public StreamedBinaryRead<SwappedBinaryReadTransfer, true>
{
public:
    using StreamedBinaryRead::StreamedBinaryRead;
};
