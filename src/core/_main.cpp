// The main window's build at start-up: controls, tray icon, shortcuts and the toggles' hook.
#include "_main.h"

#include <QApplication>
#include <QEvent>
#include <array>
#include <cstdlib>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

#include "RuntimeLoop.h"
#include "RuntimeVars.h"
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
#include "platform/ui/Shortcuts.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"
#include "skin/Resources.h"

namespace {

constexpr const char* kGifFiles[] = {"helloan.gif", "loadan.gif", "byean.gif"};
constexpr char kGreetingGif[] = "helloan.gif";
constexpr char kInitialTime[] = "0:00:00";

// Creation order of the image buttons.
constexpr int kButtonOrder[] = {8, 9, 3, 4, 5, 6, 7, 13, 14, 15, 16, 21, 1, 2, 17, 18, 19, 20, 10, 11, 12};
constexpr int kShownAtStart[] = {17, 19, 1, 10};
constexpr int kHiddenAtStart[] = {18, 20, 2, 11, 12};
// The toggles are created in this order.
constexpr int kToggleOrder[] = {GadgetRepeatToggle, GadgetShuffleToggle, GadgetMuteToggle};

// Keyboard shortcuts of window 0 and the menu identifiers they stand for.
struct Shortcut {
    QKeyCombination keys;
    int menuId;
};
const Shortcut kMainShortcuts[] = {
    {Qt::ALT | Qt::Key_Return, 16},
    {QKeyCombination(Qt::Key_Escape), 17},
    {QKeyCombination(Qt::Key_Space), 19},
    {QKeyCombination(Qt::Key_Delete), 2},
};

// Forwards what the window system sends window 0 to MainWindowCallback; it never swallows
// one. Qt's own events (update requests, timers) and the repaints under animated or changed
// controls come many times a second while playing and cannot move the pointer: each would
// cost the callback three pointer queries. The window's controls take the pointer moves over
// them, so those are forwarded too: they are how the pointer leaves a toggle.
bool ReachesMainWindowCallback(const QWidget* receiver, const QEvent* event) {
    if (!event->spontaneous() || event->type() == QEvent::Paint) return false;
    const QWidget* main = ui::WindowByNumber(WindowMain);
    if (receiver == main) return true;
    return event->type() == QEvent::MouseMove && main && main->isAncestorOf(receiver);
}

class MainWindowHook : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->isWidgetType() &&
            ReachesMainWindowCallback(static_cast<QWidget*>(watched), event)) {
            MainWindowCallback(static_cast<int>(event->type()));
        }
        return false;
    }
};

struct MainWindowParts {
    std::unique_ptr<MainWindowHook> hook;
    std::unique_ptr<QSystemTrayIcon> tray;
};

MainWindowParts& Parts() {
    static MainWindowParts parts;
    return parts;
}

void CreateTitleStrip(QWidget* window) {
    const auto& r = gadgets::TextStripTable[GadgetTitleStrip];
    gadgets::TextStripCreate(window, r.Gadget, r.X, r.Y, r.Width, r.Text, r.BackgroundImage,
                             r.FontNumber, r.TextColour, r.Flags, r.TextX, r.TextY,
                             r.OutlineColour, r.EndCapImage);
}

void WriteGifFiles() {
    for (const char* name : kGifFiles) {
        const auto bytes = skin::EmbeddedGif(name);
        WriteEmbeddedFile(Runtime.TempFolder, name, bytes.data(), bytes.data() + bytes.size());
    }
}

void CreateGifArea(QWidget* window) {
    const auto& r = gadgets::GifAreaTable[GifAreaGreeting];
    gadgets::GifAreaCreate(window, r.MovieNumber, r.X, r.Y, r.Width, r.Height, 0);
    ShowGifArea(false);
    gadgets::GifAreaLoad(r.MovieNumber, TempFileToLoad(kGreetingGif));
}

void CreateLedLabel(QWidget* window, int number) {
    auto& r = gadgets::ledlabels[number];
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
    for (int gadget : kButtonOrder) {
        const auto& r = gadgets::ImageButtonTable[gadget];
        gadgets::SkinButtonCreate(window, r.Gadget, r.X, r.Y, r.NormalImage, r.HoverImage,
                                  r.PressedImage);
        gadgets::SetSkinTooltip(r.Gadget, r.TooltipText);
    }
    for (int gadget : kShownAtStart) ui::HideGadget(gadget, false);
    for (int gadget : kHiddenAtStart) ui::HideGadget(gadget, true);
}

void CreateToggles(QWidget* window) {
    for (int gadget : kToggleOrder) {
        const auto& r = gadgets::AnimationTable[gadget];
        QWidget* toggle = gadgets::AnimationCreate(window, r.Gadget, r.X, r.Y, r.Width, r.Height);
        // Like a static control, the toggle lets the pointer through to the window, whose
        // hook decides what hovering and clicking it means.
        if (toggle) toggle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    SetToggleClip(GadgetMuteToggle, kMuteClips.idle, 0);
    SetToggleClip(GadgetShuffleToggle, kShuffleClips.idle, 0);
    SetToggleClip(GadgetRepeatToggle, kRepeatClips.idle, 0);
}

void InstallMainWindowCallback(QWidget*) {
    Parts().hook = std::make_unique<MainWindowHook>();
    qApp->installEventFilter(Parts().hook.get());
}

void CreateValueControls(QWidget* window) {
    const auto& level = gadgets::LevelTable[GadgetVolumeBar];
    gadgets::LevelCreate(window, level.Gadget, level.X, level.Y, level.Minimum, level.Maximum,
                         level.EmptyImage, level.FullImage, level.Kind, level.Extra);
    for (int gadget : {GadgetBalance, GadgetPosition}) {
        const auto& r = gadgets::trackbars[gadget];
        gadgets::HSliderCreate(window, r.Gadget, r.X, r.Y, r.Minimum, r.Maximum, r.TrackImage,
                               r.ThumbImage, r.Flags, r.PressedTrackImage);
        gadgets::HSliderSetValue(gadget, 0);
    }
}

void CreateMakerLink(QWidget* window) {
    const auto& r = gadgets::hyperlinks[GadgetMakerLink];
    gadgets::ImageLinkCreate(window, r.Gadget, r.X, r.Y, r.Target, r.Image, r.Kind, r.Extra);
    gadgets::SetSkinTooltip(r.Gadget, r.TooltipText);
}

void AddMainShortcuts() {
    for (const auto& shortcut : kMainShortcuts) {
        ui::AddKeyboardShortcut(WindowMain, QKeySequence(shortcut.keys), shortcut.menuId);
    }
}

ui::EventRecord TrayRecord(int type) {
    ui::EventRecord record;
    record.code = ui::EventTray;
    record.trayType = type;
    return record;
}

void AddTrayIcon(QWidget* window) {
    auto tray = std::make_unique<QSystemTrayIcon>(skin::ProgramIcon(0));
    tray->setToolTip(window->windowTitle());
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
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray->show();
    Parts().tray = std::move(tray);
}

// Which toggle a hook pass is about.
struct ToggleState {
    int gadget;
    int* flag;
    int* hover;
    ToggleClips clips;
};

int RestingClip(const ToggleClips& clips) {
    return Runtime.PlayState == StatePlaying ? clips.playing : clips.idle;
}

// The toggles in the order the hook tests them.
std::array<ToggleState, 3> Toggles() {
    return {{
        {GadgetRepeatToggle, &Runtime.RepeatAll, &Runtime.RepeatHover, kRepeatClips},
        {GadgetShuffleToggle, &Runtime.Shuffle, &Runtime.ShuffleHover, kShuffleClips},
        {GadgetMuteToggle, &Runtime.Muted, &Runtime.MuteHover, kMuteClips},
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
        if (toggle.gadget == GadgetMuteToggle) ApplyMute();
    }
}

void LeaveToggles() {
    for (const auto& toggle : Toggles()) {
        if (*toggle.hover != 1) continue;
        *toggle.hover = 0;
        SetToggleClip(toggle.gadget, RestingClip(toggle.clips), *toggle.flag);
        return;
    }
}

}  // namespace

int ToggleValue(int value) { return std::abs(value - 1); }

int LedLabelId(int number) { return gadgets::ledlabels[number].LabelId; }

void ShowLedLabel(int number, bool shown) {
    if (QWidget* label = gadgets::LedLabelWindow(LedLabelId(number))) label->setVisible(shown);
}

void ShowGifArea(bool shown) {
    if (QWidget* area = gadgets::GifAreaWidget(GifAreaGreeting)) area->setVisible(shown);
}

void MainWindowCallback(int eventType) {
    // Only pointer events move the pointer or press on a toggle; anything else still checks
    // whether the pointer has left them.
    for (const auto& toggle : Toggles()) {
        if (PointerOverToggle(toggle.gadget)) {
            HoverToggle(toggle, eventType);
            return;
        }
    }
    LeaveToggles();
}

void BuildMainWindow() {
    QWidget* window = gadgets::OpenSkinWindow(WindowMain);
    if (!window) return;
    CreateTitleStrip(window);
    WriteGifFiles();
    CreateGifArea(window);
    CreateLedLabel(window, LedPlayTime);
    CreateLedLabel(window, LedTrackLength);
    CreateMeter(window, GadgetMeterLeft);
    CreateMeter(window, GadgetMeterRight);
    CreateButtons(window);
    CreateToggles(window);
    InstallMainWindowCallback(window);
    CreateValueControls(window);
    CreateMakerLink(window);
    AddMainShortcuts();
    AddTrayIcon(window);
    window->setAcceptDrops(true);
    window->setMouseTracking(true);
}

void ReleaseMainWindow() {
    Parts().tray.reset();
    if (Parts().hook) qApp->removeEventFilter(Parts().hook.get());
    Parts().hook.reset();
}

void ResetDisplays() {
    ShowGifArea(false);
    ShowLedLabel(LedPlayTime, true);
    gadgets::LedLabelSetText(LedLabelId(LedPlayTime), kInitialTime);
    ShowLedLabel(LedTrackLength, true);
    gadgets::MeterSetValue(GadgetMeterLeft, 0);
    gadgets::MeterSetValue(GadgetMeterRight, 0);
    gadgets::HSliderSetValue(GadgetPosition, 0);
}

void SetToggleClip(int gadget, int clip, int state) { gadgets::AnimationPlayClip(gadget, clip + state); }
