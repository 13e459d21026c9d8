#include "image/picture_export.h"

#include <zlib.h>

#include <QImageWriter>
#include <QSaveFile>
#include <vector>

#include "image/picture_density.h"
#include "platform/failure.h"
#include "platform/file_writing.h"

namespace vemora {

namespace {

constexpr double kPointsPerCm = 72.0 / 2.54;

[[noreturn]] void cannotWrite(const QString& fileName, const QString& why) {
    throw Failure(QStringLiteral("cannot write %1: %2").arg(fileName, why));
}

QImage opaquePicture(const QImage& picture) {
    if (picture.isNull()) throw Failure(QStringLiteral("no picture to save"));
    return picture.format() == QImage::Format_RGB32 ? picture
                                                    : picture.convertToFormat(QImage::Format_RGB32);
}

// A PDF file written front to back: each object's offset is noted for the cross-reference
// table at the end.
class PdfStream {
public:
    explicit PdfStream(QIODevice& file) : file_(file) {}

    qint64 position() const { return position_; }
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    void write(const char* data, qint64 size) {
        writeAll(file_, data, size);
        position_ += size;
    }
    void beginObject(int number) {
        if (int(offsets_.size()) < number) offsets_.resize(std::size_t(number));
        offsets_[std::size_t(number - 1)] = position_;
        write(QByteArray::number(number) + " 0 obj\n");
    }
    void object(int number, const QByteArray& body) {
        beginObject(number);
        write(body + "\nendobj\n");
    }
    void finish(int root, int info) {
        const qint64 table = position_;
        QByteArray xref = "xref\n0 " + QByteArray::number(qsizetype(offsets_.size() + 1)) +
                          "\n0000000000 65535 f \n";
        for (qint64 offset : offsets_)
            xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        xref += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size() + 1)) +
                " /Root " + QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info) +
                " 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
        write(xref);
    }

private:
    QIODevice& file_;
    qint64 position_ = 0;
    std::vector<qint64> offsets_;
};

// The picture's rows as 8-bit RGB, deflated into the stream row by row, so that no second copy
// of a large sheet is ever held. Returns the number of bytes written.
qint64 writeDeflatedRgb(PdfStream& out, const QImage& picture) {
    z_stream zs{};
    // The fastest level, as for PNG: the rows of a noisy scan deflate in about a fifth of the
    // default level's time for a file some 7 % larger.
    if (deflateInit(&zs, Z_BEST_SPEED) != Z_OK)
        throw Failure(QStringLiteral("cannot start compression"));
    std::vector<unsigned char> row(std::size_t(picture.width()) * 3);
    std::vector<unsigned char> chunk(256 * 1024);
    const qint64 start = out.position();
    auto pump = [&](int flush) {
        do {
            zs.next_out = chunk.data();
            zs.avail_out = uInt(chunk.size());
            const int status = deflate(&zs, flush);
            if (status == Z_STREAM_ERROR) throw Failure(QStringLiteral("compression failed"));
            out.write(reinterpret_cast<const char*>(chunk.data()),
                      qint64(chunk.size() - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    try {
        for (int y = 0; y < picture.height(); ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            unsigned char* rgb = row.data();
            for (int x = 0; x < picture.width(); ++x, rgb += 3) {
                rgb[0] = uchar(qRed(pixels[x]));
                rgb[1] = uchar(qGreen(pixels[x]));
                rgb[2] = uchar(qBlue(pixels[x]));
            }
            zs.next_in = row.data();
            zs.avail_in = uInt(row.size());
            pump(Z_NO_FLUSH);
        }
        pump(Z_FINISH);
    } catch (...) {
        deflateEnd(&zs);
        throw;
    }
    deflateEnd(&zs);
    return out.position() - start;
}

QByteArray pdfNumber(double value) {
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text;
}

// One page showing the picture stretched over a media box of width x height points.
void writePdf(QIODevice& file, const QImage& opaque, const QByteArray& width,
              const QByteArray& height) {
    PdfStream pdf(file);
    // The binary comment tells transfer programs that the file is not text.
    pdf.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height +
                      "] /Resources << /XObject << /Im1 4 0 R >> >> /Contents 6 0 R >>");
    // The image's length is known only once it is compressed: it follows as object 5.
    pdf.beginObject(4);
    pdf.write("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(opaque.width()) +
              " /Height " + QByteArray::number(opaque.height()) +
              " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"
              " /Length 5 0 R >>\nstream\n");
    const qint64 length = writeDeflatedRgb(pdf, opaque);
    pdf.write("\nendstream\nendobj\n");
    pdf.object(5, QByteArray::number(length));
    // The image space is the unit square: the matrix stretches it over the whole page.
    const QByteArray content = "q " + width + " 0 0 " + height + " 0 0 cm /Im1 Do Q\n";
    pdf.object(6, "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                      "endstream");
    pdf.object(7, "<< /Producer (Vemora) /Creator (Vemora) >>");
    pdf.finish(1, 7);
}

}  // namespace

double pixelsToPoints(int pixels, double pixelsPerCm) {
    return pixels / pixelsPerCm * kPointsPerCm;
}

void savePicturePng(const QImage& picture, const QString& fileName, int pelsPerMeterX,
                    int pelsPerMeterY) {
    const QImage opaque = opaquePicture(picture);
    writeFileSafely(fileName, [&](QSaveFile& file) {
        QImageWriter writer(&file, "png");
        // Qt's quality 80 is zlib level 1: a noisy 4000 x 4000 scan is written in about a quarter
        // of the default level's time for a file some 10 % larger, a grid sheet in 80 % of it.
        writer.setQuality(80);
        if (!writer.write(withDensity(opaque, pelsPerMeterX, pelsPerMeterY)))
            cannotWrite(fileName, writer.errorString());
    });
}

void savePicturePdf(const QImage& picture, const QString& fileName, QSizeF sizePoints) {
    const QImage opaque = opaquePicture(picture);
    if (!(sizePoints.width() > 0 && sizePoints.height() > 0))
        throw Failure(QStringLiteral("no page size"));
    const QByteArray width = pdfNumber(sizePoints.width());
    const QByteArray height = pdfNumber(sizePoints.height());
    writeFileSafely(fileName, [&](QSaveFile& file) { writePdf(file, opaque, width, height); });
}

}  // namespace vemora
