#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "document/history.h"
#include "document/sheet_record.h"
#include "document/work_queue.h"
#include "sheet/step_reporter.h"

namespace vemora {

class MainWindow;

// The work of one window as a document: the record of its steps, the history that steps back
// and forward over them, and (later) the file it is saved in. The window's actions report to it
// through StepReporter; it watches the sheet and the snapshot canvases.
class Document : public QObject, public StepReporter {
    Q_OBJECT
public:
    explicit Document(MainWindow& form, QObject* parent = nullptr);
    ~Document() override;

    // A new record begins at the window's canvases as they are: blank (a new document, before
    // its start-up sheet is made). What is done until startDone() is the document's start,
    // which the history does not step back over; nothing of it is unsaved.
    void beginBlank();
    void startDone();

    void actionStarted() override;
    void actionEnded(const QString& name) override;
    bool inAction() const { return depth_ > 0; }

    bool canUndo() const { return history_.canUndo() && depth_ == 0; }
    bool canRedo() const { return history_.canRedo() && depth_ == 0; }
    void undo();
    void redo();

    // Steps done since the document was started, opened or saved.
    bool modified() const { return record_.currentId() != savedId_; }

    History& history() { return history_; }
    const SheetRecord& record() const { return record_; }
    WorkQueue& worker() { return worker_; }

signals:
    // A step was made, or stepped over: the window updates its menu and title.
    void stepsChanged();
    // The window's state was put back by the history.
    void stateRestored();

private:
    void watchCanvases();
    void restore(const std::shared_ptr<const DocumentState>& state);
    int recordPositionOfHistory() const;

    MainWindow& form_;
    WorkQueue worker_;
    History history_;
    SheetRecord record_;
    int depth_ = 0;
    std::shared_ptr<const DocumentState> stateBefore_;
    std::size_t opsBefore_ = 0;
    bool pixelsBefore_ = false;
    std::uint64_t savedId_ = 0;
};

}  // namespace vemora
