// Writes the program's icon at the sizes of the desktop's icon theme:
//   vemora_icon_sizes <icon.png> <hicolor folder> <size>...
// Each size goes to <hicolor folder>/<size>x<size>/apps/vemora.png. A size that is a whole
// multiple of the drawing keeps its pixels sharp; any other is smoothed.

#include <QDir>
#include <QImage>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vemora_icon_sizes <icon.png> <hicolor folder> <size>...\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "vemora_icon_sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir theme(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0) return 2;
        const bool sharp = size % icon.width() == 0;
        const QImage scaled =
            icon.scaled(size, size, Qt::IgnoreAspectRatio,
                        sharp ? Qt::FastTransformation : Qt::SmoothTransformation);
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!theme.mkpath(folder) ||
            !scaled.save(theme.filePath(folder + QStringLiteral("/vemora.png")), "PNG")) {
            std::fprintf(stderr, "vemora_icon_sizes: cannot write size %d\n", size);
            return 1;
        }
    }
    return 0;
}
