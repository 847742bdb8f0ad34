# The playlist window: built offscreen beside the main window, driven by injected events.
find_package(Qt6 REQUIRED COMPONENTS Test)
vesk_add_test(playlist_window_test
    SOURCES window/PlaylistWindowFixture.cpp window/WindowTest.cpp window/OperationsTest.cpp
        window/GeometryTest.cpp
    LIBS vesk_playlist_window vesk_core vesk_test_support Qt6::Test)
