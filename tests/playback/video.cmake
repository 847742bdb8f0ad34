# The player's video module on the real engine and the fixtures of the engine's tests.
if(TARGET vesk_platform_video)
    vesk_add_test(dshow_media_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/DshowMediaTest.cpp
        LIBS vesk_playback TIMEOUT 90)
    target_include_directories(dshow_media_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../platform/video)
endif()
