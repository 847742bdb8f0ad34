# Writes OUTPUT, a C++ source holding the player's hicolor icon PNGs (ICON_DIR/<N>x<N>/apps/
# vesk.png for each N of SIZES, given with commas) as the table kPlayerIcons (PlayerIconData.h).
# Run with cmake -P.
string(REPLACE "," ";" SIZES "${SIZES}")
set(arrays "")
set(rows "")
foreach(size IN LISTS SIZES)
    file(READ ${ICON_DIR}/${size}x${size}/apps/vesk.png hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR bytes_size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
           bytes "${bytes}")
    string(APPEND arrays "const unsigned char kIcon${size}[] = {\n    ${bytes}\n};\n")
    string(APPEND rows "    {${size}, kIcon${size}, ${bytes_size}},\n")
endforeach()
list(LENGTH SIZES count)
file(WRITE ${OUTPUT}.tmp
    "#include \"typebind/PlayerIconData.h\"\n\nnamespace typebind {\nnamespace {\n\n${arrays}\n"
    "}  // namespace\n\nconst EmbeddedIcon kPlayerIcons[] = {\n${rows}};\n"
    "const size_t kPlayerIconCount = ${count};\n\n}  // namespace typebind\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
