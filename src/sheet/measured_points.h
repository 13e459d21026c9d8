#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <vector>

namespace vemora {

// A point taken off the sheet with the mouse: its world coordinates and the sheet pixel that
// was clicked.
struct DigitizedPoint {
    double X = 0, Y = 0;
    QPoint pixel;
};

// The points the service tools work on: those of the last data file read and those taken off
// the sheet with the mouse, and which of the two lists changed last.
class MeasuredPoints {
public:
    enum class Source { None, DataFile, Digitized };

    // A data file is being read: its points replace those of the file before.
    void beginDataFile(const QString& fileName) {
        dataFile_.clear();
        dataFileName_ = fileName;
        latest_ = Source::DataFile;
    }
    void addDataFilePoint(double X, double Y) { dataFile_.emplace_back(X, Y); }
    const std::vector<QPointF>& dataFilePoints() const { return dataFile_; }
    const QString& dataFileName() const { return dataFileName_; }

    void addDigitized(const DigitizedPoint& point) {
        digitized_.push_back(point);
        latest_ = Source::Digitized;
    }
    void removeLastDigitized() {
        if (!digitized_.empty()) digitized_.pop_back();
        latest_ = Source::Digitized;
    }
    void clearDigitized() { digitized_.clear(); }
    const std::vector<DigitizedPoint>& digitized() const { return digitized_; }

    // The list that changed last, or the other one when that is empty.
    Source current() const {
        const bool haveFile = !dataFile_.empty(), haveDigitized = !digitized_.empty();
        if (latest_ == Source::DataFile && haveFile) return Source::DataFile;
        if (haveDigitized) return Source::Digitized;
        return haveFile ? Source::DataFile : Source::None;
    }

    // The picture file last loaded onto the sheet (empty: none yet).
    QString pictureFile;

private:
    std::vector<QPointF> dataFile_;
    QString dataFileName_;
    std::vector<DigitizedPoint> digitized_;
    Source latest_ = Source::None;
};

}  // namespace vemora
