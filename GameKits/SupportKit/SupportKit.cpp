#include "GameKits/SupportKit/SupportKit.h"

#include <cstdio>
#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Tavix::Support
{
SupportKit* SupportKit::s_Instance = nullptr;

SupportKit* SupportKit::get_Instance()
{
    if (s_Instance == nullptr)
        s_Instance = New<SupportKit>();
    return s_Instance;
}

void SupportKit::Initialise()
{
    ++Initialisations;
}

void SupportKit::ShowConversation(MetadataTable* metadata)
{
    ++Conversations;
    LastMetadata = metadata;
    std::string pairs;
    if (metadata != nullptr)
        for (auto entry : *metadata)
            pairs += (pairs.empty() ? "" : ", ") +
                     (entry.key != nullptr ? entry.key->ToUTF8() : std::string()) + "=" +
                     (entry.value != nullptr ? entry.value->ToUTF8() : std::string());
    std::printf("Support conversation requested: %s\n", pairs.c_str());
    std::fflush(stdout);
}
}  // namespace Tavix::Support

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Support::SupportKit, "Tavix.Support", "Tavix.Support",
                                 "SupportKit", SUPPORT_KIT_MEMBERS);
