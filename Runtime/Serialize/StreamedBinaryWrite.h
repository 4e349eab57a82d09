/*
 * Turns objects into a flat byte stream by walking their fields through one templated Transfer,
 * which picks a stored form for each type at compile time. Containers, pairs and nested objects
 * recurse through the same call until they reach basic values or character runs, and those go to
 * the one block writer held here. Names and meta flags leave no trace in the stream, so field
 * order alone decides the layout.
 */
#pragma once
// The streamed write backend: values in the running platform's byte order,
// through a CachedBlockWriter.

#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/FileReferences.h"
#include "Runtime/Serialize/SerializeTraits.h"

struct Matrix4x4f;

class BinaryWriteTransfer : public TransferBackendKind<false, true, false, false>
{
public:
    enum
    {
        kRunningPlatform = -2
    };

    explicit BinaryWriteTransfer(uint32_t options, int targetPlatform = kRunningPlatform)
        : m_Options(options), m_TargetPlatform(targetPlatform)
    {
    }

    uint32_t GetOptions() const { return m_Options; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    CachedBlockWriter& GetCachedWriter() { return m_Writer; }

    static constexpr bool IsSwapping() { return false; }

    // Stores nothing: the version an object reports here doesn't reach the stream.
    void SetVersion(int) {}
    void Align() { m_Writer.Align4(); }

    template <class T>
    void TransferRoot(T& object)
    {
        object.Transfer(*this);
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
        {
            // The padding follows the characters: "abc" takes 4 bytes of length, 3 of text and 1
            // of zero, 8 from an aligned start.
            TransferString(data);
            m_Writer.Align4();
        }
        else if constexpr (kind == TransferKind::kSharedName)
        {
            // A null name is stored like an empty one, as a zero count.
            const char* text = data.c_str() != nullptr ? data.c_str() : "";
            WriteCharacters(text, std::strlen(text));
            m_Writer.Align4();
        }
        else if constexpr (kind == TransferKind::kArray)
        {
            using Element = TransferElementType<T>;
            uint32_t count = static_cast<uint32_t>(data.size());
            TransferBasicData(count);
            // Plain elements go out as one run of memory, others one at a time. Neither path pads
            // after the last element, so a type that needs alignment there must call Align()
            // itself.
            if constexpr (kIsPlainTransferValue<Element>)
            {
                if (count != 0)
                    m_Writer.Write(data.data(), size_t(count) * sizeof(Element));
            }
            else
            {
                for (Element& element : data)
                    Transfer(element, "data");
            }
        }
        else if constexpr (kind == TransferKind::kSet || kind == TransferKind::kMap)
        {
            uint32_t count = static_cast<uint32_t>(data.size());
            TransferBasicData(count);
            for (const auto& entry : data)
            {
                // Entries are visited as const, but Transfer takes a mutable reference, so each is
                // copied first.
                TransferElementType<T> element(entry);
                Transfer(element, "data");
            }
        }
        else if constexpr (kind == TransferKind::kPair)
        {
            Transfer(data.first, "first");
            Transfer(data.second, "second");
        }
        else if constexpr (kind == TransferKind::kObjectReference)
            WriteObjectReference(data.GetInstanceID());
        else if constexpr (kind == TransferKind::kObjectPointer)
            WriteObjectReference(GetReferenceInstanceID(data));
        else
            data.Transfer(*this);
    }

    template <class T>
    void TransferBasicData(const T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
            m_Writer.Write(uint8_t(data ? 1 : 0));
        else
            m_Writer.Write(data);
    }

    // The stored pair of a reference to the object of instanceID (0: none).
    void WriteObjectReference(int instanceID)
    {
        // Both forms take 12 bytes. Without the option, the first number is the instance ID itself
        // and the second stays 0.
        int32_t fileID = instanceID;
        int64_t pathID = 0;
        if ((m_Options & kReadWriteFromSerializedFile) != 0)
            InstanceIDToFileID(instanceID, fileID, pathID);
        TransferBasicData(fileID);
        TransferBasicData(pathID);
    }

    void TransferTypeless(uint32_t* byteSize, const char* name,
                          uint32_t metaFlags = kNoFieldMetaFlags)
    {
        (void)name;
        (void)metaFlags;
        // Stores only the size; TransferTypelessData must follow with the same size to store the
        // bytes.
        TransferBasicData(*byteSize);
    }
    void TransferTypelessData(uint32_t byteSize, const void* data)
    {
        if (byteSize != 0)
            m_Writer.Write(data, byteSize);
        m_Writer.Align4();
    }

    // u32 length, then the characters; no alignment of its own.
    template <class String>
    void TransferString(const String& string)
    {
        WriteCharacters(string.data(), string.size());
    }

    void Transfer4x32(const void* values) { m_Writer.Write(values, 16); }

    // 16 floats in row order (e00, e01, ... e33) from the column-major storage.
    void TransferMatrix4x4(const Matrix4x4f& matrix);

private:
    void WriteCharacters(const char* text, size_t length)
    {
        // The stored length is 32 bits wide, and the same narrowed count decides how many
        // characters follow.
        uint32_t count = static_cast<uint32_t>(length);
        TransferBasicData(count);
        if (count != 0)
            m_Writer.Write(text, count);
    }

    uint32_t m_Options;
    CachedBlockWriter m_Writer;
    int m_TargetPlatform;
};
