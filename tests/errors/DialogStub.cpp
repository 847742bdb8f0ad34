// Stands in for the dialog program: records its arguments and input, exits as told.
// The arguments go NUL-separated to the file named by VESK_TEST_DIALOG_RECORD, what it read on
// its standard input to that file + ".input"; it exits with VESK_TEST_DIALOG_STATUS (default
// 0).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("VESK_TEST_DIALOG_RECORD");
    if (record) {
        std::ofstream out(record, std::ios::binary);
        for (int i = 1; i < argc; ++i) out << argv[i] << '\0';
        std::ofstream input(std::string(record) + ".input", std::ios::binary);
        input << std::cin.rdbuf();
    }
    const char* status = std::getenv("VESK_TEST_DIALOG_STATUS");
    return status ? std::atoi(status) : 0;
}
