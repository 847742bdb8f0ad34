// Whole-number screen scales.
// The skin is pixel art laid out for a 96 dpi screen: drawn at a fractional scale its pixels
// come out uneven and its seams show, so every screen is given a whole scale and pictures
// are repeated by whole pixels.
//
// Rule: the screen's scale rounded to the nearest whole number, halves up (1.5 gives 2), at
// least 1. The same rule applies to what a user asks for with QT_SCALE_FACTOR and
// QT_SCREEN_SCALE_FACTORS; QT_SCALE_FACTOR multiplies the screen's own (already whole) scale.
//
// Threads: UseWholeScreenScales changes the process environment: call it on the main thread
// before the application object exists, while no other thread reads the environment.
#pragma once
#include <optional>
#include <string>

namespace ui {

// The whole scale for a scale factor or device pixel ratio (1 for anything not above 1.5).
int WholeScale(double factor);
// One factor's text rounded ("1.5" -> "2"); nullopt when it is not a positive number.
std::optional<std::string> WholeFactorText(const std::string& factor);
// A QT_SCREEN_SCALE_FACTORS value ("1.5;2" or "DP-1=1.25;HDMI-1=1.5") with each factor
// rounded; entries that are not factors stay as they are.
std::string WholeScreenFactors(const std::string& factors);
// Makes Qt give every screen a whole scale: rounding to the nearest whole number whatever
// rounding policy the environment asks for, and the user's factors rounded.
void UseWholeScreenScales();

}  // namespace ui
