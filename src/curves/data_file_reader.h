#pragma once

#include <QString>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vemora {

// Reads a data file of points as a stream: header lines, then values separated by blanks,
// tabs, commas or line ends (CR LF, LF or CR). Runs of separators count as one. A value is a
// signed decimal number with an optional fraction ("1.5") and an optional exponent
// ("123456E-22"); anything else fails. Only a small buffer is held, whatever the file's size;
// the file is closed when the reader goes away.
class DataFileReader {
public:
    explicit DataFileReader(const QString& fileName);  // fails when it cannot be opened
    ~DataFileReader();
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;

    // Reads and ignores count whole lines; fails when the file has fewer. Returns the last.
    std::string skipLines(int count);

    // Whether nothing but separators is left: blanks and empty lines after the last record end
    // the file rather than start a record.
    bool atEnd();

    // The next value; fails at the end of the file or on a value that is not a number.
    double readValue();

private:
    bool fill();  // refills the buffer; false at the end of the file
    int peek();   // the next byte or -1 at the end

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t position_ = 0, size_ = 0;
};

// The number in text (the whole token); false when it is not a number as above.
bool parseDataValue(const char* begin, const char* end, double& value);

}  // namespace vemora
