/*
 * Stores a sparse texture's description by passing each field to a transfer backend under its
 * stored name, after the base class's own fields.
 */
#include "Runtime/Graphics/SparseTexture.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(SparseTexture);

SparseTexture::SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

template <class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Runs after the last field, so the check sees every value; backends that write compile
    // without it.
    if constexpr (TransferFunction::IsReading())
        CheckStoredSettings();
}

TAVIX_IMPLEMENT_TRANSFER(SparseTexture);
