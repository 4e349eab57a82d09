#include "Game/Data/Records/StoreEvents.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
TAVIX_MANAGED_ENUM_METADATA(PaymentKind, "Game.Data", "Game.Puzzle", "PaymentKind");
}  // namespace Game::Puzzle

#define TAVIX_STORE_DELEGATE(Name)                                                                 \
    TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::Name, "Game.Data", "Game.Puzzle", #Name)            \
    {                                                                                              \
        b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);                                \
        b.Method("Invoke", &Game::Puzzle::Name::Invoke);                                           \
    }
TAVIX_STORE_DELEGATE(PurchaseFinishedHandler)
TAVIX_STORE_DELEGATE(PurchaseEndedHandler)
TAVIX_STORE_DELEGATE(RestoreEndedHandler)
#undef TAVIX_STORE_DELEGATE
