#pragma once
// Whether an object's class runs a managed class's own implementation of one
// of its virtual methods (its own or one it inherits), so that a hot loop may
// run that implementation inline and dispatch only to overrides. The answer
// compares the object's vtable slot with the class's; an override anywhere
// below answers false, and so does every object while the class has no
// vtable yet.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

template <class C>
class VirtualImplementation
{
public:
    template <typename F>
    explicit VirtualImplementation(F C::*method)
    {
        auto bits = std::bit_cast<ScriptingBuilderDetail::MemberFunctionBits>(method);
        const ScriptingClass* klass = C::GetScriptingClassStatic();
        // Only a virtual method of the primary vtable has a slot to compare.
        if ((bits.pointer & 1) == 0 || bits.adjust != 0 || klass == nullptr ||
            klass->vtableCount == 0 || klass->vtables[0].offset != 0)
            return;
        m_Slot = (bits.pointer - 1) / sizeof(void*);
        m_Implementation = static_cast<const void* const*>(klass->vtables[0].vtable)[m_Slot];
    }

    // object: not null, of class C or one derived from it.
    bool RunBy(const C* object) const
    {
        const void* const* vtable;
        std::memcpy(&vtable, static_cast<const void*>(object), sizeof vtable);
        // Without a class vtable the null implementation matches no slot.
        return vtable[m_Slot] == m_Implementation;
    }

private:
    size_t m_Slot = 0;
    const void* m_Implementation = nullptr;
};
