#pragma once
// The picture catalogues: content assets of named pictures, each loaded from
// the resources on first use. UserPictureCatalog names the generated players
// and their pictures; AvatarCatalog holds the avatars a player may choose.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Data
{
// The resources folder of the named pictures.
extern const char* const kPicturePathPrefix;

#define NAMED_PICTURE_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, Key, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::Sprite*, Picture, kScriptingFieldPublic)                                 \
    X(Field, System::String*, PictureName, kScriptingFieldPublic)                                  \
    X(Method, GetPicture)

class NamedPicture : public System::Object
{
    TAVIX_MANAGED_CLASS(NamedPicture, System::Object)

    // The picture, loaded from kPicturePathPrefix + PictureName while it is
    // not live; null when the resource is missing (the next call tries again).
    TavixEngine::Sprite* GetPicture();

    TAVIX_MANAGED_MEMBERS(NAMED_PICTURE_MEMBERS)
};
using NamedPictureArray = System::ArrayOf<NamedPicture*>;
using TextList = System::Collections::Generic::List<System::String*>;

#define PICTURE_CATALOG_MEMBERS(X)                                                                 \
    X(Field, NamedPictureArray*, Entries, kScriptingFieldPublic)                                   \
    X(Methods, Find, GetKeys, GetPicture)

// The lookups both catalogues share: the first entry with an ordinally equal
// key; null for a null key or without entries.
class PictureCatalog : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(PictureCatalog, TavixEngine::ScriptableObject)

    NamedPicture* Find(System::String* key);
    // The keys in entry order; null without entries.
    TextList* GetKeys();
    TavixEngine::Sprite* GetPicture(System::String* key);
    int32_t get_Count() { return Entries != nullptr ? Entries->get_Length() : 0; }

    TAVIX_MANAGED_MEMBERS(PICTURE_CATALOG_MEMBERS)
};

class UserPictureCatalog : public PictureCatalog
{
    TAVIX_MANAGED_CLASS(UserPictureCatalog, PictureCatalog)
};

class AvatarCatalog : public PictureCatalog
{
    TAVIX_MANAGED_CLASS(AvatarCatalog, PictureCatalog)
};
}  // namespace Game::Data
