#include "curves/data_file_reader.h"

#include <QFile>
#include <charconv>
#include <cmath>

#include "platform/failure.h"

namespace vemora {

namespace {

// The fuzzing build shrinks the buffer so that short inputs cross many refills.
#ifndef VEMORA_DATA_FILE_BUFFER_BYTES
#define VEMORA_DATA_FILE_BUFFER_BYTES (std::size_t{1} << 20)
#endif
constexpr std::size_t kBufferBytes = VEMORA_DATA_FILE_BUFFER_BYTES;
// The longest token the reader accepts as a number; a longer one fails as not a number.
constexpr std::size_t kMaxTokenBytes = 4096;

bool isSeparator(int c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

Failure readFailure(const char* what) {
    return Failure(QString::fromLatin1(what));
}

// The same limit wherever the token lies, inside one buffer or across a refill.
double parseToken(const char* begin, const char* end) {
    double value = 0;
    if (std::size_t(end - begin) > kMaxTokenBytes || !parseDataValue(begin, end, value))
        throw readFailure("a value in the data file is not a number");
    return value;
}

}  // namespace

bool parseDataValue(const char* begin, const char* end, double& value) {
    if (begin == end) return false;
    const char* p = begin;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Whole numbers of up to 15 digits, the usual case, are converted directly: exact and fast.
    const char* digits = p;
    std::int64_t whole = 0;
    while (p != end && *p >= '0' && *p <= '9' && p - digits < 15) whole = whole * 10 + (*p++ - '0');
    if (p == end && p != digits) {
        value = negative ? -double(whole) : double(whole);
        return true;
    }
    // Everything else goes through the exact general conversion, which takes no '+'.
    const char* start = (begin != end && *begin == '+') ? begin + 1 : begin;
    if (start != end && (*start == '+' || *start == '-') && start != begin) return false;
    double parsed = 0;
    const auto [last, error] = std::from_chars(start, end, parsed, std::chars_format::general);
    // The finiteness test also refuses "inf" and "nan", which from_chars takes spelled out.
    if (error != std::errc() || last != end || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

DataFileReader::DataFileReader(const QString& fileName) {
    file_ = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (file_ == nullptr) throw readFailure("cannot open the data file");
    buffer_.resize(kBufferBytes);
}

DataFileReader::~DataFileReader() {
    if (file_ != nullptr) std::fclose(file_);
}

bool DataFileReader::fill() {
    position_ = 0;
    size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (size_ == 0 && std::ferror(file_)) throw readFailure("cannot read the data file");
    return size_ > 0;
}

int DataFileReader::peek() {
    if (position_ == size_ && !fill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

std::string DataFileReader::skipLines(int count) {
    std::string line;
    for (int n = 0; n < count; ++n) {
        line.clear();
        int c = peek();
        if (c < 0) throw readFailure("the data file has fewer header lines than needed");
        while (c >= 0 && c != '\n' && c != '\r') {
            if (line.size() < kMaxTokenBytes) line.push_back(char(c));
            ++position_;
            c = peek();
        }
        if (c == '\r') {
            ++position_;
            if (peek() == '\n') ++position_;
        } else if (c == '\n') {
            ++position_;
        }
    }
    return line;
}

bool DataFileReader::atEnd() {
    for (int c = peek(); c >= 0; c = peek()) {
        if (!isSeparator(c)) return false;
        ++position_;
    }
    return true;
}

double DataFileReader::readValue() {
    if (atEnd()) throw readFailure("the data file ends inside a record");
    // The token, usually within the buffer; gathered apart only when it crosses a refill.
    const std::size_t start = position_;
    while (position_ < size_ && !isSeparator(static_cast<unsigned char>(buffer_[position_])))
        ++position_;
    if (position_ < size_) return parseToken(buffer_.data() + start, buffer_.data() + position_);
    std::string token(buffer_.data() + start, position_ - start);
    for (int c = peek(); c >= 0 && !isSeparator(c); c = peek()) {
        // One byte past the limit is enough to refuse the token; the rest is never gathered.
        if (token.size() > kMaxTokenBytes) break;
        token.push_back(char(c));
        ++position_;
    }
    return parseToken(token.data(), token.data() + token.size());
}

}  // namespace vemora
