// The gadget library's one reset, back to how it is before start-up.
#pragma once
// Everything the library holds goes back to how it is before start-up. The program calls it at its end (before the platform goes) and tests call it for a
// fresh start; afterwards the layout tables are empty until LoadSkinLayout fills them again.
// Loaded fonts stay: they belong to the application's font database.
//
// Threads: GUI thread only.

namespace gadgets {

void Reset();

}  // namespace gadgets
