#pragma once

#include <QStringList>
#include <cstdio>
#include <optional>

namespace vemora {

// What the command line asks for. --help and --version are answered without a display; the
// toolkit's own options (-platform, -style, ...) are left to the toolkit; any other argument
// names a file to open once the window has started.
struct CommandLine {
    bool help = false;
    bool version = false;
    QStringList files;      // as their bytes (platform/file_names.h)
    QString unknownOption;  // the first option the program does not know; empty: none
};

CommandLine parseCommandLine(int argc, char* argv[]);

// The texts printed for --help and --version (each ends with a line end).
QString commandLineHelp();
QString versionText();

// Writes the text to the stream and flushes it; false when any of it could not be written.
bool printText(const QString& text, std::FILE* stream);

}  // namespace vemora
