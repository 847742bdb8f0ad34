// The text form of one registry store file, and the keys and values it holds.
//
//   [Software\Vesk]
//   "Volume"="50"
//   "Count"=dword:0000002a
//   @="default value of the key"
//
// Keys are kept in their first spelling, looked up by their case-folded path. In strings,
// backslash, quote and bytes below 0x20 are escaped (\\, \", \xHH); other bytes stand as they are.
// Lines that cannot be read, and good value lines under a damaged key line, stay in the file as
// they are, after the key they followed: a rewrite loses nothing the user had, and the next read
// sees the same entries.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/registry/RegistryValue.h"

namespace registry {

struct StoreValue {
    std::string name;  // as first written; "" is the key's default value
    Value value;
};

struct StoreKey {
    std::string path;                          // as first written
    std::map<std::string, StoreValue> values;  // by case-folded name
    // Lines after this key's header that could not be placed, as read (end of line removed).
    std::vector<std::string> unplaced;
};

struct Store {
    std::map<std::string, StoreKey> keys;  // by case-folded, normalised path
    // Lines before the first good key line that could not be placed, as read.
    std::vector<std::string> unplacedBeforeKeys;
};

std::string FoldCase(std::string text);
// Backslash-separated path without empty parts, as spelled.
std::string CleanKeyPath(const std::string& path);
// Backslash-separated path without empty parts, case-folded: the lookup form of a key path.
std::string NormalizeKeyPath(const std::string& path);

struct ParsedStore {
    Store store;
    bool damaged = false;  // some line could not be read and was left out
};

std::string FormatStore(const Store& store);
// Every line that reads as a key or a value is placed. A damaged line is not; nor are the
// values under a damaged key line and before the first key, which have no key to go to: those
// are kept unplaced, after the last good key line above them, and written back by FormatStore.
ParsedStore ParseStore(const std::string& text);

}  // namespace registry
