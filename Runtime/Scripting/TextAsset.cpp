/*
 * Holds the content of a text asset and transfers it together with its path name after the fields
 * of the base class.
 */
#include "Runtime/Scripting/TextAsset.h"

#include <type_traits>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(TextAsset);

TextAsset::TextAsset(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

bool TextAsset::SetScriptData(const EngineString& text, bool)
{
    m_Script = text;
    return true;
}

const EngineString& TextAsset::GetScriptName() const
{
    // Static, so the returned reference stays valid after the call.
    static const EngineString kEmpty;
    return kEmpty;
}

// Remapping object references stops after the base class, because the two strings hold none.
template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A text asset references no objects.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    // The stored meta flags of the content: hidden, and bit 26.
    transfer.Transfer(m_Script, "m_Script", kFieldHidden | kFieldScriptReference);
    transfer.Transfer(m_PathName, "m_PathName", kFieldHidden);
}

TAVIX_IMPLEMENT_TRANSFER(TextAsset);
