#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"

namespace vemora::test {
namespace {

CommandLine parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "vemora");
    std::vector<char*> argv;
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    return parseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLineTest, OptionsAndFilesAreTold) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_TRUE(parse({"-v"}).version);
    const CommandLine files = parse({"graph.png", "-", "--", "--odd-name.bmp"});
    EXPECT_FALSE(files.help || files.version);
    EXPECT_TRUE(files.unknownOption.isEmpty());
    EXPECT_EQ(files.files, (QStringList{"graph.png", "-", "--odd-name.bmp"}));
    EXPECT_EQ(parse({"--colour", "--size"}).unknownOption, QStringLiteral("--colour"));
}

TEST(CommandLineTest, TheToolkitsOwnOptionsAreLeftToIt) {
    const CommandLine line =
        parse({"-platform", "xcb", "graph.png", "-style=Fusion", "--style", "Fusion", "-reverse",
               "-qwindowtitle", "title.bmp", "points.txt"});
    EXPECT_TRUE(line.unknownOption.isEmpty()) << qPrintable(line.unknownOption);
    EXPECT_EQ(line.files, (QStringList{"graph.png", "points.txt"}));
    EXPECT_EQ(parse({"-colour", "red"}).unknownOption, QStringLiteral("-colour"));
}

TEST(CommandLineTest, VersionNamesTheProgram) {
    EXPECT_TRUE(versionText().startsWith(QStringLiteral("vemora ")));
    EXPECT_TRUE(versionText().endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(commandLineHelp().contains(QStringLiteral("--version")));
}

}  // namespace
}  // namespace vemora::test
