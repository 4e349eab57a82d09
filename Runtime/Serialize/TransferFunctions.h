#pragma once
// Everything a serializable class's .cpp needs: the backends (listed in
// Runtime/ObjectTypes/TransferBackends.h), and the macro that instantiates the class's Transfer
// routine for each of them.
//
//   // Foo.h, in the class:  TAVIX_DECLARE_TRANSFER()  (Runtime/ObjectTypes/Object.h)
//   // Foo.cpp:
//   template <class TransferFunction>
//   void Foo::Transfer(TransferFunction& transfer)
//   {
//       Super::Transfer(transfer);
//       transfer.Transfer(m_Value, "m_Value");
//   }
//   TAVIX_IMPLEMENT_TRANSFER(Foo)

#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// One backend's instantiation of name's Transfer routine and the virtual
// operation that runs it.
#define TAVIX_IMPLEMENT_TRANSFER_FOR(backend, name)                                                \
    template void name::Transfer<backend>(backend & transfer);                                     \
    void name::VirtualTransfer(backend& transfer)                                                  \
    {                                                                                              \
        transfer.TransferRoot(*this);                                                              \
    }

#define TAVIX_IMPLEMENT_TRANSFER(name)                                                             \
    TAVIX_TRANSFER_BACKENDS(TAVIX_IMPLEMENT_TRANSFER_FOR, name) static_assert(true, "")
