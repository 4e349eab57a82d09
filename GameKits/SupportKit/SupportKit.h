#pragma once
// The customer-support kit's stand-in: the instance, its initialisation and
// the conversation view with a table of metadata. Linux has no support
// service, so the kit prints each request on the standard output and shows
// nothing; tests read what it was asked.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Tavix::Support
{
using MetadataTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;

#define SUPPORT_KIT_MEMBERS(X)                                                                     \
    X(Field, int32_t, Initialisations, kScriptingFieldPublic)                                      \
    X(Field, int32_t, Conversations, kScriptingFieldPublic)                                        \
    X(Field, MetadataTable*, LastMetadata, kScriptingFieldPublic)                                  \
    X(Static, SupportKit*, s_Instance, kScriptingFieldPrivate)                                     \
    X(Methods, get_Instance, Initialise, ShowConversation)

class SupportKit : public System::Object
{
    TAVIX_MANAGED_CLASS(SupportKit, System::Object)

    // The one kit, made on first use.
    static SupportKit* get_Instance();
    void Initialise();
    // Prints the request with its metadata ("key=value" pairs in table order).
    void ShowConversation(MetadataTable* metadata);

    TAVIX_MANAGED_MEMBERS(SUPPORT_KIT_MEMBERS)
};
}  // namespace Tavix::Support
