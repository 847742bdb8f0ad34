// A small registry store: keys holding string and 32-bit number values, one file per root.
// The files lie under $XDG_CONFIG_HOME/vesk/. Key paths use backslashes ("Software\Vesk")
// and, like value names, compare without regard to ASCII case.
//
// Errors: every call reports failure by its result (false / nullopt) and never throws.
// A damaged line of a store file is skipped and every good entry kept; a rewrite writes the
// lines it could not place back where they were. Before a damaged file is first replaced, it
// is kept beside the store as "<store>.damaged". A file that cannot be read
// reads as empty and is never replaced. Every write replaces the file atomically (temporary
// file + rename) under a lock on the store, so writers in several processes lose nothing.
// Threads: calls may come from any thread; each call reads and writes the file itself.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/RegistryValue.h"

namespace registry {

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

// Values gathered in memory and stored with one replacement of each root's file, in the order
// they were given.
class WriteBatch {
public:
    void WriteString(Root root, const std::string& keyPath, const std::string& name,
                     const std::string& text);
    void WriteDword(Root root, const std::string& keyPath, const std::string& name,
                    uint32_t number);
    // Stores what was gathered and forgets it. A root whose file cannot be written keeps its
    // old values; the other root is still written. False when any root failed.
    bool Commit();

private:
    struct Pending {
        Root root;
        std::string keyPath;
        std::string name;
        Value value;
    };
    std::vector<Pending> pending_;
};

}  // namespace registry
