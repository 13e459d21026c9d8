#include "document/document.h"

#include "image/picture_window.h"
#include "sheet/main_window.h"

namespace vemora {

Document::Document(MainWindow& form, QObject* parent)
    : QObject(parent), form_(form), history_(worker_) {
    form_.setStepReporter(this);
}

Document::~Document() {
    form_.setStepReporter(nullptr);
    history_.unwatchAll();
    form_.sheet()->canvas().setRecorder(nullptr, 0);
    if (form_.frmCopyLoaded()) form_.frmCopy().picMain()->canvas().setRecorder(nullptr, 0);
}

void Document::watchCanvases() {
    Canvas& sheet = form_.sheet()->canvas();
    Canvas& snapshot = form_.frmCopy().picMain()->canvas();
    sheet.setRecorder(&record_, kSheetCanvas);
    snapshot.setRecorder(&record_, kSnapshotCanvas);
    history_.watch(sheet, kSheetCanvas);
    history_.watch(snapshot, kSnapshotCanvas);
}

void Document::beginBlank() {
    watchCanvases();
    std::vector<RecordedCanvas> canvases;
    for (const auto& [number, box] : {std::pair{int(kSheetCanvas), form_.sheet()},
                                      std::pair{int(kSnapshotCanvas), form_.frmCopy().picMain()}}) {
        const Canvas& canvas = box->canvas();
        canvases.push_back(RecordedCanvas{number, canvas.size(), canvas.backColor(),
                                          canvas.shareContent(), canvas.settings()});
    }
    record_.begin(std::move(canvases));
    history_.start(std::make_shared<const DocumentState>(captureState(form_)));
    depth_ = 0;
}

void Document::startDone() {
    auto state = std::make_shared<const DocumentState>(captureState(form_));
    record_.addStep(QString(), state);
    history_.start(state);
    savedId_ = record_.currentId();
    emit stepsChanged();
}

void Document::actionStarted() {
    if (depth_++ > 0) return;
    stateBefore_ = std::make_shared<const DocumentState>(captureState(form_));
    opsBefore_ = record_.pendingCount();
    pixelsBefore_ = history_.pixelsChanged();
}

void Document::actionEnded(const QString& name) {
    if (depth_ == 0 || --depth_ > 0) return;
    auto after = std::make_shared<const DocumentState>(captureState(form_));
    const bool changed = record_.pendingCount() != opsBefore_ ||
                         history_.pixelsChanged() != pixelsBefore_ ||
                         !sameWork(*stateBefore_, *after);
    stateBefore_.reset();
    if (!changed) return;
    history_.addStep(name, after);
    record_.addStep(name, after);
    // The history may have let steps ahead go for memory: so does the record.
    record_.truncate(recordPositionOfHistory() + history_.stepCount() - history_.position());
    emit stepsChanged();
}

int Document::recordPositionOfHistory() const {
    // The record's first step is the document's start; the history began after it.
    return 1 + history_.droppedSteps() + history_.position();
}

void Document::restore(const std::shared_ptr<const DocumentState>& state) {
    restoreState(form_, *state);
    record_.setPosition(recordPositionOfHistory());
    emit stateRestored();
    emit stepsChanged();
}

void Document::undo() {
    if (!canUndo()) return;
    restore(history_.undo());
}

void Document::redo() {
    if (!canRedo()) return;
    restore(history_.redo());
}

}  // namespace vemora
