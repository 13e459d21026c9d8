#include "sheet/sheet_state.h"

#include "platform/failure.h"

namespace vemora {

void BoundedArray::resize(int lower, int upper) {
    if (upper < lower) throw Failure(QStringLiteral("array bounds out of order"));
    lower_ = lower;
    values_.assign(std::size_t(std::int64_t(upper) - lower + 1), 0.0);
}

double& BoundedArray::at(int index) {
    if (!contains(index)) throw Failure(QStringLiteral("array index out of bounds"));
    return values_[std::size_t(index - lower_)];
}

double BoundedArray::at(int index) const {
    if (!contains(index)) throw Failure(QStringLiteral("array index out of bounds"));
    return values_[std::size_t(index - lower_)];
}

}  // namespace vemora
