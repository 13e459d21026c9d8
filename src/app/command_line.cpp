#include "app/command_line.h"

#include <QString>

#ifndef VEMORA_VERSION
#define VEMORA_VERSION "0"
#endif

namespace vemora {

CommandLine parseCommandLine(int argc, char* argv[]) {
    CommandLine line;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd &&
                   (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            line.help = true;
        } else if (!optionsEnd &&
                   (argument == QLatin1String("--version") || argument == QLatin1String("-v"))) {
            line.version = true;
        } else if (!optionsEnd && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (line.unknownOption.isEmpty()) line.unknownOption = argument;
        } else {
            line.files.append(argument);
        }
    }
    return line;
}

QString commandLineHelp() {
    return QStringLiteral(
        "Использование: vemora [ФАЙЛ]\n"
        "Построение графиков на растровом рисунке в точном масштабе.\n"
        "\n"
        "  ФАЙЛ           рисунок (bmp, gif, jpg, ico, png) загружается на лист, как кнопкой\n"
        "                 «Загрузить рисунок»; файл .txt строится как точки из файла данных\n"
        "  -h, --help     показать эту справку и выйти\n"
        "  -v, --version  показать версию и выйти\n");
}

QString versionText() {
    return QStringLiteral("vemora %1\n").arg(QStringLiteral(VEMORA_VERSION));
}

}  // namespace vemora
