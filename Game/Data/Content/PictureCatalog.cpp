#include "Game/Data/Content/PictureCatalog.h"

#include "Game/Data/Content/KeyedEntries.h"
#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Resources.h"

namespace Game::Puzzle
{
const char* const kPicturePathPrefix = "UserPictures/";

using System::String;
using TavixEngine::Sprite;

Sprite* NamedPicture::GetPicture()
{
    if (!TavixEngine::Object::op_Implicit(Picture))
    {
        String* path = String::Concat(String::New(kPicturePathPrefix), PictureName);
        Picture = As<Sprite>(TavixEngine::Resources::Load(path, System::TypeOf<Sprite>()));
    }
    return TavixEngine::Object::op_Implicit(Picture) ? Picture : nullptr;
}

NamedPicture* PictureCatalog::Find(String* key)
{
    return FindKeyedEntry(Entries, key);
}

TextList* PictureCatalog::GetKeys()
{
    return KeysOf(Entries);
}

Sprite* PictureCatalog::GetPicture(String* key)
{
    NamedPicture* entry = Find(key);
    return entry != nullptr ? entry->GetPicture() : nullptr;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::NamedPicture, "Game.Data", "Game.Puzzle", "NamedPicture")
{
    using P = Game::Puzzle::NamedPicture;
    b.Flags(kScriptingTypeSerializable);
    b.Field("Key", &P::Key);
    b.Field("Picture", &P::Picture);
    b.Field("PictureName", &P::PictureName);
    b.Method("GetPicture", &P::GetPicture);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PictureCatalog, "Game.Data", "Game.Puzzle",
                             "PictureCatalog")
{
    using C = Game::Puzzle::PictureCatalog;
    b.Field("Entries", &C::Entries);
    b.Method("Find", &C::Find);
    b.Method("GetKeys", &C::GetKeys);
    b.Method("GetPicture", &C::GetPicture);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::UserPictureCatalog, "Game.Data", "Game.Puzzle",
                             "UserPictureCatalog")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AvatarCatalog, "Game.Data", "Game.Puzzle",
                             "AvatarCatalog")
{
}
