// The five store entries that tie one file extension to the player.
// They are the player's open command, the extension's file type with its description and
// icon, and the per-user choice of application for the extension.
//
// The entries are gathered in a write batch, which the caller commits: a run over every
// extension then replaces each store file once.
// Errors: every store failure is ignored; the remaining entries are still written.
// Threads: one thread at a time.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/registry/Registry.h"

namespace typebind {

inline constexpr char kPlayerFileName[] = "vesk";
inline constexpr char kVerbName[] = "Play in Vesk";
inline constexpr char kFileTypeDescription[] = "Vesk media file";
inline constexpr char kIconSuffix[] = ",1";
inline constexpr char kProgIdSuffix[] = "_auto_file";
inline constexpr char kFileExtsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";
inline constexpr char kApplicationValueName[] = "Application";

// Sets one value on `subKey` (created when missing) when `batch` is committed ("" names the key's
// default value). `data` holds the value's bytes: a string's text, or a number's four bytes, least
// significant first. `dataSize` counts the bytes to store; for a string it is the length plus
// one, the terminating zero, which is not kept as part of the text.
void WriteRegistryValue(registry::WriteBatch& batch, registry::Root root, const std::string& subKey,
                        const std::string& valueName, registry::ValueType type,
                        std::string_view data, size_t dataSize);

// Writes the five entries for one extension (without the dot), in order.
void RegisterExtension(registry::WriteBatch& batch, const std::string& extension,
                       const std::string& description, const std::string& exePath,
                       const std::string& icon, const std::string& exeName,
                       const std::string& verb);

// The open command: the quoted executable path, a space and the quoted file placeholder.
std::string OpenCommandFor(const std::string& exePath);

}  // namespace typebind
