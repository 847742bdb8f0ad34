# Writes OUTPUT, a C++ source defining the bytes of INPUT as SYMBOL and its size as SYMBOLSize.
# The definitions are in namespace typebind. Run with cmake -P.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
    "#include <cstddef>\n\nnamespace typebind {\n\nextern const unsigned char ${SYMBOL}[];\n"
    "extern const size_t ${SYMBOL}Size;\n\nconst unsigned char ${SYMBOL}[] = {\n    ${bytes}\n};\n"
    "const size_t ${SYMBOL}Size = ${size};\n\n}  // namespace typebind\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
