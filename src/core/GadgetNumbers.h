// The player's window numbers and gadget (control) numbers.
#pragma once
// The keys of the skin's layout tables (gadgets/GadgetProps.h) and of the event records. A
// gadget number is unique across all windows and kinds; LED labels 26 and 28 and GIF area 27
// use the same numbering for their layout rows although they are not gadgets.
//
// Only standard headers here: every layer may include this file.

namespace numbers {

// --- Windows --------------------------------------------------------------------------------
constexpr int kMainWindow = 0;
constexpr int kInfoWindow = 1;
constexpr int kPlaylistWindow = 2;
constexpr int kVideoWindow = 3;
// Window number 4 is never used.
constexpr int kSettingsWindow = 5;

// --- Main window ---------------------------------------------------------------------------
// Image buttons. Pairs and triples that share a place are alternatives, one shown at a time:
// 1/2, 10/11/12, 17/18, 19/20.
constexpr int kStayOnTopOffButton = 1;
constexpr int kStayOnTopOnButton = 2;
constexpr int kSetupButton = 3;
constexpr int kMinimizeLeftButton = 4;
constexpr int kMinimizeRightButton = 5;
constexpr int kHideToTrayButton = 6;
constexpr int kExitButton = 7;
constexpr int kVolumeUpButton = 8;
constexpr int kVolumeDownButton = 9;
constexpr int kPlayButton = 10;
constexpr int kPlayingButton = 11;
constexpr int kPausedButton = 12;
constexpr int kPreviousButton = 13;
constexpr int kStopButton = 14;
constexpr int kNextButton = 15;
constexpr int kOpenButton = 16;
constexpr int kShowInfoButton = 17;
constexpr int kHideInfoButton = 18;
constexpr int kShowPlaylistButton = 19;
constexpr int kHidePlaylistButton = 20;
constexpr int kResetBalanceButton = 21;
// Animated toggles.
constexpr int kMuteToggle = 22;
constexpr int kRepeatToggle = 23;
constexpr int kShuffleToggle = 24;
// Vertical level bar of the volume.
constexpr int kVolumeBar = 25;
// Not gadgets: rows of the LED label and GIF area tables.
constexpr int kPlayTimeLed = 26;
constexpr int kGreetingGifArea = 27;
constexpr int kTrackLengthLed = 28;
constexpr int kTitleStrip = 29;
constexpr int kMakerLink = 30;
// Level meters of the left and right channel.
constexpr int kLeftMeter = 31;
constexpr int kRightMeter = 32;
// Horizontal sliders.
constexpr int kBalanceSlider = 33;
constexpr int kPositionSlider = 34;

// --- Info window ------------------------------------------------------------------------------
constexpr int kInfoHideButton = 35;
constexpr int kInfoMakerLink = 36;

// --- Playlist window --------------------------------------------------------------------------
constexpr int kPlaylistRows = 38;   // the list of rows, clipped by its frame
constexpr int kPlaylistFrame = 39;  // the container around the rows list
constexpr int kPlaylistScrollSlider = 40;
constexpr int kPlaylistHideButton = 41;
constexpr int kPlaylistSearchButton = 42;

// --- Video window -----------------------------------------------------------------------------
constexpr int kVideoHideButton = 43;
constexpr int kVideoDisplay = 44;  // the picture area the video engine draws into
constexpr int kVideoTitleStrip = 45;

// --- Settings Center ---------------------------------------------------------------------------
constexpr int kSettingsSaveButton = 51;
constexpr int kSettingsTree = 52;
constexpr int kSettingsMakerLink = 53;
constexpr int kSettingsPanel = 54;
constexpr int kSettingsAboutTab = 55;
constexpr int kSettingsFrame = 56;
constexpr int kSettingsAboutPicture = 57;

}  // namespace numbers
