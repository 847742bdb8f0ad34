// The main window's branch of the event routing: dispatches on the current event.
#pragma once
void MainWindowHandler();
