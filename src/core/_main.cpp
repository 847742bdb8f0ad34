// The main window's build at start-up: controls, tray icon, shortcuts and the toggles' hook.
#include "_main.h"

#include <QApplication>
#include <QEvent>
#include <array>
#include <cstdlib>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

#include "KeyBindings.h"
#include "MainDisplays.h"
#include "RuntimeVars.h"
#include "core/GadgetNumbers.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/hyperlinks.h"
#include "gadgets/images.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"
#include "skin/Resources.h"

namespace {

// All three animations are written to TempFolder at build time, but only the greeting one is
// loaded here.
constexpr const char* kGifFiles[] = {"helloan.gif", "loadan.gif", "byean.gif"};
constexpr char kGreetingGif[] = "helloan.gif";
// Creation order of the image buttons.
constexpr int kButtonOrder[] = {
    numbers::kVolumeUpButton,     numbers::kVolumeDownButton,    numbers::kSetupButton,
    numbers::kMinimizeLeftButton, numbers::kMinimizeRightButton, numbers::kHideToTrayButton,
    numbers::kExitButton,         numbers::kPreviousButton,      numbers::kStopButton,
    numbers::kNextButton,         numbers::kOpenButton,          numbers::kResetBalanceButton,
    numbers::kStayOnTopOffButton, numbers::kStayOnTopOnButton,   numbers::kShowInfoButton,
    numbers::kHideInfoButton,     numbers::kShowPlaylistButton,  numbers::kHidePlaylistButton,
    numbers::kPlayButton,         numbers::kPlayingButton,       numbers::kPausedButton,
};
// These two lists run after the creation loop, because HideGadget acts on created buttons. Each
// show/hide, stay-on-top and play pair starts with exactly one member visible: the "off" or "show"
// side.
constexpr int kShownAtStart[] = {numbers::kShowInfoButton, numbers::kShowPlaylistButton,
                                 numbers::kStayOnTopOffButton, numbers::kPlayButton};
constexpr int kHiddenAtStart[] = {numbers::kHideInfoButton, numbers::kHidePlaylistButton,
                                  numbers::kStayOnTopOnButton, numbers::kPlayingButton,
                                  numbers::kPausedButton};
// The toggles are created in this order.
constexpr int kToggleOrder[] = {numbers::kRepeatToggle, numbers::kShuffleToggle,
                                numbers::kMuteToggle};

// Forwards what the window system sends window 0 to MainWindowCallback; it never swallows
// one. Qt's own events (update requests, timers) and the repaints under animated or changed
// controls come many times a second while playing and cannot move the pointer: each would
// cost the callback three pointer queries. The window's controls take the pointer moves over
// them, so those are forwarded too: they are how the pointer leaves a toggle.
bool ReachesMainWindowCallback(const QWidget* receiver, const QEvent* event) {
    // Events Qt posts or sends itself are not spontaneous and are dropped, as are paints, even
    // when window 0 receives them.
    if (!event->spontaneous() || event->type() == QEvent::Paint) return false;
    const QWidget* main = ui::WindowByNumber(numbers::kMainWindow);
    if (receiver == main) return true;
    // Before window 0 exists, main is null and nothing is forwarded. Pointer moves over a child
    // control count; other events on children do not.
    return event->type() == QEvent::MouseMove && main && main->isAncestorOf(receiver);
}

class MainWindowHook : public QObject {
public:
    // The hook is installed on qApp, so it sees every object's events. Non-widget objects are
    // skipped before the static_cast. Returning false lets every event still reach its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->isWidgetType() &&
            ReachesMainWindowCallback(static_cast<QWidget*>(watched), event)) {
            // The callback gets the raw QEvent type number and compares it with QEvent::MouseMove
            // and QEvent::MouseButtonPress.
            MainWindowCallback(static_cast<int>(event->type()));
        }
        return false;
    }
};

// Both parts are owned here for the whole process, and ReleaseMainWindow resets them.
struct MainWindowParts {
    std::unique_ptr<MainWindowHook> hook;
    std::unique_ptr<QSystemTrayIcon> tray;
};

// This is a function-local static, built on the first call.
MainWindowParts& Parts() {
    static MainWindowParts parts;
    return parts;
}

void CreateTitleStrip(QWidget* window) {
    const auto& r = gadgets::TextStripTable[numbers::kTitleStrip];
    gadgets::TextStripCreate(window, r.Gadget, r.X, r.Y, r.Width, r.Text, r.BackgroundImage,
                             r.FontNumber, r.TextColour, r.Flags, r.TextX, r.TextY,
                             r.OutlineColour, r.EndCapImage);
}

// These writes must come before CreateGifArea loads the greeting file. A failed write is silent,
// so an older copy already in TempFolder is what gets loaded.
void WriteGifFiles() {
    for (const char* name : kGifFiles) {
        const auto bytes = skin::EmbeddedGif(name);
        WriteEmbeddedFile(Runtime.TempFolder, name, bytes.data(), bytes.data() + bytes.size());
    }
}

void CreateGifArea(QWidget* window) {
    const auto& r = gadgets::GifAreaTable[numbers::kGreetingGifArea];
    gadgets::GifAreaCreate(window, r.MovieNumber, r.X, r.Y, r.Width, r.Height, 0);
    // The area is created and then hidden. It is shown later by the code that plays the greeting.
    ShowGifArea(false);
    // TempFileToLoad gives "" when TempFolder is not private, so no file is loaded from a folder
    // others could write to.
    gadgets::GifAreaLoad(r.MovieNumber, TempFileToLoad(kGreetingGif));
}

void CreateLedLabel(QWidget* window, int number) {
    auto& r = gadgets::ledlabels[number];
    // The created label's id is stored back into the table record, which is why this record is not
    // const, unlike those of the other creators.
    r.LabelId = gadgets::LedLabelCreate(window, r.X, r.Y, r.DigitWidth, r.ColonWidth, r.Height,
                                        r.DigitStrip, kInitialTime, r.Spacing);
    ShowLedLabel(number, false);
}

void CreateMeter(QWidget* window, int gadget) {
    const auto& r = gadgets::MeterTable[gadget];
    gadgets::MeterCreate(window, r.Gadget, r.X, r.Y, r.Minimum, r.Maximum, r.EmptyImage,
                         r.FullImage, r.Direction);
}

void CreateButtons(QWidget* window) {
    // Buttons are created in kButtonOrder, each with its tooltip set straight after creation.
    for (int gadget : kButtonOrder) {
        const auto& r = gadgets::ImageButtonTable[gadget];
        gadgets::SkinButtonCreate(window, r.Gadget, r.X, r.Y, r.NormalImage, r.HoverImage,
                                  r.PressedImage);
        gadgets::SetSkinTooltip(r.Gadget, r.TooltipText);
    }
    for (int gadget : kShownAtStart) gadgets::HideGadget(gadget, false);
    for (int gadget : kHiddenAtStart) gadgets::HideGadget(gadget, true);
}

void CreateToggles(QWidget* window) {
    for (int gadget : kToggleOrder) {
        const auto& r = gadgets::AnimationTable[gadget];
        // AnimationCreate may return null, and the mouse attribute is only set on a created
        // widget.
        QWidget* toggle = gadgets::AnimationCreate(window, r.Gadget, r.X, r.Y, r.Width, r.Height);
        // Like a static control, the toggle lets the pointer through to the window, whose
        // hook decides what hovering and clicking it means.
        if (toggle) toggle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // All three toggles start on their idle clip with state 0, whatever Runtime.Muted, Shuffle and
    // RepeatAll hold at this point.
    SetToggleClip(numbers::kMuteToggle, kMuteClips.idle, 0);
    SetToggleClip(numbers::kShuffleToggle, kShuffleClips.idle, 0);
    SetToggleClip(numbers::kRepeatToggle, kRepeatClips.idle, 0);
}

void InstallMainWindowCallback(QWidget*) {
    // The filter is installed on the whole application, not on window 0; the window parameter is
    // unused. It runs after CreateToggles, so the toggles it tests already exist.
    Parts().hook = std::make_unique<MainWindowHook>();
    qApp->installEventFilter(Parts().hook.get());
}

void CreateValueControls(QWidget* window) {
    const auto& level = gadgets::LevelTable[numbers::kVolumeBar];
    gadgets::LevelCreate(window, level.Gadget, level.X, level.Y, level.Minimum, level.Maximum,
                         level.EmptyImage, level.FullImage, level.Kind, level.Extra);
    // Both sliders start at 0 here; the volume level bar is not given a value in this function.
    for (int gadget : {numbers::kBalanceSlider, numbers::kPositionSlider}) {
        const auto& r = gadgets::trackbars[gadget];
        gadgets::HSliderCreate(window, r.Gadget, r.X, r.Y, r.Minimum, r.Maximum, r.TrackImage,
                               r.ThumbImage, r.Flags, r.PressedTrackImage);
        gadgets::HSliderSetValue(gadget, 0);
    }
}

void CreateMakerLink(QWidget* window) {
    const auto& r = gadgets::hyperlinks[numbers::kMakerLink];
    gadgets::ImageLinkCreate(window, r.Gadget, r.X, r.Y, r.Target, r.Image, r.Kind, r.Extra);
    gadgets::SetSkinTooltip(r.Gadget, r.TooltipText);
}

// Only the code and trayType fields are set; the rest keep EventRecord's defaults.
ui::EventRecord TrayRecord(int type) {
    ui::EventRecord record;
    record.code = ui::EventTray;
    record.trayType = type;
    return record;
}

void AddTrayIcon(QWidget* window) {
    auto tray = std::make_unique<QSystemTrayIcon>(skin::ProgramIcon(0));
    tray->setToolTip(window->windowTitle());
    // Qt's activation reasons become tray event records posted to the loop: Trigger is posted as a
    // left release and Context as a right release. A double click is posted too, though
    // TrayHandler ignores it. Other reasons, such as a middle click, post nothing.
    QObject::connect(tray.get(), &QSystemTrayIcon::activated,
                     [](QSystemTrayIcon::ActivationReason reason) {
                         switch (reason) {
                             case QSystemTrayIcon::Trigger:
                                 ui::PostEvent(TrayRecord(ui::TrayLeftUp));
                                 break;
                             case QSystemTrayIcon::Context:
                                 ui::PostEvent(TrayRecord(ui::TrayRightUp));
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 ui::PostEvent(TrayRecord(ui::TrayLeftDoubleClick));
                                 break;
                             default:
                                 break;
                         }
                     });
    // Shown whatever the tray's state: at login the desktop's panel often starts after the
    // player, and a panel may restart; the icon docks in whichever tray comes.
    tray->show();
    // The icon stays in Parts until ReleaseMainWindow resets it.
    Parts().tray = std::move(tray);
}

// Which toggle a hook pass is about.
struct ToggleState {
    int gadget;
    // This points at the Runtime on/off value that a click flips.
    int* flag;
    // This points at the Runtime hover flag, 1 while the pointer is over the toggle.
    int* hover;
    ToggleClips clips;
};

int RestingClip(const ToggleClips& clips) {
    // The clip depends only on PlayState. For example, StatePlaying gives clips.playing, while
    // paused, stopped or nothing played all give clips.idle.
    return Runtime.PlayState == StatePlaying ? clips.playing : clips.idle;
}

// The toggles in the order the hook tests them.
std::array<ToggleState, 3> Toggles() {
    // Order matters: MainWindowCallback stops at the first toggle under the pointer, and
    // LeaveToggles resets only the first hovered one. The array is rebuilt on each call, pointing
    // into Runtime.
    return {{
        {numbers::kRepeatToggle, &Runtime.RepeatAll, &Runtime.RepeatHover, kRepeatClips},
        {numbers::kShuffleToggle, &Runtime.Shuffle, &Runtime.ShuffleHover, kShuffleClips},
        {numbers::kMuteToggle, &Runtime.Muted, &Runtime.MuteHover, kMuteClips},
    }};
}

bool PointerOverToggle(int gadget) {
    QWidget* toggle = gadgets::GadgetWidget(gadget);
    return toggle && gadgets::MouseOverWindow(toggle) == 1;
}

void HoverToggle(const ToggleState& toggle, int eventType) {
    *toggle.hover = 1;
    if (eventType == QEvent::MouseMove) {
        SetToggleClip(toggle.gadget, toggle.clips.hover, *toggle.flag);
    } else if (eventType == QEvent::MouseButtonPress) {
        *toggle.flag = ToggleValue(*toggle.flag);
        SetToggleClip(toggle.gadget, RestingClip(toggle.clips), *toggle.flag);
        if (toggle.gadget == numbers::kMuteToggle) ApplyMute();
    }
}

void LeaveToggles() {
    for (const auto& toggle : Toggles()) {
        // One hovered toggle is reset per pass; the return below stops after it.
        if (*toggle.hover != 1) continue;
        *toggle.hover = 0;
        SetToggleClip(toggle.gadget, RestingClip(toggle.clips), *toggle.flag);
        return;
    }
}

}  // namespace

// 0 gives 1 and 1 gives 0. Any other value v gives |v − 1|; for example, 2 gives 1.
int ToggleValue(int value) { return std::abs(value - 1); }

void MainWindowCallback(int eventType) {
    // Only pointer events move the pointer or press on a toggle; anything else still checks
    // whether the pointer has left them.
    for (const auto& toggle : Toggles()) {
        // The first toggle under the pointer takes the pass. HoverToggle marks hover for any event
        // type but changes the clip only on a move or a press.
        if (PointerOverToggle(toggle.gadget)) {
            HoverToggle(toggle, eventType);
            return;
        }
    }
    // The pointer is over no toggle, so any hovered one goes back to its resting clip.
    LeaveToggles();
}

// The build order matters: the GIF files are written before the area loads one, the toggles exist
// before the hook, and the tray icon comes last.
void BuildMainWindow() {
    QWidget* window = gadgets::OpenSkinWindow(numbers::kMainWindow);
    // Without window 0 nothing is built: no controls, no hook, no tray icon.
    if (!window) return;
    CreateTitleStrip(window);
    WriteGifFiles();
    CreateGifArea(window);
    CreateLedLabel(window, numbers::kPlayTimeLed);
    CreateLedLabel(window, numbers::kTrackLengthLed);
    CreateMeter(window, numbers::kLeftMeter);
    CreateMeter(window, numbers::kRightMeter);
    CreateButtons(window);
    CreateToggles(window);
    InstallMainWindowCallback(window);
    CreateValueControls(window);
    CreateMakerLink(window);
    RegisterKeyBindings(numbers::kMainWindow);
    AddTrayIcon(window);
    window->setAcceptDrops(true);
    // Mouse tracking delivers pointer moves with no button held, which the hook needs for hover
    // clips. Accepting drops enables the file-drop events.
    window->setMouseTracking(true);
}

bool TrayIconShown() {
    const auto& tray = Parts().tray;
    // All three must hold: the icon exists, it has been shown, and a system tray is available now.
    return tray && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void ReleaseMainWindow() {
    // The tray icon goes first. The filter is then removed from qApp before the hook object is
    // deleted.
    Parts().tray.reset();
    if (Parts().hook) qApp->removeEventFilter(Parts().hook.get());
    Parts().hook.reset();
}

