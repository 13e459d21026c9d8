#include "platform/picture_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "platform/clipboard.h"
#include "platform/failure.h"
#include "support/image_checks.h"

namespace vemora {
namespace {

using test::sameImage;

QImage smallPicture() {
    // Odd width, so a BMP row (3 * 5 = 15 bytes) needs padding to 16.
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(x * 50, y * 100, 255 - x * 20));
    return picture;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int bitsPerPixel(const QByteArray& bmp) {
    // The 16-bit biBitCount of the info header, 28 bytes into the file.
    if (bmp.size() < 30) return -1;
    return uchar(bmp[28]) | (uchar(bmp[29]) << 8);
}

// The headers of a 24-bit BMP said to be 40000 x 40000 pixels (6.4 GB as a canvas image), with
// no pixels after them.
QByteArray hugeBmpHeader() {
    QByteArray bytes(54, '\0');
    auto put32 = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54);      // file size as written
    put32(10, 54);     // offset of the pixels
    put32(14, 40);     // info header size
    put32(18, 40000);  // width
    put32(22, 40000);  // height
    bytes[26] = 1;     // planes
    bytes[28] = 24;    // bits a pixel
    return bytes;
}

class PictureFile : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    void writeText(const QString& file, const QByteArray& text) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    QTemporaryDir dir;
};

TEST_F(PictureFile, SavesA24BitBmpUnderAnyNameAndLoadsItBack) {
    ASSERT_TRUE(dir.isValid());
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(0);
    indexed.setPixel(1, 1, 1);
    QImage withAlpha = smallPicture().convertToFormat(QImage::Format_ARGB32);
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"sheet", smallPicture()},
        {"fragment.jpg", smallPicture()},
        {"alpha.bmp", withAlpha},
        {"indexed.bmp", indexed},
        {"grey.gif", smallPicture().convertToFormat(QImage::Format_Grayscale8)},
    };
    for (const auto& c : cases) {
        const QString file = path(c.name);
        savePictureBmp(c.picture, file);
        const QByteArray bytes = readAll(file);
        EXPECT_TRUE(bytes.startsWith("BM")) << c.name;
        EXPECT_EQ(bitsPerPixel(bytes), 24) << c.name;
        const QImage back = loadPicture(file);
        EXPECT_TRUE(sameImage(back, c.picture)) << c.name;
    }
    // Only the named files: no extension added, no temporary left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

TEST_F(PictureFile, UnreadableFilesFailAndAnEmptyNameIsNoPicture) {
    writeText(path("notes.bmp"), "this is text, not a picture\n");
    writeText(path("empty.jpg"), "");
    writeText(path("huge.bmp"), hugeBmpHeader());
    for (const char* name : {"missing.bmp", "notes.bmp", "empty.jpg", "huge.bmp"})
        EXPECT_THROW(loadPicture(path(name)), Failure) << name;
    EXPECT_TRUE(loadPicture(QString()).isNull());
}

TEST_F(PictureFile, LoadsAPictureWiderThanASheetMayBe) {
    // The loader reads whatever fits in memory; the sheet's own size limit is checked where
    // the size becomes a scroll range.
    QImage wide(40000, 2, QImage::Format_RGB32);
    wide.fill(qRgb(10, 20, 30));
    savePictureBmp(wide, path("wide.bmp"));
    const QImage back = loadPicture(path("wide.bmp"));
    EXPECT_EQ(back.size(), QSize(40000, 2));
}

TEST_F(PictureFile, AFailedSaveLeavesNoFileAndAnEarlierFileAsItWas) {
    const QString missingFolder = path("no such folder/sheet.bmp");
    EXPECT_THROW(savePictureBmp(smallPicture(), missingFolder), Failure);
    EXPECT_FALSE(QFileInfo::exists(path("no such folder")));
    EXPECT_THROW(savePictureBmp(smallPicture(), dir.path()), Failure);  // a folder

    const QString existing = path("sheet.bmp");
    writeText(existing, "earlier contents");
    EXPECT_THROW(savePictureBmp(QImage(), existing), Failure);
    EXPECT_EQ(readAll(existing), QByteArray("earlier contents"));

    // A write that breaks off half way (the file size limit stands in for a full disk).
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QImage large(400, 400, QImage::Format_RGB32);  // 480 000 bytes of pixels
    large.fill(qRgb(1, 2, 3));
    bool failed = false;
    try {
        savePictureBmp(large, existing);
    } catch (const Failure&) {
        failed = true;
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(readAll(existing), QByteArray("earlier contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sheet.bmp"});
}

TEST(Clipboard, PutThenGetGivesTheSamePicture) {
    putClipboardPicture(smallPicture());
    EXPECT_TRUE(sameImage(clipboardPicture(), smallPicture()));
    clearClipboard();
    EXPECT_TRUE(clipboardPicture().isNull());
}

}  // namespace
}  // namespace vemora
