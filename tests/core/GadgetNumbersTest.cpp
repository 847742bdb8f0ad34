// Tests that the named window and gadget numbers agree with the layout tables and windows.
// Which table holds each row, and which window start-up builds each control in.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "PlayerTestSupport.h"
#include "core/GadgetNumbers.h"
#include "core/RuntimeLoop.h"
#include "core/_main.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/ledlabels.h"
#include "platform/ui/Windows.h"

namespace {

using namespace numbers;

// The layout table a number's row lives in.
enum class Kind {
    // The order of these values must match the kNames array in PrintTo, which is indexed by the
    // enum value.
    ImageButton,
    Toggle,
    LevelBar,
    LedLabel,
    GifArea,
    TextStrip,
    ImageLink,
    Meter,
    Slider,
    ListBox,
    ListFrame,
    ImageGadget,
    PushButton,
    Tree,
    TextLink,
    Panel,
    PanelTab,
    Frame,
};

// Lets GoogleTest print a Kind by name in failure messages instead of as a bare number.
void PrintTo(Kind kind, std::ostream* out) {
    static const char* const kNames[] = {
        "image button", "toggle", "level bar", "LED label", "GIF area",   "text strip",
        "image link",   "meter",  "slider",    "list box",  "list frame", "image gadget",
        "push button",  "tree",   "text link", "panel",     "panel tab",  "frame",
    };
    *out << kNames[static_cast<int>(kind)];
}

// One named number: the kind of layout table it must have a row in, and the window whose widget
// must hold its control.
struct Named {
    int number;
    Kind kind;
    int window;
    const char* tooltip = nullptr;  // image buttons: the tooltip of their row
};

// Checked in both directions by the first test: each entry must have exactly one filled row of its
// kind, and each filled row must have an entry here.
const Named kNamed[] = {
    {kStayOnTopOffButton, Kind::ImageButton, kMainWindow, "Stay on top: Off"},
    {kStayOnTopOnButton, Kind::ImageButton, kMainWindow, "Stay on top: On"},
    {kSetupButton, Kind::ImageButton, kMainWindow, "Setup"},
    {kMinimizeLeftButton, Kind::ImageButton, kMainWindow, "Minimize"},
    {kMinimizeRightButton, Kind::ImageButton, kMainWindow, "Minimize"},
    {kHideToTrayButton, Kind::ImageButton, kMainWindow, "Hide to system tray"},
    {kExitButton, Kind::ImageButton, kMainWindow, "Exit"},
    {kVolumeUpButton, Kind::ImageButton, kMainWindow, "Volume up"},
    {kVolumeDownButton, Kind::ImageButton, kMainWindow, "Volume down"},
    {kPlayButton, Kind::ImageButton, kMainWindow, "Play"},
    {kPlayingButton, Kind::ImageButton, kMainWindow, "Playing..."},
    {kPausedButton, Kind::ImageButton, kMainWindow, "Paused"},
    {kPreviousButton, Kind::ImageButton, kMainWindow, "Previous"},
    {kStopButton, Kind::ImageButton, kMainWindow, "Stop"},
    {kNextButton, Kind::ImageButton, kMainWindow, "Next"},
    {kOpenButton, Kind::ImageButton, kMainWindow, "Open"},
    {kShowInfoButton, Kind::ImageButton, kMainWindow, "Show info window"},
    {kHideInfoButton, Kind::ImageButton, kMainWindow, "Hide info window"},
    {kShowPlaylistButton, Kind::ImageButton, kMainWindow, "Show playlist"},
    {kHidePlaylistButton, Kind::ImageButton, kMainWindow, "Hide playlist"},
    {kResetBalanceButton, Kind::ImageButton, kMainWindow, "Reset balance"},
    {kMuteToggle, Kind::Toggle, kMainWindow},
    {kRepeatToggle, Kind::Toggle, kMainWindow},
    {kShuffleToggle, Kind::Toggle, kMainWindow},
    {kVolumeBar, Kind::LevelBar, kMainWindow},
    {kPlayTimeLed, Kind::LedLabel, kMainWindow},
    {kGreetingGifArea, Kind::GifArea, kMainWindow},
    {kTrackLengthLed, Kind::LedLabel, kMainWindow},
    {kTitleStrip, Kind::TextStrip, kMainWindow},
    {kMakerLink, Kind::ImageLink, kMainWindow},
    {kLeftMeter, Kind::Meter, kMainWindow},
    {kRightMeter, Kind::Meter, kMainWindow},
    {kBalanceSlider, Kind::Slider, kMainWindow},
    {kPositionSlider, Kind::Slider, kMainWindow},
    {kInfoHideButton, Kind::ImageButton, kInfoWindow, "Hide info window"},
    {kInfoMakerLink, Kind::ImageLink, kInfoWindow},
    {kPlaylistRows, Kind::ListBox, kPlaylistWindow},
    {kPlaylistFrame, Kind::ListFrame, kPlaylistWindow},
    {kPlaylistScrollSlider, Kind::Slider, kPlaylistWindow},
    {kPlaylistHideButton, Kind::ImageButton, kPlaylistWindow, "Hide playlist window"},
    {kPlaylistSearchButton, Kind::ImageButton, kPlaylistWindow, "Search"},
    {kVideoHideButton, Kind::ImageButton, kVideoWindow, "Hide video window"},
    {kVideoDisplay, Kind::ImageGadget, kVideoWindow},
    {kVideoTitleStrip, Kind::TextStrip, kVideoWindow},
    {kSettingsSaveButton, Kind::PushButton, kSettingsWindow},
    {kSettingsTree, Kind::Tree, kSettingsWindow},
    {kSettingsMakerLink, Kind::TextLink, kSettingsWindow},
    {kSettingsPanel, Kind::Panel, kSettingsWindow},
    {kSettingsAboutTab, Kind::PanelTab, kSettingsWindow},
    {kSettingsFrame, Kind::Frame, kSettingsWindow},
    {kSettingsAboutPicture, Kind::ImageGadget, kSettingsWindow},
};

// The five named windows, compared as a set with the filled rows of the windows table and with the
// windows start-up routes.
const int kNamedWindows[] = {kMainWindow, kInfoWindow, kPlaylistWindow, kVideoWindow,
                             kSettingsWindow};

// Rows a table fills; a gadget row also carries its own number in its first field.
template <typename Table>
void AddGadgetRows(const Table& table, Kind kind, std::multimap<int, Kind>& rows) {
    // A row whose Gadget field is 0 counts as empty and is skipped.
    for (int n = 0; n < gadgets::kTableRows; ++n) {
        if (table[n].Gadget == 0) continue;
        // EXPECT rather than ASSERT, so every misnumbered row is reported and the row is still
        // recorded under its index.
        EXPECT_EQ(table[n].Gadget, n) << "row " << n << " holds another number";
        rows.emplace(n, kind);
    }
}

// Every filled row of every layout table with the kind of its table.
std::multimap<int, Kind> FilledRows() {
    using namespace gadgets;
    // A multimap, because one number may have filled rows in several tables; the test counts them
    // to catch such doubles.
    std::multimap<int, Kind> rows;
    AddGadgetRows(ImageButtonTable, Kind::ImageButton, rows);
    AddGadgetRows(AnimationTable, Kind::Toggle, rows);
    AddGadgetRows(LevelTable, Kind::LevelBar, rows);
    AddGadgetRows(TextStripTable, Kind::TextStrip, rows);
    AddGadgetRows(hyperlinks, Kind::ImageLink, rows);
    AddGadgetRows(MeterTable, Kind::Meter, rows);
    AddGadgetRows(trackbars, Kind::Slider, rows);
    AddGadgetRows(ListColourTable, Kind::ListBox, rows);
    AddGadgetRows(ListFrameTable, Kind::ListFrame, rows);
    AddGadgetRows(images, Kind::ImageGadget, rows);
    AddGadgetRows(stbuttons, Kind::PushButton, rows);
    AddGadgetRows(trees, Kind::Tree, rows);
    AddGadgetRows(sthyperlinks, Kind::TextLink, rows);
    AddGadgetRows(panels, Kind::Panel, rows);
    AddGadgetRows(paneltabs, Kind::PanelTab, rows);
    AddGadgetRows(frame3ds, Kind::Frame, rows);
    // These two hold no gadget number: a row is filled when it has a size.
    for (int n = 0; n < kTableRows; ++n) {
        // These two tables have no gadget field, so a nonzero Height marks a row as filled.
        if (ledlabels[n].Height != 0) rows.emplace(n, Kind::LedLabel);
        if (GifAreaTable[n].Height != 0) rows.emplace(n, Kind::GifArea);
    }
    return rows;
}

TEST(GadgetNumbers, EachNamedNumberIsExactlyOneRowOfItsKindsTable) {
    // Fills the layout tables from the skin before any of them is read.
    gadgets::LoadSkinLayout();
    const std::multimap<int, Kind> rows = FilledRows();
    std::set<int> named;
    for (const Named& entry : kNamed) {
        SCOPED_TRACE(entry.number);
        // insert returns false in second when the number already appeared earlier in kNamed.
        EXPECT_TRUE(named.insert(entry.number).second) << "named twice";
        const auto [first, last] = rows.equal_range(entry.number);
        // ASSERT ends this entry when there is no row, because first->second would otherwise read
        // past the end of the range.
        ASSERT_EQ(std::distance(first, last), 1) << "rows of that number";
        EXPECT_EQ(first->second, entry.kind);
        if (entry.tooltip) {
            // Only image-button entries carry a tooltip, and it must match the text in that
            // button's row.
            EXPECT_EQ(gadgets::ImageButtonTable[entry.number].TooltipText, entry.tooltip);
        }
    }
    // The reverse check: a filled row with no entry in kNamed is an unnamed control.
    for (const auto& [number, kind] : rows) {
        EXPECT_TRUE(named.count(number)) << "row " << number << " has no name";
    }
}

TEST(GadgetNumbers, EachNamedWindowIsARowOfTheWindowsTable) {
    gadgets::LoadSkinLayout();
    std::set<int> filled;
    for (int n = 0; n < gadgets::kTableRows; ++n) {
        // A windows row counts as filled when its Width is nonzero.
        if (gadgets::windows[n].Width != 0) filled.insert(n);
    }
    const std::set<int> named(std::begin(kNamedWindows), std::end(kNamedWindows));
    // Set equality catches both an unnamed filled window and a named window with no row.
    EXPECT_EQ(filled, named);
    // Each window row also records its own index in its Window field.
    for (int window : kNamedWindows) EXPECT_EQ(gadgets::windows[window].Window, window);
}

// TempHome is declared before PlayerFixture, so it is constructed first and destroyed last, around
// the player's whole life.
class GadgetNumbersInPlayer : public ::testing::Test {
protected:
    testsupport::TempHome home;
    PlayerFixture player;
};

TEST_F(GadgetNumbersInPlayer, StartUpBuildsEveryNamedWindowAndRoutesIt) {
    ASSERT_TRUE(player.started);
    // The windows the loop has handlers for after start-up must be exactly the named windows.
    const std::vector<int> routed = RoutedWindows();
    EXPECT_EQ(std::set<int>(routed.begin(), routed.end()),
              std::set<int>(std::begin(kNamedWindows), std::end(kNamedWindows)));
    for (int window : kNamedWindows) {
        QWidget* built = player.Window(window);
        ASSERT_NE(built, nullptr) << window;
        // WindowNumberOf maps the built widget back to the number it was asked for by.
        EXPECT_EQ(ui::WindowNumberOf(built), window);
    }
}

// The widget that stands for a named number once start-up has built the windows.
QWidget* BuiltWidget(const Named& entry) {
    // LED labels and GIF areas are not looked up by gadget number: an LED goes through LedLabelId,
    // and a GIF area through the MovieNumber of its table row.
    switch (entry.kind) {
        case Kind::LedLabel: return gadgets::LedLabelWindow(LedLabelId(entry.number));
        case Kind::GifArea:
            return gadgets::GifAreaWidget(gadgets::GifAreaTable[entry.number].MovieNumber);
        default: return gadgets::GadgetWidget(entry.number);
    }
}

TEST_F(GadgetNumbersInPlayer, EachNamedControlSitsInItsWindow) {
    ASSERT_TRUE(player.started);
    for (const Named& entry : kNamed) {
        SCOPED_TRACE(entry.number);
        QWidget* widget = BuiltWidget(entry);
        ASSERT_NE(widget, nullptr);
        // window() gives the top-level widget, so a control nested in panels or frames still
        // matches its window.
        EXPECT_EQ(widget->window(), player.Window(entry.window));
    }
}

}  // namespace
