#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vemora {

// Reads a data file of points as a stream: header lines, then values separated by blanks,
// tabs, commas or line ends (CR LF, LF or CR). Runs of separators count as one. A value is a
// signed decimal number with an optional fraction ("1.5") and an optional exponent
// ("123456E-22"); anything else fails. Only a small buffer is held, whatever the file's size;
// the file is closed when the reader goes away. The bytes are scanned with pointers over the
// buffer, and the usual value, a whole number of up to 15 digits, is converted as it is
// scanned: reading costs about what converting the numbers costs.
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
    bool atEnd() {
        skipSeparators();
        return next_ == end_ && !refillAfterSeparators();
    }

    // The next value; fails at the end of the file or on a value that is not a number. A whole
    // number of up to 15 digits followed by a separator within the block, the usual value, is
    // converted here while it is scanned.
    double readValue() {
        skipSeparators();
        const char* p = next_;
        if (p != end_) {
            const bool negative = *p == '-';
            if (negative || *p == '+') ++p;
            const char* digits = p;
            std::int64_t whole = 0;
            while (p != end_ && p - digits < kShortDigits && isDigit(*p))
                whole = whole * 10 + (*p++ - '0');
            if (p != end_ && p != digits && isSeparator(*p)) {
                next_ = p;
                return negative ? -double(whole) : double(whole);
            }
        }
        return readSlowly();
    }

private:
    // Whole numbers of up to this many digits are exact in a double.
    static constexpr int kShortDigits = 15;

    static bool isSeparator(char c) {
        return c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t';
    }
    static bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
    void skipSeparators() {
        while (next_ != end_ && isSeparator(*next_)) ++next_;
    }
    // After the separators of the block: the next block's, until a byte that is none; false at
    // the end of the file.
    bool refillAfterSeparators();
    // Reads the next block of the file behind the bytes not yet taken, which move to the front
    // of the buffer; false at the end of the file.
    bool refill();
    double readSlowly();  // any other value, or one that meets the end of the block

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    const char* next_ = nullptr;  // the first byte not yet taken
    const char* end_ = nullptr;   // the end of the bytes read
    bool ended_ = false;          // the file has no more bytes
};

// The number in text (the whole token); false when it is not a number as above.
bool parseDataValue(const char* begin, const char* end, double& value);

}  // namespace vemora
