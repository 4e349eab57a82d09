#pragma once
// FastPropertyName: a shader property name as a 32-bit ID, and the process-wide
// registry that hands the IDs out. The top two bits tell the kind:
//   -1                        not initialised ("<noninit>")
//   0x00000000 + n            ordinary property n, numbered in order of first use
//   0x40000000 + i            the device's built-in vector i
//   0x80000000 + i            the device's built-in matrix i
//   0xC0000000 + i            the device's built-in texture i
// -1 is tested before the kind bits. An alias of a built-in interns to its
// canonical number. The registry exists from its runtime initialise callback
// to its clean-up callback; names interned before it exists (by static
// initialisers) are queued and get their IDs when it starts, in queue order.
// No lock: one thread at a time.

#include <cstdint>

struct FastPropertyName
{
    enum : uint32_t
    {
        kKindMask = 0xC0000000u,
        kIndexMask = 0x3FFFFFFFu,
        kBuiltinVector = 0x40000000u,
        kBuiltinMatrix = 0x80000000u,
        kBuiltinTexture = 0xC0000000u,
    };
    enum
    {
        kMaxPendingNames = 500
    };

    int32_t index = -1;

    // Interns name and writes its ID into target. Before the registry exists the
    // pair is queued and target is left alone; name must then outlive start-up.
    static void Init(FastPropertyName* target, const char* name);
    // The ID of name, interning it when new.
    static int32_t NameToIndex(const char* name);
    // The name of an ID; "<noninit>" for -1 and an unknown ordinary number.
    static const char* GetName(FastPropertyName name);
    static const char* GetName(int32_t id) { return GetName(FastPropertyName{id}); }
    // The low 28 bits of the CRC-32 of the name's bytes.
    static uint32_t HashName(const char* name);
    // The ID of the last interned name, in name order, whose hash matches; -1
    // when none does. Walks every name: for rare use.
    static int32_t FindByNameHash(uint32_t hash);

    // The runtime callbacks; tests call them to start the registry afresh.
    static void InitializeRegistry();
    static void CleanupRegistry();

    static bool IsBuiltin(int32_t id) { return id != -1 && uint32_t(id) > kIndexMask; }
    static bool IsBuiltinVector(int32_t id) { return (uint32_t(id) & kKindMask) == kBuiltinVector; }
    static bool IsBuiltinMatrix(int32_t id) { return (uint32_t(id) & kKindMask) == kBuiltinMatrix; }
    static bool IsBuiltinTexture(int32_t id)
    {
        return id != -1 && (uint32_t(id) & kKindMask) == kBuiltinTexture;
    }
    static int BuiltinIndex(int32_t id) { return int(uint32_t(id) & kIndexMask); }
};
