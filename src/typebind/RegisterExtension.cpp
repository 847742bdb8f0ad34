// Writing the five store entries of one extension, value by value, into a batch.
#include "typebind/RegisterExtension.h"

#include <algorithm>
#include <cstdint>

namespace typebind {
namespace {

// The size of a stored number in bytes.
constexpr size_t kDwordBytes = 4;

void WriteTextValue(registry::WriteBatch& batch, registry::Root root, const std::string& subKey,
                    const std::string& valueName, const std::string& text) {
    // The terminator is counted in the size, as WriteRegistryValue expects for strings.
    WriteRegistryValue(batch, root, subKey, valueName, registry::ValueType::String, text,
                       text.size() + 1);
}

}  // namespace

void WriteRegistryValue(registry::WriteBatch& batch, registry::Root root, const std::string& subKey,
                        const std::string& valueName, registry::ValueType type,
                        std::string_view data, size_t dataSize) {
    // The size is clamped to the bytes at hand, so "abc" with size 4 stores "abc".
    const std::string_view stored = data.substr(0, std::min(dataSize, data.size()));
    if (type == registry::ValueType::String) {
        // The counted terminating zero is not part of the text.
        batch.WriteString(root, subKey, valueName, std::string(stored));
        return;
    }
    // Fewer than four bytes write nothing. Bytes beyond four are ignored.
    if (stored.size() < kDwordBytes) return;
    uint32_t number = 0;
    // Bytes are read from the highest index down, least significant last in the shift: 01 02 00 00
    // gives 0x201, which is 513.
    for (size_t i = kDwordBytes; i-- > 0;) {
        number = (number << 8) | static_cast<unsigned char>(stored[i]);
    }
    batch.WriteDword(root, subKey, valueName, number);
}

std::string OpenCommandFor(const std::string& exePath) {
    // Quoting keeps an executable path or a file name containing spaces as one argument: "/p/x"
    // becomes "/p/x" "%1".
    return "\"" + exePath + "\" \"%1\"";
}

void RegisterExtension(registry::WriteBatch& batch, const std::string& extension,
                       const std::string& description, const std::string& exePath,
                       const std::string& icon, const std::string& exeName,
                       const std::string& verb) {
    using registry::Root;
    // The open command goes under the executable's own application key, in a verb subkey named by
    // verb.
    WriteTextValue(batch, Root::ClassesRoot,
                   "Applications\\" + exeName + "\\shell\\" + verb + "\\command", "",
                   OpenCommandFor(exePath));
    // Extension "mp3" gets the type name "mp3_auto_file", which the extension key, the description
    // and the icon all share.
    const std::string progId = extension + kProgIdSuffix;
    WriteTextValue(batch, Root::ClassesRoot, "." + extension, "", progId);
    WriteTextValue(batch, Root::ClassesRoot, progId, "", description);
    WriteTextValue(batch, Root::ClassesRoot, progId + "\\DefaultIcon", "", icon);
    // The per-user choice sits in a key named after the dotted extension, with exeName as its
    // Application value.
    WriteTextValue(batch, Root::CurrentUser, kFileExtsKey + extension, kApplicationValueName,
                   exeName);
}

}  // namespace typebind
