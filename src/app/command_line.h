#pragma once

#include <QStringList>
#include <optional>

namespace vemora {

// What the command line asks for. --help and --version are answered without a display; any
// other argument names a file to open once the window has started.
struct CommandLine {
    bool help = false;
    bool version = false;
    QStringList files;
    QString unknownOption;  // the first option the program does not know; empty: none
};

CommandLine parseCommandLine(int argc, char* argv[]);

// The texts printed for --help and --version (each ends with a line end).
QString commandLineHelp();
QString versionText();

}  // namespace vemora
