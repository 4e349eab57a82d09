#pragma once
// The JSON keys of the game's records. A key that several records share for
// one role is one text: ids, names and kinds are written under the same keys
// by the save record, its level results and owned items, and the store's
// product records.

namespace Game::Data
{
// Shared keys.
extern const char* const kRecordKeyId;            // product, level result and owned item ids
extern const char* const kRecordKeyName;          // the player's and a product's name
extern const char* const kRecordKeyKind;          // a product's and an owned item's kind
extern const char* const kRecordKeyLevelResults;  // the save record's level results
extern const char* const kRecordKeyText;          // the settings' text, shared with other code
extern const char* const kRecordKeyPrice;         // a product's price, shared with other code
}  // namespace Game::Data
