/*
 * Checks that file names survive the trip from bytes to QString and back, and that just regular
 * files are opened. Names on disk need not be valid UTF-8, so fileNameFromBytes() has to keep
 * undecodable bytes in a form fileNameToBytes() can restore, while fileNameForDisplay() gives them
 * up for replacement characters. The reading test relies on the conversion to reach a file whose
 * name is not text.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "platform/failure.h"
#include "platform/file_names.h"
#include "platform/file_reading.h"

namespace vemora::test {
namespace {

TEST(FileNamesTest, EveryNameKeepsItsBytes) {
    const QByteArray names[] = {
        "plain.bmp",
        "\xd0\xb3\xd1\x80\xd0\xb0\xd1\x84\xd0\xb8\xd0\xba.png",  // UTF-8 text: "график"
        "latin1-\xe9t\xe9.bmp",                                  // ISO 8859-1 bytes
        "\xff\xfe",
        "cut-\xd0",                    // a character cut short at the end
        "overlong-\xc0\xaf",           // "/" in an overlong form
        "surrogate-\xed\xa0\x80",      // an encoded surrogate
        "beyond-\xf4\x90\x80\x80",     // past U+10FFFF
        "emoji-\xf0\x9f\x93\x88.png",  // a character outside the basic plane
        "emoji-then-byte-\xf0\x9f\x93\x88\xff",
    };
    for (const QByteArray& bytes : names) {
        SCOPED_TRACE(bytes.toHex().constData());
        EXPECT_EQ(fileNameToBytes(fileNameFromBytes(bytes)), bytes);
    }
    // Text stays the text it is.
    EXPECT_EQ(fileNameFromBytes(names[1]), QStringLiteral("график.png"));
    EXPECT_EQ(fileNameToBytes(QStringLiteral("график.png")), names[1]);

    // Any bytes at all.
    std::mt19937 random(16);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(int(random() % 24) + 1, '\0');
        // The remainder 0 to 254 plus 1 gives 1 to 255. The generator's fixed seed repeats the
        // same names on each run, so a failure can be reproduced.
        for (char& b : bytes) b = char(random() % 255 + 1);  // no NUL in a name
        ASSERT_EQ(fileNameToBytes(fileNameFromBytes(bytes)), bytes) << bytes.toHex().constData();
    }
}

TEST(FileNamesTest, ANameShownHasAReplacementCharacterForEachByteThatIsNoText) {
    EXPECT_EQ(fileNameForDisplay(fileNameFromBytes("graph\xff\xfe.bmp")),
              QStringLiteral("graph\uFFFD\uFFFD.bmp"));
    EXPECT_EQ(fileNameForDisplay(fileNameFromBytes("\xf0\x9f\x93\x88.png")),
              QStringLiteral("\U0001F4C8.png"));
}

TEST(FileReadingTest, OnlyRegularFilesAreOpenedAndByTheirBytes) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray odd = folder + "/graph\xff.bmp";
    {
        // Created with the POSIX call so that the byte FF reaches the file system without passing
        // through a QString.
        const int handle = ::open(odd.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(::write(handle, "BM", 2), 2);
        ::close(handle);
    }
    QFile file;
    openRegularFile(file, fileNameFromBytes(odd));
    EXPECT_EQ(file.readAll(), QByteArray("BM"));

    const QByteArray fifo = folder + "/pipe.bmp";
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    const QByteArray zero = folder + "/zero.txt";
    // The link itself is harmless to open but leads to a device, so the check must look at the
    // target.
    ASSERT_EQ(::symlink("/dev/zero", zero.constData()), 0);
    struct Case {
        QByteArray name;
        FailureReason reason;
    };
    // The last case uses a regular file as if it were a folder. The system reports that with a
    // different error from a missing file, yet both are expected as NotFound.
    const Case cases[] = {
        {fifo, FailureReason::NotRegularFile},  // its open alone would wait for a writer
        {zero, FailureReason::NotRegularFile},  // never ends
        {folder, FailureReason::NotRegularFile},
        {folder + "/missing.bmp", FailureReason::NotFound},
        {odd + "/below", FailureReason::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.constData());
        try {
            // This overload returns a bare descriptor that the caller must close, unlike the one
            // above that fills a QFile.
            const int handle = openRegularFile(fileNameFromBytes(c.name));
            ::close(handle);
            ADD_FAILURE() << "opened";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.reason(), c.reason);
        }
    }
}

}  // namespace
}  // namespace vemora::test
