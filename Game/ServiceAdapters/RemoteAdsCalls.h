#pragma once
// What the service adapters ask of the remote settings above them
// (Game/Services/JsonFileStore.h): whether the settings document allows ads.
// JsonFileStore.cpp (TavixGameServices) installs this at start-up, and every
// executable with the adapters links it. Main thread only.

#include "Foundation/CallTable/CallTable.h"

namespace Game::ServiceAdapters
{
struct RemoteAdsCalls
{
    // Through the file store's getter (which makes a store when none
    // exists): false without a store, without its ads record or with the
    // record's switch off.
    bool (*adsEnabled)();
};

extern constinit CallTable<RemoteAdsCalls> g_RemoteAdsCalls;
}  // namespace Game::ServiceAdapters
