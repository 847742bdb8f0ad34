// The store's roots and the values its keys hold, shared by the calls and the file format.
#pragma once
#include <cstdint>
#include <string>

namespace registry {

enum class Root { CurrentUser, ClassesRoot };

enum class ValueType { String, Dword };

struct Value {
    ValueType type = ValueType::String;
    std::string text;     // String values: the bytes as stored
    uint32_t number = 0;  // Dword values
};

}  // namespace registry
