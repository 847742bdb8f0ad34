// The real start-up, in-process on the offscreen platform, for tests of the player's windows.
// A test makes its TempHome first, so that the player finds what the test stored.
#pragma once
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "core/RuntimeVars.h"
#include "platform/ui/MessageBox.h"
#include "support/TempHome.h"

class PlayerFixture {
public:
    // Starts the player with these command-line files; message boxes are recorded and
    // answered with `answer`.
    explicit PlayerFixture(const std::vector<std::string>& files = {}, int answer = ui::AnswerOk);
    ~PlayerFixture();
    PlayerFixture(const PlayerFixture&) = delete;
    PlayerFixture& operator=(const PlayerFixture&) = delete;

    // Runs loop passes until the event queue is empty (at most `limit` passes).
    void Pump(int limit = 200);
    // A left click on a control (press and release in its middle), then the loop's passes.
    void Click(int gadget);
    QWidget* Window(int number) const;
    QWidget* Gadget(int gadget) const;
    bool Shown(int gadget) const;

    std::vector<ui::MessageBoxRecord> boxes;
    bool started = false;
};

std::string AudioFixture(const std::string& name);

// Shows `window` and makes it the active one, so that its keyboard shortcuts answer keys.
// Windows shown during start-up may still take the activation afterwards: it is asked for
// until it stays.
void ActivateWindow(QWidget* window);
