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

namespace {

// Ops whose whole effect a later copy of another canvas's pixels takes away: what they drew, and
// the size and background picture they gave. (Text moves the current position and a background
// colour stays for later clearing: both outlive the copy.)
bool coveredByCopy(const CanvasOp& op) {
    return drawsPixels(op) && !std::holds_alternative<op::Print>(op) &&
           !std::holds_alternative<op::SetBackColor>(op);
}

}  // namespace

void SheetRecord::dropCovered(int canvas) {
    // Back from the end of what this step told: a rubber band drawn and taken back by the next
    // move leaves nothing in the record. Stops where another canvas read this one's pixels.
    std::size_t keep = pending_.size();
    std::vector<bool> drop(pending_.size(), false);
    bool any = false;
    while (keep > 0) {
        const RecordedOp& earlier = pending_[keep - 1];
        const auto* copy = std::get_if<op::AssignCanvas>(&earlier.op);
        if (copy != nullptr && copy->source == canvas && earlier.canvas != canvas) break;
        if (earlier.canvas == canvas && coveredByCopy(earlier.op)) {
            drop[keep - 1] = true;
            any = true;
        }
        --keep;
    }
    if (!any) return;
    std::size_t to = 0;
    for (std::size_t from = 0; from < pending_.size(); ++from)
        if (!drop[from]) pending_[to++] = std::move(pending_[from]);
    pending_.resize(to);
}

void SheetRecord::record(int canvas, CanvasOp&& op) noexcept {
    ++told_;
    try {
        if (const auto* copy = std::get_if<op::AssignCanvas>(&op); copy && copy->source != canvas)
            dropCovered(canvas);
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
