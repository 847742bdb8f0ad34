#pragma once
// A small registry store: keys holding string and 32-bit number values, one file per root
// under $XDG_CONFIG_HOME/vesk/. Key paths use backslashes ("Software\Vesk") and, like value
// names, compare without regard to ASCII case.
//
// Errors: every call reports failure by its result (false / nullopt) and never throws.
// A store file that cannot be read or parsed reads as empty and is left alone until a value
// is written; every write replaces the file atomically (temporary file + rename).
// Threads: calls may come from any thread; each call reads and writes the file itself.
#include <cstdint>
#include <optional>
#include <string>

namespace registry {

enum class Root { CurrentUser, ClassesRoot };

enum class ValueType { String, Dword };

struct Value {
    ValueType type = ValueType::String;
    std::string text;     // String values: the bytes as stored
    uint32_t number = 0;  // Dword values
};

// Path of the file that holds a root's keys.
std::string StoreFilePath(Root root);

// Creates the key when missing. False when the store cannot be written. On a damaged store
// file nothing is written yet: the key is created with its first value.
bool CreateKey(Root root, const std::string& keyPath);
bool KeyExists(Root root, const std::string& keyPath);

std::optional<Value> ReadValue(Root root, const std::string& keyPath, const std::string& name);

// Set a value on a key, creating the key when needed. False when the store cannot be written.
bool WriteString(Root root, const std::string& keyPath, const std::string& name,
                 const std::string& text);
bool WriteDword(Root root, const std::string& keyPath, const std::string& name, uint32_t number);

}  // namespace registry
