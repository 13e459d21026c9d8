// One QApplication for the whole suite, under the offscreen platform.

#include <gtest/gtest.h>
#include <QApplication>
#include <QStandardPaths>

#include "platform/app_look.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings and other per-user files go to a test location, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    vemora::applyProgramLook(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
