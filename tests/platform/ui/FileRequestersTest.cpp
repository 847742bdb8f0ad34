// The real file and folder requesters open in the folder asked for, else in music, else home.
// Never in the folder the program happened to be started from.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/FileRequesters.h"
#include "support/TempHome.h"

namespace {

std::string Shown(const QFileDialog& dialog) {
    return QFile::encodeName(dialog.directory().absolutePath()).toStdString();
}

class RealRequesters : public testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(ui::InitPlatform(argc, argv));
        // Qt keeps the dialogs' own state under the config folder: the throw-away one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(home.Path("config")));
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        startedIn = cwd;
        // The program is started from a folder of no interest to the user.
        const std::string elsewhere = home.Path("elsewhere");
        ::mkdir(elsewhere.c_str(), 0700);
        ASSERT_EQ(::chdir(elsewhere.c_str()), 0);
    }

    void TearDown() override {
        ui::CloseNonModalRequesters();
        ui::SetFolderRequesterDriver({});
        EXPECT_EQ(::chdir(startedIn.c_str()), 0);
    }

    static ui::FileRequest Request(const std::string& folder) {
        ui::FileRequest request;
        request.title = "Pick";
        request.folder = folder;
        // A preset bare name must not move the requester to the current folder.
        request.fileName = "Vesk.pls";
        request.filters = {"PLS playlists (*.pls)"};
        return request;
    }

    // The folder the modal open requester shows; it is cancelled once seen.
    static std::string OpenShows(const std::string& folder, bool many) {
        std::string shown;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&shown] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = Shown(*dialog);
                dialog->reject();
            }
        });
        poll.start();
        if (many) {
            EXPECT_TRUE(ui::OpenFilesRequester(Request(folder)).empty());
        } else {
            EXPECT_EQ(ui::OpenFileRequester(Request(folder)), "");
        }
        return shown;
    }

    // The folder the save requester shows; it stays open until closed.
    static std::string SaveShows(const std::string& folder) {
        ui::SaveFileRequester(Request(folder), [](const std::string&) {});
        std::string shown;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
                shown = Shown(*dialog);
            }
        }
        ui::CloseNonModalRequesters();
        return shown;
    }

    static std::string FolderShows(const std::string& folder) {
        std::string shown;
        ui::SetFolderRequesterDriver([&shown](QFileDialog& dialog, QCheckBox&) {
            shown = Shown(dialog);
            dialog.reject();
        });
        ui::FolderRequest request;
        request.title = "Open Folder";
        request.initialFolder = folder;
        EXPECT_EQ(ui::FolderRequester(request).folder, "");
        return shown;
    }

    testsupport::TempHome home;
    std::string startedIn;
};

TEST_F(RealRequesters, OpenWhereAskedElseInMusicElseHome) {
    const std::string asked = home.Path("asked");
    ::mkdir(asked.c_str(), 0700);
    const std::string music = home.Path("home/Music");
    struct Case {
        const char* what;
        std::string folder;
        bool musicExists;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing asked, no music folder", "", false, home.Path("home")},
        {"a folder that is gone", home.Path("gone"), false, home.Path("home")},
        {"nothing asked", "", true, music},
        {"a folder that is gone, music there", home.Path("gone"), true, music},
        {"a folder asked", asked, true, asked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.musicExists) ::mkdir(music.c_str(), 0700);
        EXPECT_EQ(ui::DefaultRequesterFolder(), c.musicExists ? music : home.Path("home"));
        EXPECT_EQ(OpenShows(c.folder, false), c.expected) << "open";
        EXPECT_EQ(OpenShows(c.folder, true), c.expected) << "open many";
        EXPECT_EQ(SaveShows(c.folder), c.expected) << "save";
        EXPECT_EQ(FolderShows(c.folder), c.expected) << "folder";
    }
}

}  // namespace
