// A window number's record: found from its window, owning an ownerless one, emptied with it.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/WindowRecords.h"
#include "platform/ui/Windows.h"

namespace {

// The one window number every test uses; TearDown unregisters it.
constexpr int kWindow = 3;

// A slot that says when it goes.
class WatchedSlot : public ui::WindowSlot {
public:
    // The flag is held by reference, so it must outlive the slot.
    explicit WatchedSlot(bool& gone) : gone_(gone) {}
    // Set when the record deletes its slot, which is how the tests see that the slot went.
    ~WatchedSlot() override { gone_ = true; }

private:
    bool& gone_;
};

class WindowRecords : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(ui::InitPlatform(argc, argv));
    }
    // Clearing every record and then the number keeps a test that stopped at a failed assertion
    // from leaving its window to the next.
    void TearDown() override {
        ui::CloseWindowRecords();
        ui::UnregisterWindow(kWindow);
    }
};

TEST_F(WindowRecords, AWindowFindsItsRecordAndANumberItsWindow) {
    QWidget window;
    QWidget control(&window);
    ui::RegisterWindow(kWindow, &window);
    ui::WindowRecord* record = ui::WindowRecordOf(&window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, ui::WindowRecordByNumber(kWindow));
    EXPECT_EQ(record->Window, &window);
    EXPECT_EQ(ui::WindowByNumber(kWindow), &window);
    // A control finds its window's number through its parent, but only the window itself has a
    // record.
    EXPECT_EQ(ui::WindowNumberOf(&control), kWindow);
    EXPECT_EQ(ui::WindowRecordOf(&control), nullptr) << "a control has no record of its own";

    QWidget outside;
    // Numbers below zero and kWindowNumbers itself are refused: nothing is found by that number or
    // from the widget.
    for (int number : {-1, ui::kWindowNumbers}) {
        ui::RegisterWindow(number, &outside);
        EXPECT_EQ(ui::WindowByNumber(number), nullptr) << number;
        EXPECT_EQ(ui::WindowRecordOf(&outside), nullptr) << number;
    }

    bool slotGone = false;
    // The record owns the slot, so unregistering deletes it, while the window, still alive, loses
    // its number.
    record->Slot = std::make_unique<WatchedSlot>(slotGone);
    ui::UnregisterWindow(kWindow);
    EXPECT_TRUE(slotGone);
    EXPECT_EQ(ui::WindowByNumber(kWindow), nullptr);
    EXPECT_EQ(ui::WindowNumberOf(&window), ui::kNoWindow);
}

TEST_F(WindowRecords, ADestroyedWindowLeavesNothingBehind) {
    struct Case {
        const char* name;
        bool adopted;
    };
    // A registered window stays owned by the caller through kept; an adopted one is owned by
    // record->Owned.
    for (const Case& c : {Case{"registered", false}, Case{"adopted", true}}) {
        auto window = std::make_unique<QWidget>();
        QPointer<QWidget> watch = window.get();
        std::unique_ptr<QWidget> kept;
        if (c.adopted) {
            ui::AdoptWindow(kWindow, std::move(window));
        } else {
            ui::RegisterWindow(kWindow, window.get());
            kept = std::move(window);
        }
        ui::WindowRecord* record = ui::WindowRecordByNumber(kWindow);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->Owned.get() != nullptr, c.adopted) << c.name;
        bool slotGone = false;
        record->Slot = std::make_unique<WatchedSlot>(slotGone);

        // Deleted behind the record's back, as a parent or deleteLater would.
        delete watch.data();
        (void)kept.release();
        EXPECT_TRUE(slotGone) << c.name;
        // Owned is null after the deletion, so the record noticed the window going rather than
        // keeping a dangling pointer.
        EXPECT_EQ(record->Owned, nullptr) << c.name;
        EXPECT_EQ(ui::WindowByNumber(kWindow), nullptr) << c.name;
        EXPECT_EQ(ui::WindowRecordByNumber(kWindow), nullptr) << c.name;
    }
}

TEST_F(WindowRecords, ALaterWindowTakesTheNumberWithAnEmptySlot) {
    QPointer<QWidget> first = ui::AdoptWindow(kWindow, std::make_unique<QWidget>());
    bool slotGone = false;
    ui::WindowRecordOf(first)->Slot = std::make_unique<WatchedSlot>(slotGone);

    // Adopting again under the same number destroys the earlier adopted window and its slot, and
    // the new record starts with no slot.
    QWidget* second = ui::AdoptWindow(kWindow, std::make_unique<QWidget>());
    EXPECT_TRUE(first.isNull()) << "the adopted window before is destroyed";
    EXPECT_TRUE(slotGone);
    ui::WindowRecord* record = ui::WindowRecordOf(second);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Owned.get(), second);
    EXPECT_EQ(record->Slot, nullptr);

    QPointer<QWidget> watch = second;
    // Closing the records destroys the windows they adopted as well.
    ui::CloseWindowRecords();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(ui::WindowRecordByNumber(kWindow), nullptr);
}

}  // namespace
