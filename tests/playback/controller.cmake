# The playback controller on the real sound library, video engine and main-window controls.
if(TARGET vesk_core AND TARGET vesk_platform_sound AND TARGET vesk_platform_video)
    vesk_add_test(playback_controller_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerTest.cpp
        LIBS vesk_playback vesk_core TIMEOUT 60)
endif()
