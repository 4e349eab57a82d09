#pragma once
// The store's events as the records' side sees them: how a purchase was paid
// and the handlers of the store manager's purchase and restore events
// (Game/Services/StoreManager.h raises them).

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Game::Data
{
// How a purchase was paid: real money through the store, or coins.
enum class PaymentKind : int32_t
{
    Store = 0,
    Coins = 1,
};
TAVIX_MANAGED_ENUM(PaymentKind);

#define PURCHASE_FINISHED_HANDLER_MEMBERS(X)                                                       \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A finished purchase: the product id, the caller's flag and the payment.
class PurchaseFinishedHandler final
    : public System::TypedDelegate<PurchaseFinishedHandler,
                                   void(System::String*, bool, PaymentKind)>
{
    TAVIX_MANAGED_CLASS(PurchaseFinishedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(PURCHASE_FINISHED_HANDLER_MEMBERS)
};

#define PURCHASE_ENDED_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A purchase that ended without one: the store's error text.
class PurchaseEndedHandler final
    : public System::TypedDelegate<PurchaseEndedHandler, void(System::String*)>
{
    TAVIX_MANAGED_CLASS(PurchaseEndedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(PURCHASE_ENDED_HANDLER_MEMBERS)
};

#define RESTORE_ENDED_HANDLER_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A restore's end: success and the store's error text.
class RestoreEndedHandler final
    : public System::TypedDelegate<RestoreEndedHandler, void(bool, System::String*)>
{
    TAVIX_MANAGED_CLASS(RestoreEndedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(RESTORE_ENDED_HANDLER_MEMBERS)
};
}  // namespace Game::Data
