#pragma once
// The object-reference remap backend: runs a class transfer routine for its
// object references only. Each reference is handed, as an instance ID with the
// meta flags in force (its own OR those of every enclosing field), to a remap
// functor; with write-back on, the functor's answer replaces the reference.

#include "Foundation/Utilities/STLAllocator.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/Serialize/SerializeTraits.h"

class GenerateIDFunctor
{
public:
    // The instance ID to use in place of the given one.
    virtual int RemapID(int instanceID, uint32_t metaFlags) = 0;

protected:
    ~GenerateIDFunctor() = default;
};

class PPtrRemapTransfer : public TransferBackendKind<false, false, true, false>
{
public:
    PPtrRemapTransfer(uint32_t options, bool writeBack);
    PPtrRemapTransfer(const PPtrRemapTransfer&) = delete;
    PPtrRemapTransfer& operator=(const PPtrRemapTransfer&) = delete;

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsWritingBack() const { return m_WriteBack; }

    static constexpr bool IsSwapping() { return false; }

    void SetVersion(int) {}
    void Align() {}

    template <class T>
    void TransferRoot(T& object)
    {
        object.Transfer(*this);
    }
    void TransferTypeless(uint32_t*, const char*, uint32_t = kNoFieldMetaFlags) {}
    void TransferTypelessData(uint32_t, const void*) {}

    void PushMetaFlags(uint32_t flags);
    void PopMetaFlags();
    uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoFieldMetaFlags)
    {
        (void)name;
        constexpr TransferKind kind = kTransferKind<T>;
        if constexpr (kind == TransferKind::kObjectPointer)
        {
            using Target = std::remove_pointer_t<T>;
            WithMetaFlags(metaFlags,
                          [&]
                          {
                              int instanceID = RemapInstanceID(GetReferenceInstanceID(data));
                              if (m_WriteBack)
                                  data =
                                      ResolveObjectPointer<Target>(instanceID, kNoTransferOptions);
                          });
        }
        else if constexpr (kind == TransferKind::kObjectReference)
        {
            using Target = TransferElementType<T>;
            WithMetaFlags(
                metaFlags,
                [&]
                {
                    int instanceID = RemapInstanceID(data.GetInstanceID());
                    if (m_WriteBack)
                        data.SetInstanceID(GetReferenceInstanceID(
                            ResolveObjectPointer<Target>(instanceID, kNoTransferOptions)));
                });
        }
        else if constexpr (kMayHoldReferences<T>)
        {
            WithMetaFlags(metaFlags, [&] { TransferParts(data); });
        }
    }

    // Hands one reference to the functor with the meta flags in force; answers
    // the functor's ID.
    int RemapInstanceID(int instanceID);

private:
    // Numbers, strings and arrays of them hold no reference: passed over.
    template <class T>
    static constexpr bool MayHoldReferences()
    {
        constexpr TransferKind kind = kTransferKind<T>;
        if constexpr (kind == TransferKind::kBasic || kind == TransferKind::kString ||
                      kind == TransferKind::kSharedName)
            return false;
        else if constexpr (kind == TransferKind::kArray || kind == TransferKind::kSet)
            return MayHoldReferences<TransferElementType<T>>();
        else
            return true;
    }
    template <class T>
    static constexpr bool kMayHoldReferences = MayHoldReferences<T>();

    template <class Body>
    void WithMetaFlags(uint32_t metaFlags, Body body)
    {
        if (metaFlags == 0)
        {
            body();
            return;
        }
        PushMetaFlags(metaFlags);
        body();
        PopMetaFlags();
    }

    template <class T>
    void TransferParts(T& data)
    {
        constexpr TransferKind kind = kTransferKind<T>;
        if constexpr (kind == TransferKind::kArray)
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
        else if constexpr (kind == TransferKind::kSet || kind == TransferKind::kMap)
        {
            // Keys are constant inside the container: walk copies, and put them
            // back when references may have changed.
            T remapped;
            for (const auto& entry : data)
            {
                TransferElementType<T> element(entry);
                Transfer(element, "data");
                if (m_WriteBack)
                    remapped.insert(std::move(element));
            }
            if (m_WriteBack)
                data.swap(remapped);
        }
        else if constexpr (kind == TransferKind::kPair)
        {
            Transfer(data.first, "first");
            Transfer(data.second, "second");
        }
        else
        {
            data.Transfer(*this);
        }
    }

    uint32_t m_Options;
    GenerateIDFunctor* m_Functor = nullptr;
    dynamic_array<uint32_t> m_MetaFlagStack;
    uint32_t m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};

// Gathers every object reachable through references that carry
// kFieldFollowReference. Each object newly put into the set is walked once,
// from an explicit list of pending objects (Collect), never by recursion.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    using IDSet = std::set<int, std::less<int>, stl_allocator<int, kMemSerialization>>;

    explicit IDCollectorFunctor(IDSet& set) : m_IDs(set), m_Pending(kMemSerialization) {}
    virtual ~IDCollectorFunctor() = default;

    int RemapID(int instanceID, uint32_t metaFlags) override;
    // Walks every pending object, and the objects they add, until none is left.
    void Collect();

private:
    IDSet& m_IDs;
    dynamic_array<Object*> m_Pending;
};

// Puts the object and everything reachable from it through references with
// kFieldFollowReference into the set; objects already in the set are not walked again.
void CollectReferencedObjectIDs(Object* object, IDCollectorFunctor::IDSet& set);
