/*
 * Registers the payment enum and the three handler classes with the scripting runtime, using the
 * member lists that the classes themselves are declared with.
 */
#include "Game/Data/Records/StoreEvents.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Data
{
TAVIX_MANAGED_ENUM_METADATA(PaymentKind, "Game.Data", "Game.Puzzle", "PaymentKind");
}  // namespace Game::Data

// This stands outside the namespace, so the class is named in full.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PurchaseFinishedHandler, "Game.Data", "Game.Puzzle",
                                 "PurchaseFinishedHandler", PURCHASE_FINISHED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PurchaseEndedHandler, "Game.Data", "Game.Puzzle",
                                 "PurchaseEndedHandler", PURCHASE_ENDED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::RestoreEndedHandler, "Game.Data", "Game.Puzzle",
                                 "RestoreEndedHandler", RESTORE_ENDED_HANDLER_MEMBERS);
