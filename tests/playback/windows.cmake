# The video and info windows as start-up builds them, driven through the main loop.
if(TARGET vesk_core AND TARGET vesk_platform_video)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    vesk_add_test(playback_windows_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/VideoWindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/InfoWindowTest.cpp
            ${CMAKE_SOURCE_DIR}/tests/core/PlayerTestSupport.cpp
        LIBS vesk_core vesk_test_support Qt6::Test TIMEOUT 90)
    # As the video engine's own tests: the picture widget's type lives in the video module.
    if(VESK_SANITIZE)
        target_compile_options(playback_windows_test PRIVATE -fno-sanitize=vptr)
    endif()
endif()
