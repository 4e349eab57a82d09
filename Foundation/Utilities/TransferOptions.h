#pragma once
// The two flag words of serialization: the options of one transfer, given to
// its backend at construction, and the meta flags given with each field (and
// stored in each type-tree node). The bit values are part of the file format.

#include <cstdint>

// Options of a whole transfer. Bits not named here are carried unchanged.
enum TransferOptions : uint32_t
{
    kNoTransferOptions = 0,
    // Object references are stored as (file ID, path ID) of the file being read
    // or written; without it the instance ID itself is stored.
    kReadWriteFromSerializedFile = 1u << 0,
    // Type-tree generation: fields flagged kFieldNoIndex get index -1.
    kSkipIndexOfUnindexedFields = 1u << 5,
    // Set on every serialized file opened for reading.
    kSerializedFileOpened = 1u << 8,
    // The data has the other byte order.
    kSwapEndianess = 1u << 9,
    // Set on the tree the object reader generates to compare with a stored one.
    kTypeTreeForComparison = 1u << 13,
    // Object duplication: the write, the read-back and the remap pass.
    kIsCloningObject = 1u << 14,
    // Read references are resolved with the lookup that also sees the objects of
    // the load in progress.
    kResolveDuringLoad = 1u << 23,
    // The file is one of the built-in resource files.
    kIsBuiltinResourcesFile = 1u << 24,
    // Object duplication: the read-back (with kIsCloningObject).
    kIsCloneReadBack = 1u << 28,
};

// Per-field meta flags. Bits not named here are stored as given.
enum FieldMetaFlags : uint32_t
{
    kNoFieldMetaFlags = 0,
    kFieldHidden = 1u << 0,  // both fields of every object reference, string element arrays
    kFieldReadOnly = 1u << 4,
    kFieldFollowReference = 1u << 6,  // the dependency collector follows such references
    kFieldCheckBox = 1u << 8,         // boolean fields
    kFieldScript = 1u << 11,          // script fields; also a transform's position, rotation, scale
    kFieldNoIndex = 1u << 12,     // left out of the field index under kSkipIndexOfUnindexedFields
    kFieldAlignAfter = 1u << 14,  // aligned to 4 after this field
    kFieldAnyChildAligned = 1u << 15,  // some descendant carries kFieldAlignAfter
    kFieldHierarchy = 1u << 16,        // hierarchy links: children, parent, game object, components
    kFieldVectorOrColor = 1u << 21,
    kFieldBitMask = 1u << 22,
    kFieldNotAnimatable = 1u << 23,  // property binding never binds it: lightmap fields and others
    kFieldCharScriptField = 1u << 25,
    kFieldScriptReference = 1u << 26,
};

// What a backend answers about itself, for class routines that do some work
// only when reading, writing or remapping; and one pointer-sized slot that the
// caller sets and field routines may read.
template <bool kReading, bool kWriting, bool kRemapping, bool kGeneratingTypeTree>
struct TransferBackendKind
{
    static constexpr bool IsReading() { return kReading; }
    static constexpr bool IsWriting() { return kWriting; }
    static constexpr bool IsRemapping() { return kRemapping; }
    static constexpr bool IsGeneratingTypeTree() { return kGeneratingTypeTree; }

    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

private:
    void* m_UserData = nullptr;
};
