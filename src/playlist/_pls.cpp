// The playlist window: its build, list, layout and scrolling, and the playlist commands.
#include "playlist/_pls.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

#include "core/GadgetNumbers.h"
#include "core/KeyBindings.h"
#include "core/MainDisplays.h"
#include "core/RuntimeVars.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetHome.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/images.h"
#include "gadgets/panels.h"
#include "gadgets/trackbars.h"
#include "gadgets/windows.h"
#include "platform/ui/FileRequesters.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowAnimation.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/RequesterFolders.h"

namespace {

constexpr char kOpenFilesTitle[] = "Open file(s)";
constexpr char kClearQuestion[] = "Do you really want to clear playlist?";

// Distances of LayoutPlaylistWindow, in pixels.
constexpr int kSliderRightPx = 12;      // slider x = W - 12
constexpr int kSliderBottomPx = 4;      // slider height = H - Y39 - 4
constexpr int kFrameRightPx = 21;       // container width = W - 21
constexpr int kFrameBottomPx = 5;       // container height = H - Y39 - 5
constexpr int kListExtraWidthPx = 4;    // list width = container width + 4
constexpr int kListExtraHeightPx = 40;  // list height = container height + 40
constexpr int kHideButtonRightPx = 13;
constexpr int kSearchButtonRightPx = 24;

// The list of rows: a list view that takes dropped files. The drop itself is reported by the
// event layer; the view only has to accept the drag, which a view of a model without drop
// support would refuse.
class RowsListView : public QListView {
public:
    using QListView::QListView;

    // The list is larger than the container that clips it; its viewport is kept to the part a
    // user sees, so that scrolling to the end brings the last row inside the container.
    void KeepViewportInsideContainer() {
        if (!parentWidget()) return;
        setViewportMargins(RowsViewportInsets(geometry(), parentWidget()->size(), frameWidth()));
    }

    // The highest row that can be the first visible one: the rows from it on fill the viewport.
    int LastTopRow() {
        executeDelayedItemsLayout();
        return verticalScrollBar()->maximum();
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptFiles(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptFiles(event); }
    void dropEvent(QDropEvent* event) override { AcceptFiles(event); }

private:
    static void AcceptFiles(QDropEvent* event) {
        if (event->mimeData() && event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }
};

// What the window keeps beside its widgets; ResetPlaylistWindow puts it back.
struct PlaylistWindowState {
    QPointer<RowsListView> rowsList;      // list 38; null before the build
    PlaylistPopupMenuHook popupMenuHook;  // the right-click's menu; empty until set
};
PlaylistWindowState pls;

QWidget* PlaylistWindow() { return ui::WindowByNumber(numbers::kPlaylistWindow); }
QWidget* MainWindow() { return ui::WindowByNumber(numbers::kMainWindow); }

void Colour(QWidget* widget, int textColour, int backgroundColour) {
    QPalette colours = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
        colours.setColor(role, gadgets::ColourFromRef(backgroundColour));
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        colours.setColor(role, gadgets::ColourFromRef(textColour));
    }
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

// List 38 inside the container, showing the player's rows with the selection that the rest
// of the player reads and sets.
RowsListView* CreateRowsList(QWidget* container, const gadgets::ListColourRecord& row) {
    auto* list = new RowsListView(container);  // the container owns it
    list->setGeometry(row.X, row.Y, row.Width, row.Height);
    list->KeepViewportInsideContainer();
    // The scroll bar's value is then the first visible row.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    // A list box shows no horizontal bar without a horizontal extent, and clips long rows.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's own skinned slider scrolls the rows; the toolkit's bar would be drawn
    // in its own colours inside the skin. The wheel and the keys still scroll.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideNone);
    list->setFont(gadgets::SkinFont(row.FontNumber));
    Colour(list, row.TextColour, row.BackgroundColour);
    Colour(container, row.TextColour, row.BackgroundColour);
    list->setModel(&PlaylistRows());
    RegisterPlaylistSelection(list->selectionModel());
    gadgets::RegisterControl(row.Gadget, list, gadgets::GadgetKind::List);
    list->show();
    return list;
}

void CreateButton(QWidget* window, int gadget) {
    const gadgets::ImageButtonRecord& row = gadgets::ImageButtonTable[gadget];
    gadgets::SkinButtonCreate(window, gadget, row.X, row.Y, row.NormalImage, row.HoverImage,
                              row.PressedImage);
    gadgets::SetSkinTooltip(gadget, row.TooltipText);
}

// The slider at x, y with `drawnHeight` (created, or moved and resized when it exists).
void PlaceScrollSlider(QWidget* window, int x, int drawnHeight) {
    const gadgets::SliderRecord& row = gadgets::trackbars[numbers::kPlaylistScrollSlider];
    gadgets::VSliderCreate(window, numbers::kPlaylistScrollSlider, x, row.Y, row.Width, drawnHeight,
                           row.TrackColour, row.PressedTrackColour, row.Minimum, row.Maximum,
                           row.ThumbImage, row.Flags);
}

void LetListTakeFiles(QListView* list) {
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
}

void SwitchMainButtons(bool playlistShown) {
    gadgets::HideGadget(numbers::kShowPlaylistButton, playlistShown);
    gadgets::HideGadget(numbers::kHidePlaylistButton, !playlistShown);
}

bool DockedBelow(const QWidget* window, const QWidget* main) {
    return window->x() == main->x() && window->y() == main->y() + main->height();
}

void RebuildRows() {
    PlaylistRows().ClearRows();
    FillPlaylistRows();
}

std::vector<std::string> AskForFiles() {
    ui::FileRequest request;
    request.title = kOpenFilesTitle;
    request.folder = RequesterFolder(PlayerRequester::AddFiles);
    request.filters = DialogFiltersOf(BuildOpenFilter());
    request.selectedFilter = 0;
    std::vector<std::string> chosen = ui::OpenFilesRequester(request);
    if (!chosen.empty()) RememberRequesterFolder(PlayerRequester::AddFiles, chosen.front());
    return chosen;
}

std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        parts.push_back(
            text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "*.aif;*.aifc" as "*.aif *.aifc"; "*.*" as "*".
std::string DialogPatterns(const std::string& patterns) {
    std::string result;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        if (pattern == "*.*") pattern = "*";
        if (!pattern.empty()) {
            if (!result.empty()) result += ' ';
            result += pattern;
        }
        start = end + 1;
    }
    return result;
}

}  // namespace

// --- Geometry ------------------------------------------------------------------------------------

PlaylistLayout PlaylistLayoutFor(int width, int height, int frameY) {
    PlaylistLayout layout;
    layout.sliderX = width - kSliderRightPx;
    layout.sliderHeight = height - frameY - kSliderBottomPx;
    layout.frameWidth = width - kFrameRightPx;
    layout.frameHeight = height - frameY - kFrameBottomPx;
    layout.listWidth = layout.frameWidth + kListExtraWidthPx;
    layout.listHeight = layout.frameHeight + kListExtraHeightPx;
    layout.hideButtonX = width - kHideButtonRightPx;
    layout.searchButtonX = width - kSearchButtonRightPx;
    return layout;
}

QMargins RowsViewportInsets(QRect list, QSize container, int frameWidth) {
    const auto beyond = [frameWidth](int overhang) { return std::max(0, overhang - frameWidth); };
    return QMargins(beyond(-list.x()), beyond(-list.y()),
                    beyond(list.x() + list.width() - container.width()),
                    beyond(list.y() + list.height() - container.height()));
}

int ScrolledTopRow(int sliderValue, int endValue, int lastTopRow) {
    if (lastTopRow <= 0 || sliderValue <= 0) return 0;
    if (sliderValue >= endValue) return lastTopRow;
    return static_cast<int>(static_cast<int64_t>(sliderValue) * lastTopRow / endValue);
}

std::vector<std::string> DialogFiltersOf(const std::string& openFilter) {
    const std::vector<std::string> parts = SplitBars(openFilter);
    std::vector<std::string> filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& label = parts[i];
        const std::string patterns = DialogPatterns(parts[i + 1]);
        const std::string suffix = "(" + patterns + ")";
        // Labels that name their pattern already ("AIF (*.aif)") are not given it twice.
        filters.push_back(EndsWith(label, suffix) ? label : label + " " + suffix);
    }
    return filters;
}

// --- Build and placement -------------------------------------------------------------------------

void BuildPlaylistWindow() {
    QWidget* window = gadgets::OpenSkinWindow(numbers::kPlaylistWindow);
    if (!window) return;
    CreateButton(window, numbers::kPlaylistHideButton);
    CreateButton(window, numbers::kPlaylistSearchButton);
    QWidget* container =
        gadgets::ListFrameFromRow(window, gadgets::ListFrameTable[numbers::kPlaylistFrame]);
    pls.rowsList = CreateRowsList(container, gadgets::ListColourTable[numbers::kPlaylistRows]);
    const gadgets::SliderRecord& slider = gadgets::trackbars[numbers::kPlaylistScrollSlider];
    // Created one pixel shorter than its layout row, as every later placement makes it.
    PlaceScrollSlider(window, slider.X, slider.Height - 1);
    gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, 0);
    LetListTakeFiles(pls.rowsList);
    RegisterKeyBindings(numbers::kPlaylistWindow);
    // The pointer shapes along the edges follow the pointer without a button held.
    window->setMouseTracking(true);
}

int PlaylistVisible() { return gadgets::windows[numbers::kPlaylistWindow].Visible; }

QListView* PlaylistListView() { return pls.rowsList.data(); }

int PlaylistTopRow() {
    if (!pls.rowsList) return -1;
    return pls.rowsList->indexAt(QPoint(1, 1)).row();
}

void LayoutPlaylistWindow() {
    QWidget* window = PlaylistWindow();
    QWidget* container = gadgets::GadgetWidget(numbers::kPlaylistFrame);
    if (!window || !container) return;
    const PlaylistLayout layout =
        PlaylistLayoutFor(window->width(), window->height(), container->y());

    const int value = gadgets::VSliderGetValue(numbers::kPlaylistScrollSlider);
    PlaceScrollSlider(window, layout.sliderX, layout.sliderHeight - 1);
    gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, 0);
    if (QWidget* slider = gadgets::GadgetWidget(numbers::kPlaylistScrollSlider)) slider->show();
    gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, value);

    container->resize(layout.frameWidth, layout.frameHeight);
    if (pls.rowsList) {
        pls.rowsList->resize(layout.listWidth, layout.listHeight);
        pls.rowsList->KeepViewportInsideContainer();
    }
    if (QWidget* hide = gadgets::GadgetWidget(numbers::kPlaylistHideButton))
        hide->move(layout.hideButtonX, hide->y());
    if (QWidget* search = gadgets::GadgetWidget(numbers::kPlaylistSearchButton)) {
        search->move(layout.searchButtonX, search->y());
    }
}

void ScrollPlaylistToSlider() {
    if (!pls.rowsList || PlaylistRows().RowCount() == 0) return;
    const int top = ScrolledTopRow(gadgets::VSliderGetValue(numbers::kPlaylistScrollSlider),
                                   gadgets::VSliderDragEndValue(numbers::kPlaylistScrollSlider),
                                   pls.rowsList->LastTopRow());
    pls.rowsList->scrollTo(PlaylistRows().index(top), QAbstractItemView::PositionAtTop);
}

void ShowPlaylistWindow() {
    SwitchMainButtons(true);
    QWidget* window = PlaylistWindow();
    if (QWidget* main = MainWindow(); main && window) {
        window->move(main->x() + main->width(), main->y());
    }
    ui::AnimateWindow(window, kPlaylistSlideMs, ui::WindowEffect::SlideInRightward);
    gadgets::windows[numbers::kPlaylistWindow].Visible = 1;
}

void HidePlaylistWindow() {
    QWidget* window = PlaylistWindow();
    QWidget* main = MainWindow();
    // Docked below the main window it is hidden where it lies: it must not stay on screen
    // while the player counts it as hidden.
    if (window && main && !DockedBelow(window, main)) {
        window->move(main->x() + main->width(), main->y());
        if (window->height() != main->height()) {
            window->resize(window->width(), main->height());
            // Shown again later, it must not show the old size's layout first.
            gadgets::SkinWindowPaint(numbers::kPlaylistWindow);
            LayoutPlaylistWindow();
        }
    }
    ui::AnimateWindow(window, kPlaylistSlideMs, ui::WindowEffect::SlideOutLeftward);
    SwitchMainButtons(false);
    gadgets::windows[numbers::kPlaylistWindow].Visible = 0;
}

// --- Operations ----------------------------------------------------------------------------------

void AddFilesDialog() {
    const int remembered = SelectedPlaylistRow();
    for (const std::string& path : AskForFiles()) AddFileToPlaylist(path);
    RebuildRows();
    if (remembered == -1) {
        SelectPlaylistRow(0);
        Playlist.First();
        Runtime.CurrentIndex = Playlist.Index();
    } else {
        SelectPlaylistRow(remembered);
    }
}

void DeleteSelectedEntry() {
    const int row = SelectedPlaylistRow();
    if (row >= 0) {
        if (row == Runtime.CurrentIndex) StopPlayback();
        PlaylistRows().RemoveRow(row);
        if (Playlist.Select(row)) Playlist.Delete();
    }
    RebuildRows();
}

void ClearPlaylist() {
    const int answer = ui::MessageRequester(Runtime.ProductName, kClearQuestion,
                                            ui::BoxIcon::Question, ui::BoxButtons::YesNo);
    if (answer != ui::AnswerYes) return;
    StopPlayback();
    PlaylistRows().ClearRows();
    Playlist.Clear();
    ShowNoTrackLoaded();
}

void PlaySelectedEntry() {
    Runtime.CurrentIndex = SelectedPlaylistRow();
    Playlist.Select(Runtime.CurrentIndex);
    Runtime.PositionDragging = 0;
    PlayCurrentEntry();
}

void AddDroppedFilesToPlaylist(const std::vector<std::string>& names) {
    const int selected = SelectedPlaylistRow();
    for (const std::string& name : names) AddFileToPlaylist(name);
    RebuildRows();
    // Emptying the list drops its selection; a drop leaves it where it was.
    if (selected >= 0) SelectPlaylistRow(selected);
}


// --- Popup menu ----------------------------------------------------------------------------------

void SetPlaylistPopupMenuHook(PlaylistPopupMenuHook hook) { pls.popupMenuHook = std::move(hook); }

void ShowPlaylistPopupMenu(QPoint screenPosition) {
    if (pls.popupMenuHook) pls.popupMenuHook(screenPosition);
}

bool PlaylistPopupMenuHookSet() { return static_cast<bool>(pls.popupMenuHook); }

void ResetPlaylistWindow() { pls = {}; }
