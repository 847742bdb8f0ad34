# vesk_add_test: one GoogleTest executable whose tests each run as their own CTest process.
# Usage: vesk_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <seconds>] [XVFB])
# Every test is labelled with the executable's name (ctest -L picks executables) and runs
# headless (vesk_test_main sets QT_QPA_PLATFORM=offscreen, SDL_AUDIODRIVER=dummy and
# VESK_ANIMATION_SCALE=0 unless they are set already). XVFB labels the tests that drive real
# programs on a private X server: they alone may lose a race with a loaded machine, and only
# they get a second run.
find_package(GTest REQUIRED)
include(GoogleTest)

set(VESK_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/tests/fixtures)

add_library(vesk_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
target_link_libraries(vesk_test_main PUBLIC GTest::gtest GTest::gmock PRIVATE vesk_warnings)

function(vesk_add_test name)
    cmake_parse_arguments(ARG "XVFB" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    # Sanitized code runs several times slower; the limits only catch hangs.
    if(VESK_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
    endif()
    set(labels ${name})
    if(ARG_XVFB)
        # The discovered tests' properties are unpacked as lists twice on their way to
        # set_tests_properties; this separator comes out as the one ';' between two labels.
        string(APPEND labels "\\\\\\\\\\\\\\;xvfb")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vesk_test_main vesk_warnings)
    target_compile_definitions(${name} PRIVATE
        VESK_FIXTURES_DIR="${VESK_FIXTURES_DIR}"
        VESK_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
        VESK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}")
endfunction()
