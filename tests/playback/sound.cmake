# Channel times and titles against real channels of the audio library.
if(TARGET vesk_platform_sound)
    vesk_add_test(channel_times_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChannelTimesTest.cpp
                ${CMAKE_CURRENT_LIST_DIR}/../platform/sound/SoundTestSupport.cpp
        LIBS vesk_playback TIMEOUT 60)
    target_include_directories(channel_times_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../platform/sound)
endif()
