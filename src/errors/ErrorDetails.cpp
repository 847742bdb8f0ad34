// Writing a fault's five-line details text, into a fixed buffer or a string.
#include "errors/ErrorDetails.h"

#include "errors/FaultCodes.h"

namespace errors {

void BuildErrorDetails(const FaultRecord& record, const char* executableName,
                       const char* moduleName, SafeText& text) {
    const bool known = record.position.line >= 0 && moduleName != nullptr;
    text.Append("Executable: ");
    text.Append(executableName);
    text.Append("\r\nError code: 0x");
    text.AppendHex(record.code);
    text.Append("\r\nError description: ");
    text.Append(ExceptionDescription(record.code));
    text.Append("\r\nLine: ");
    text.AppendDecimal(known ? record.position.line : -1);
    text.Append("\r\nModule: <");
    text.Append(known ? moduleName : kUnknownModuleName);
    text.Append(">\r\n");
}

std::string BuildErrorDetails(const FaultRecord& record, const std::string& executableName,
                              const char* moduleName) {
    // The text is first built in a stack buffer, the same way the fixed-buffer form builds it in
    // the fault handler.
    char buffer[2048];
    SafeText text(buffer, sizeof buffer);
    BuildErrorDetails(record, executableName.c_str(), moduleName, text);
    // The string is built from Length(), so it does not depend on a terminating NUL.
    return std::string(text.Text(), text.Length());
}

}  // namespace errors
