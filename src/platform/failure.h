#pragma once

#include <QString>
#include <stdexcept>

namespace vemora {

// A platform operation that could not be carried out: a text that is not a number, a value out
// of range, a division by zero, a file or picture that cannot be read or written, an allocation
// that is too large. Every action catches it in its one trap and reports the action's own text.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& what) : std::runtime_error(what.toStdString()) {}
};

}  // namespace vemora
