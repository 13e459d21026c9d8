#include "document/sheet_record.h"

#include <algorithm>

#include "platform/failure.h"

namespace vemora {

void SheetRecord::begin(std::vector<RecordedCanvas> canvases) {
    beginning_ = std::move(canvases);
    steps_.clear();
    pending_.clear();
    position_ = 0;
    complete_ = true;
}

void SheetRecord::record(int canvas, CanvasOp&& op) noexcept {
    try {
        pending_.push_back(RecordedOp{canvas, std::move(op)});
    } catch (...) {
        complete_ = false;
    }
}

void SheetRecord::lost(int) noexcept {
    complete_ = false;
}

namespace {

std::uint64_t newStepId() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

void SheetRecord::addStep(const QString& name, std::shared_ptr<const DocumentState> state) {
    truncate(position_);
    steps_.push_back(RecordStep{name, std::move(pending_), std::move(state), newStepId()});
    pending_.clear();
    position_ = int(steps_.size());
}

void SheetRecord::setPosition(int position) {
    position_ = std::clamp(position, 0, int(steps_.size()));
    // What was told since the last step belongs to none now.
    pending_.clear();
}

void SheetRecord::truncate(int count) {
    if (count < int(steps_.size())) steps_.resize(std::size_t(std::max(count, 0)));
    position_ = std::min(position_, int(steps_.size()));
}

void SheetRecord::adopt(std::vector<RecordedCanvas> beginning, std::vector<RecordStep> steps,
                        int position, bool complete) {
    beginning_ = std::move(beginning);
    steps_ = std::move(steps);
    for (RecordStep& step : steps_) step.id = newStepId();
    pending_.clear();
    position_ = std::clamp(position, 0, int(steps_.size()));
    complete_ = complete;
}

std::vector<std::pair<int, std::unique_ptr<Canvas>>> playRecord(const SheetRecord& record,
                                                                int count) {
    std::vector<std::pair<int, std::unique_ptr<Canvas>>> canvases;
    for (const RecordedCanvas& start : record.beginning()) {
        const QSize size = start.content.image.isNull() ? start.size : start.content.image.size();
        auto canvas = std::make_unique<Canvas>(std::max(1, size.width()),
                                               std::max(1, size.height()), start.backColor);
        CanvasContent content = start.content;
        if (!content.image.isNull()) canvas->exchangeContent(content);
        canvas->applySettings(start.settings);
        canvases.emplace_back(start.number, std::move(canvas));
    }
    const auto numbered = [&](int number) -> Canvas& {
        for (auto& [n, canvas] : canvases)
            if (n == number) return *canvas;
        throw Failure(QStringLiteral("no canvas numbered %1 in the record").arg(number));
    };
    const int last = std::min(count, int(record.steps().size()));
    for (int i = 0; i < last; ++i)
        for (const RecordedOp& recorded : record.steps()[std::size_t(i)].ops)
            playOp(numbered(recorded.canvas), recorded.op, numbered);
    return canvases;
}

}  // namespace vemora
