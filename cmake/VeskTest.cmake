# vesk_add_test: one GoogleTest executable whose tests each run as their own CTest process.
# Usage: vesk_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <seconds>])
# Every test is labelled with the executable's name (ctest -L picks executables) and runs
# headless (tests/support/TestMain.cpp sets QT_QPA_PLATFORM=offscreen, SDL_AUDIODRIVER=dummy
# and VESK_ANIMATION_SCALE=0 unless they are set already).
find_package(GTest REQUIRED)
include(GoogleTest)

set(VESK_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/tests/fixtures)

function(vesk_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    # Sanitized code runs several times slower; the limits only catch hangs.
    if(VESK_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
    endif()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        VESK_FIXTURES_DIR="${VESK_FIXTURES_DIR}"
        VESK_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
        VESK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    # The headless environment is set by TestMain.cpp.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name})
endfunction()
