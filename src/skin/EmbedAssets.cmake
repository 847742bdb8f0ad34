# Writes every file under ASSET_DIR into OUTPUT as a C++ byte array, with a table of names.
# The table names each one by its path relative to ASSET_DIR ("png/001.png").
# Usage: cmake -DASSET_DIR=<dir> -DOUTPUT=<file.cpp> -P EmbedAssets.cmake
file(GLOB_RECURSE files RELATIVE ${ASSET_DIR} ${ASSET_DIR}/*)
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "no skin assets under ${ASSET_DIR}")
endif()
set(arrays "")
set(table "")
set(index 0)
foreach(name IN LISTS files)
    file(READ ${ASSET_DIR}/${name} hex HEX)
    string(LENGTH "${hex}" hex_length)
    if(hex_length EQUAL 0)
        message(FATAL_ERROR "empty asset ${name}")
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char kData${index}[] = {\n${bytes}};\n")
    string(APPEND table "    {\"${name}\", kData${index}, sizeof kData${index}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from the skin assets by EmbedAssets.cmake; do not edit.
#include \"skin/AssetTable.h\"

namespace skin {
namespace {
${arrays}}  // namespace

const EmbeddedAsset kEmbeddedAssets[] = {
${table}};
const std::size_t kEmbeddedAssetCount = ${index};

}  // namespace skin
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
