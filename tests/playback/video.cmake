# The player's video module on the real engine and the fixtures of the engine's tests.
if(TARGET vesk_platform_video)
    vesk_add_test(dshow_media_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/DshowMediaTest.cpp
        LIBS vesk_playback vesk_test_support TIMEOUT 90)
    target_include_directories(dshow_media_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../platform/video)
    # The test looks at the picture widget the video module made: its type lives in the
    # module, out of reach of the undefined-behaviour checker's type check.
    if(VESK_SANITIZE)
        target_compile_options(dshow_media_test PRIVATE -fno-sanitize=vptr)
    endif()
endif()
