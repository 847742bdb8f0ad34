// The windows no one sees at start (info, video, Settings Center), built when first asked for.
// Asking for one by number (ui::WindowByNumber) or for one of its controls
// (gadgets::GadgetWidget) builds it as start-up would have, with its stay-on-top mode, so no
// caller can tell it from a window built at start. Hiding and stay-on-top look only at windows
// already built (ui::BuiltWindowByNumber): a window not built is hidden and takes the mode when
// built.
//
// Threads: GUI thread only.
#pragma once

// Sets the three windows' loop handlers and lets each be built on first use.
void BuildLateWindowsOnFirstUse();
// Forgets the builders of the windows not built yet (the end of the run, a layer reset).
void ForgetLateWindowBuilders();
// The late window that holds a control, or -1 for a control of another window.
int LateWindowOfGadget(int gadget);
