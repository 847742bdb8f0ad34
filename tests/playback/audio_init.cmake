# Starting the audio library and its failure texts.
vesk_add_test(test_audio_init SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioInitTest.cpp LIBS vesk_playback vesk_runtime)
