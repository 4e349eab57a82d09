/*
 * Looks up a named picture by key and loads its sprite on demand. A catalogue's GetPicture goes
 * through Find to the entry, whose own GetPicture fills the Picture field from the resources and
 * keeps it there for later calls. The two derived catalogues add no members of their own and
 * register with an empty list.
 */
#include "Game/Data/Content/PictureCatalog.h"

#include "Game/Data/Content/KeyedEntries.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Data
{
const char* const kPicturePathPrefix = "UserPictures/";

using System::String;
using TavixEngine::Sprite;

Sprite* NamedPicture::GetPicture()
{
    // Tests that the picture is live, not merely non-null, so one whose engine object is gone gets
    // loaded again.
    if (!TavixEngine::Object::op_Implicit(Picture))
    {
        // A PictureName of "bo" gives the path "UserPictures/bo".
        String* path = String::Concat(String::New(kPicturePathPrefix), PictureName);
        Picture = As<Sprite>(TavixEngine::Resources::Load(path, System::TypeOf<Sprite>()));
    }
    // The load may have failed, so the test is repeated and a picture that is not live goes out as
    // a plain null.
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
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::NamedPicture, "Game.Data", "Game.Puzzle",
                                 "NamedPicture", NAMED_PICTURE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::PictureCatalog, "Game.Data", "Game.Puzzle",
                                 "PictureCatalog", PICTURE_CATALOG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::UserPictureCatalog, "Game.Data", "Game.Puzzle",
                                 "UserPictureCatalog", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AvatarCatalog, "Game.Data", "Game.Puzzle",
                                 "AvatarCatalog", TAVIX_NO_MEMBERS);
