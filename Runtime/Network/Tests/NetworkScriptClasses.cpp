#include "Runtime/Network/Tests/NetworkScriptClasses.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::RPC, "TavixEngine", "TavixEngine", "RPC")
{
}
TAVIX_MANAGED_CLASS_METADATA(TavixEngine::NetworkPlayer, "TavixEngine", "TavixEngine",
                             "NetworkPlayer")
{
    b.Field("index", &TavixEngine::NetworkPlayer::index);
}
TAVIX_MANAGED_CLASS_METADATA(TavixEngine::NetworkViewID, "TavixEngine", "TavixEngine",
                             "NetworkViewID")
{
    using C = TavixEngine::NetworkViewID;
    b.Field("levelPrefix", &C::levelPrefix);
    b.Field("id", &C::id);
    b.Field("type", &C::type);
}
TAVIX_MANAGED_CLASS_METADATA(TavixEngine::NetworkMessageInfo, "TavixEngine", "TavixEngine",
                             "NetworkMessageInfo")
{
    using C = TavixEngine::NetworkMessageInfo;
    b.Field("timestamp", &C::timestamp);
    b.Field("sender", &C::sender);
    b.Field("viewID", &C::viewID);
}
TAVIX_MANAGED_CLASS_METADATA(TavixEngine::BitStream, "TavixEngine", "TavixEngine", "BitStream")
{
    b.Field("m_Ptr", &TavixEngine::BitStream::m_Ptr, kScriptingFieldPrivate);
}
