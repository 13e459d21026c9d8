// Where the program finds its own files: installed or in a build tree.

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "platform/program_folder.h"

namespace vemora::test {
namespace {

// In a temporary tree, programFolderFor must answer with the share/vemora beside a bin folder
// where one exists, and otherwise hand back the folder it was given.
TEST(ProgramFolderTest, AnInstalledProgramUsesShareAndABuildTreeItsOwnFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir prefix(root.path());
    ASSERT_TRUE(prefix.mkpath(QStringLiteral("usr/bin")));
    ASSERT_TRUE(prefix.mkpath(QStringLiteral("usr/share/vemora")));
    ASSERT_TRUE(prefix.mkpath(QStringLiteral("opt/bin")));  // no share/vemora beside it
    ASSERT_TRUE(prefix.mkpath(QStringLiteral("build")));
    // Taken after mkpath, since canonicalPath gives an empty string for a missing folder; it also
    // resolves links, so the installed answer must be in canonical form.
    const QString installed =
        QDir(prefix.filePath(QStringLiteral("usr/share/vemora"))).canonicalPath();
    EXPECT_EQ(programFolderFor(prefix.filePath(QStringLiteral("usr/bin"))), installed);
    // A folder called bin is not enough: without ../share/vemora the path comes back as passed.
    EXPECT_EQ(programFolderFor(prefix.filePath(QStringLiteral("opt/bin"))),
              prefix.filePath(QStringLiteral("opt/bin")));
    EXPECT_EQ(programFolderFor(prefix.filePath(QStringLiteral("build"))),
              prefix.filePath(QStringLiteral("build")));
}

}  // namespace
}  // namespace vemora::test
