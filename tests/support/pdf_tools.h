#pragma once

#include <gtest/gtest.h>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace vemora::test {

// Runs a tool of poppler-utils or librsvg2-bin; its standard output.
inline QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(program)
                      << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "Page size: 651.969 x 481.89 pts" of pdfinfo, for every page: sizes in points.
inline std::vector<QSizeF> pdfPageSizes(const QString& pdf) {
    const QString info =
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("99"), pdf});
    std::vector<QSizeF> sizes;
    static const QRegularExpression line(QStringLiteral("size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto match = it.next();
        sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return sizes;
}

// One page rendered by pdftoppm with the given arguments (-r 254, or -scale-to-x ...).
inline QImage renderPdfPage(const QString& pdf, int page, const QStringList& scale) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"),
            scale + QStringList{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                QString::number(page), QStringLiteral("-singlefile"),
                                QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The rows of "pdfimages -list" below its header: one per image (page num type width height
// ...), split at blanks.
inline std::vector<QStringList> pdfImages(const QString& pdf) {
    std::vector<QStringList> images;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 5) images.push_back(fields);
    }
    return images;
}

// The rows of "pdffonts" below its header: name, type (one or two words), ..., emb, sub, uni.
inline std::vector<QString> pdfFontRows(const QString& pdf) {
    std::vector<QString> rows;
    const QStringList lines = runTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty()) rows.push_back(lines[i]);
    return rows;
}

}  // namespace vemora::test
