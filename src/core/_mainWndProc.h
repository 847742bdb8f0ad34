#pragma once
// The main window's branch of the event routing: dispatches on the current event.
void MainWindowHandler();
