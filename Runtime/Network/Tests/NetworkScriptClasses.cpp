/*
 * Registers the managed networking types with the script runtime under their script names. The
 * member lists come from the same header macros that declare the fields, so a field added there
 * reaches both the type and its registration; RPC registers no members.
 */
#include "Runtime/Network/Tests/NetworkScriptClasses.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RPC, "TavixEngine", "TavixEngine", "RPC",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::NetworkPlayer, "TavixEngine", "TavixEngine",
                                 "NetworkPlayer", NETWORK_PLAYER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::NetworkViewID, "TavixEngine", "TavixEngine",
                                 "NetworkViewID", NETWORK_VIEW_ID_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::NetworkMessageInfo, "TavixEngine", "TavixEngine",
                                 "NetworkMessageInfo", NETWORK_MESSAGE_INFO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::BitStream, "TavixEngine", "TavixEngine", "BitStream",
                                 BIT_STREAM_MEMBERS);
