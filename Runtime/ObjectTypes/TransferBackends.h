#pragma once
// The transfer backends, listed once. Every other list of them (the forward
// declarations and Object's virtual operations in Object.h, the overrides of
// TAVIX_DECLARE_TRANSFER, the instantiations of TAVIX_IMPLEMENT_TRANSFER) is
// made from this one, in this order. A new backend is one more line here, its
// class in its own header, and that header included by TransferFunctions.h.
//
// X(Backend, arg) is called once per backend class; arg is passed through
// unchanged (left empty where X needs nothing more).
#define TAVIX_TRANSFER_BACKENDS(X, arg)                                                            \
    X(BinaryWriteTransfer, arg)                                                                    \
    X(BinaryReadTransfer, arg)                                                                     \
    X(PPtrRemapTransfer, arg)                                                                      \
    X(TypeTreeTransfer, arg)                                                                       \
    X(SwappedBinaryReadTransfer, arg)                                                              \
    X(TypeTreeReadTransfer, arg)

#define TAVIX_FORWARD_DECLARE_TRANSFER_BACKEND(backend, unused) class backend;
TAVIX_TRANSFER_BACKENDS(TAVIX_FORWARD_DECLARE_TRANSFER_BACKEND, )
#undef TAVIX_FORWARD_DECLARE_TRANSFER_BACKEND
