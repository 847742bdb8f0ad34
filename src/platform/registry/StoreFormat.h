#pragma once
// The text form of one registry store file:
//
//   [Software\Vesk]
//   "Volume"="50"
//   "Count"=dword:0000002a
//   @="default value of the key"
//
// Keys are kept in their first spelling, looked up by their case-folded path. In strings,
// backslash, quote and bytes below 0x20 are escaped (\\, \", \xHH); other bytes stand as they are.
#include <map>
#include <optional>
#include <string>

#include "Registry.h"

namespace registry {

struct StoreValue {
    std::string name;  // as first written; "" is the key's default value
    Value value;
};

struct StoreKey {
    std::string path;                          // as first written
    std::map<std::string, StoreValue> values;  // by case-folded name
};

struct Store {
    std::map<std::string, StoreKey> keys;  // by case-folded, normalised path
};

std::string FoldCase(std::string text);
// Backslash-separated path without empty parts, as spelled.
std::string CleanKeyPath(const std::string& path);
// Backslash-separated path without empty parts, case-folded: the lookup form of a key path.
std::string NormalizeKeyPath(const std::string& path);

std::string FormatStore(const Store& store);
// nullopt when the text is not a store file.
std::optional<Store> ParseStore(const std::string& text);

}  // namespace registry
