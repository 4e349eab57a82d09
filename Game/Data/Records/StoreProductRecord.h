#pragma once
// The store's product records, read from JSON replies and catalogue texts:
// StoreProductRecord, and two kinds of it: StoreProductWithCodes adds two board
// codes and a switch, StoreProductWithTexts two texts (and is special). Fields
// are declared in their stored order; ExcludedFlag, the attached object,
// DisplayText and the second switch are not stored.

#include <cstdint>

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Game::Json
{
class JsonNode;
}  // namespace Game::Json

namespace Game::Data
{
// A product's kind. Kinds 2 and 3 become starter items (owned item kinds 1
// and 0); 5 and 7 answer IsKindFiveOrSeven; 5 is searched for the marker.
enum class ProductKind : int32_t
{
    Kind0 = 0,
    Kind1 = 1,
    Kind2 = 2,
    Kind3 = 3,
    Kind4 = 4,
    Kind5 = 5,
    Kind6 = 6,
    Kind7 = 7,
};
TAVIX_MANAGED_ENUM(ProductKind);

using TextList = System::Collections::Generic::List<System::String*>;
class StoreProductRecord;
using ProductList = System::Collections::Generic::List<StoreProductRecord*>;

// The marker that HasMarker looks for, and the display text's prefix.
extern const char* const kProductMarkerText;
extern const char* const kProductDisplayPrefix;

#define STORE_PRODUCT_RECORD_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, ProductId, kScriptingFieldPublic)                                    \
    X(Field, System::String*, ProductName, kScriptingFieldPublic)                                  \
    X(Field, System::String*, SecondText, kScriptingFieldPublic)                                   \
    X(Field, System::String*, PriceText, kScriptingFieldPublic)                                    \
    X(Field, System::String*, FourthText, kScriptingFieldPublic)                                   \
    X(Field, int32_t, Quantity, kScriptingFieldPublic)                                             \
    X(Field, ProductKind, Kind, kScriptingFieldPublic)                                             \
    X(Field, System::String*, ThirdText, kScriptingFieldPublic)                                    \
    X(Field, bool, ExcludedFlag, kScriptingFieldPublic)                                            \
    X(Field, TextList*, Texts, kScriptingFieldPublic)                                              \
    X(Field, System::Object*, AttachedObject, kScriptingFieldPublic)                               \
    X(Field, System::String*, DisplayText, kScriptingFieldPublic)                                  \
    X(Field, bool, SecondSwitch, kScriptingFieldPublic)                                            \
    X(Methods, FromJson, ToString, ToJson, Clone, CompareTo, IsKindFiveOrSeven, get_IsSpecial,     \
      HasMarker, GetPrefixedDisplayText)

class StoreProductRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(StoreProductRecord, System::Object)

    // Null for a missing node; members that are missing keep their defaults.
    static StoreProductRecord* FromJson(Game::Json::JsonNode* node);

    System::String* ToString() override;

    // Virtual operations, in their slot order.
    virtual System::String* ToJson();
    // Every field copied; the text list and the attached object are shared.
    virtual StoreProductRecord* Clone();
    // 0 for null or another class; else by kind, then by id (a missing id first).
    virtual int32_t CompareTo(System::Object* other);
    virtual bool IsKindFiveOrSeven();
    virtual bool get_IsSpecial() { return false; }

    // Kind 5 with the marker in the third text.
    bool HasMarker();
    // The store reads the excluded switch as the mark of the products that
    // the timed reward may hand out.
    bool get_RewardEligible() { return ExcludedFlag; }
    // Empty for an empty display text; else the prefix and the display text.
    System::String* GetPrefixedDisplayText();

    TAVIX_MANAGED_MEMBERS(STORE_PRODUCT_RECORD_MEMBERS)

protected:
    // Reads the base fields of a node into this record.
    void ReadBase(Game::Json::JsonNode* node);
    void CopyBaseTo(StoreProductRecord* copy);
};

#define STORE_PRODUCT_WITH_CODES_MEMBERS(X)                                                        \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Game::Board::TileKind, FirstCode, kScriptingFieldPublic)                              \
    X(Field, Game::Board::BoardCellType, SecondCode, kScriptingFieldPublic)                        \
    X(Field, bool, CodeSwitch, kScriptingFieldPublic)                                              \
    X(Methods, FromJson, ToString, ToJson, Clone)

class StoreProductWithCodes : public StoreProductRecord
{
    TAVIX_MANAGED_CLASS(StoreProductWithCodes, StoreProductRecord)

    static StoreProductWithCodes* FromJson(Game::Json::JsonNode* node);

    System::String* ToString() override;
    System::String* ToJson() override;
    StoreProductRecord* Clone() override;

    TAVIX_MANAGED_MEMBERS(STORE_PRODUCT_WITH_CODES_MEMBERS)
};

#define SIMPLE_PRODUCT_RECORD_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Method, Clone)

// A product kind of the catalogue asset's third list, with no fields of its own.
class SimpleProductRecord : public StoreProductRecord
{
    TAVIX_MANAGED_CLASS(SimpleProductRecord, StoreProductRecord)

    StoreProductRecord* Clone() override;

    TAVIX_MANAGED_MEMBERS(SIMPLE_PRODUCT_RECORD_MEMBERS)
};

#define STORE_PRODUCT_WITH_TEXTS_MEMBERS(X)                                                        \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, FirstExtraText, kScriptingFieldPublic)                               \
    X(Field, System::String*, SecondExtraText, kScriptingFieldPublic)                              \
    X(Methods, FromJson, ToString, ToJson, Clone, get_IsSpecial, get_SecondExtraText)

class StoreProductWithTexts : public StoreProductRecord
{
    TAVIX_MANAGED_CLASS(StoreProductWithTexts, StoreProductRecord)

    static StoreProductWithTexts* FromJson(Game::Json::JsonNode* node);

    System::String* ToString() override;
    System::String* ToJson() override;
    StoreProductRecord* Clone() override;
    bool get_IsSpecial() override { return true; }

    System::String* get_SecondExtraText() { return SecondExtraText; }
    // A store-sold product's identifier in the store: the first extra text.
    System::String* get_StoreId() { return FirstExtraText; }

    TAVIX_MANAGED_MEMBERS(STORE_PRODUCT_WITH_TEXTS_MEMBERS)
};
}  // namespace Game::Data
