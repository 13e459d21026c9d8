// One QApplication for the whole suite, under the offscreen platform.

#include <gtest/gtest.h>
#include <QApplication>
#include <QStandardPaths>

#include "platform/app_look.h"
#include "support/child_process.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings and other per-user files go to a test location, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    vemora::applyProgramLook(app);
    // Started by a test as its child: the routine it names runs instead of the tests.
    if (qEnvironmentVariableIsSet(vemora::test::kChildVariable)) {
        const auto& routines = vemora::test::childRoutines();
        const auto found = routines.find(qEnvironmentVariable(vemora::test::kChildVariable));
        return found == routines.end() ? 3 : found->second();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
