# The playlist window and its event handler.
add_library(vesk_playlist_window STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/PlaylistDialogs.cpp ${CMAKE_CURRENT_SOURCE_DIR}/_pls.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/_plsWndProc.cpp)
target_include_directories(vesk_playlist_window PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vesk_playlist_window PUBLIC
    vesk_playlist vesk_gadgets vesk_playback vesk_platform_ui Qt6::Widgets)
