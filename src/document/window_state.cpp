#include "document/document_state.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <utility>

#include "image/picture_window.h"
#include "sheet/main_window.h"

namespace vemora {

namespace {

CommonDialogValues captureDialog(const CommonDialog& cd) {
    return CommonDialogValues{cd.cancelError,   cd.filter,   cd.filterIndex, cd.initDir,
                              cd.fileName,      cd.flags,    cd.color,       cd.fontName,
                              cd.fontSize,      cd.fontBold, cd.fontItalic,  cd.fontUnderline,
                              cd.fontStrikethru};
}

void restoreDialog(CommonDialog& cd, const CommonDialogValues& v) {
    cd.cancelError = v.cancelError;
    cd.filter = v.filter;
    cd.filterIndex = v.filterIndex;
    cd.initDir = v.initDir;
    cd.fileName = v.fileName;
    cd.flags = v.flags;
    cd.color = v.color;
    cd.fontName = v.fontName;
    cd.fontSize = v.fontSize;
    cd.fontBold = v.fontBold;
    cd.fontItalic = v.fontItalic;
    cd.fontUnderline = v.fontUnderline;
    cd.fontStrikethru = v.fontStrikethru;
}

// A scroll bar's maximum and value put back without telling its handler.
void setBarQuietly(QScrollBar* bar, int maximum, std::optional<int> value = {}) {
    const QSignalBlocker quiet(bar);
    bar->setMaximum(maximum);
    if (value) bar->setValue(*value);
}

// The label box's text colour, as restoreState() sets it (the same in every colour group).
QColor labelColorOf(const QWidget& label) {
    return label.palette().color(QPalette::Active, QPalette::Text);
}

// The state, the boxes' texts and the label's colour taken from live where there is one. Every
// value is written: state may hold an earlier capture.
void captureInto(DocumentState& state, MainWindow& form, const LiveWindowValues* live) {
    state.sheet = form.state();
    state.module = form.module();
    state.cd1 = captureDialog(form.cd1());
    if (live != nullptr && !live->textsLost()) {
        state.texts = live->texts();
    } else {
        for (int n = 1; n < int(state.texts.size()); ++n)
            if (QLineEdit* box = form.text(n)) state.texts[std::size_t(n)] = box->text();
    }
    if (live != nullptr) {
        state.checks = live->checks();
        state.options = live->options();
    } else {
        for (int n = 1; n < int(state.checks.size()); ++n)
            if (QCheckBox* box = form.check(n)) state.checks[std::size_t(n)] = box->isChecked();
        for (int n = 1; n < int(state.options.size()); ++n)
            if (QRadioButton* option = form.option(n))
                state.options[std::size_t(n)] = option->isChecked();
    }
    state.penWidthBar = form.hScroll(1)->value();
    state.pointSizeBar = form.hScroll(2)->value();
    state.sheetRowsBar = form.vsbScroll()->maximum();
    state.sheetColumnsBar = form.hsbScroll()->maximum();
    if (form.frmCopyLoaded()) {
        PictureWindow& copy = form.frmCopy();
        state.snapshotRowsBar = copy.vsbScroll()->maximum();
        state.snapshotColumnsBar = copy.hsbScroll()->maximum();
        state.snapshotSettings = copy.picMain()->canvas().settings();
    } else {
        state.snapshotRowsBar = state.snapshotColumnsBar = 0;
        state.snapshotSettings = CanvasSettings{};
    }
    state.labelColor = live != nullptr ? live->labelColor() : labelColorOf(*form.text(18));
    state.labelFont = form.text(18)->font();
    state.sheetSettings = form.sheet()->canvas().settings();
    for (const int n : kPreviewPictures) {
        const Canvas& preview = form.picture(n)->canvas();
        state.previews[std::size_t(n)] = PreviewPicture{preview.shareContent(), preview.settings()};
    }
    state.measured = form.measuredPoints();
    state.scan = form.scanCalibration();
}

}  // namespace

DocumentState captureState(MainWindow& form) {
    DocumentState state;
    captureInto(state, form, nullptr);
    return state;
}

void captureState(MainWindow& form, const LiveWindowValues& live, DocumentState& into) {
    captureInto(into, form, &live);
}

LiveWindowValues::LiveWindowValues(MainWindow& form, QObject* parent)
    : QObject(parent), label_(form.text(18)) {
    // A box tells every change of its text, typed or set by the program, and so do the ticks
    // and the options (an option also when another one of its group takes its place).
    for (int n = 1; n < int(texts_.size()); ++n) {
        QLineEdit* box = form.text(n);
        if (box == nullptr) continue;
        texts_[std::size_t(n)] = box->text();
        connect(box, &QLineEdit::textChanged, this, [this, n](const QString& text) {
            if (textsLost_ || std::as_const(texts_)[std::size_t(n)] == text) return;
            // Texts shared with a captured state are copied first; without the memory for it,
            // the boxes are read from then on.
            try {
                texts_[std::size_t(n)] = text;
            } catch (const std::bad_alloc&) {
                textsLost_ = true;
            }
        });
    }
    followButtons(checks_, [&](int n) { return form.check(n); });
    followButtons(options_, [&](int n) { return form.option(n); });
    labelColor_ = labelColorOf(*label_);
    label_->installEventFilter(this);
}

template <std::size_t N, typename Button>
void LiveWindowValues::followButtons(std::array<bool, N>& values, Button button) {
    for (int n = 1; n < int(N); ++n) {
        QAbstractButton* widget = button(n);
        if (widget == nullptr) continue;
        values[std::size_t(n)] = widget->isChecked();
        connect(widget, &QAbstractButton::toggled, this,
                [&values, n](bool on) { values[std::size_t(n)] = on; });
    }
}

bool LiveWindowValues::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && event->type() == QEvent::PaletteChange)
        labelColor_ = labelColorOf(*label_);
    return QObject::eventFilter(watched, event);
}

void restoreState(MainWindow& form, const DocumentState& state) {
    void* fragmentWindow = form.state().fragmentWindow;  // a window of this run, not of the work
    form.state() = state.sheet;
    form.state().fragmentWindow = fragmentWindow;
    form.module() = state.module;
    restoreDialog(form.cd1(), state.cd1);
    for (int n = 1; n < int(state.texts.size()); ++n)
        if (QLineEdit* box = form.text(n); box && box->text() != state.texts[std::size_t(n)])
            box->setText(state.texts[std::size_t(n)]);
    for (int n = 1; n < int(state.checks.size()); ++n)
        if (QCheckBox* box = form.check(n)) box->setChecked(state.checks[std::size_t(n)]);
    for (int n = 1; n < int(state.options.size()); ++n)
        if (QRadioButton* option = form.option(n); option && state.options[std::size_t(n)])
            option->setChecked(true);
    setBarQuietly(form.hScroll(1), form.hScroll(1)->maximum(), state.penWidthBar);
    setBarQuietly(form.hScroll(2), form.hScroll(2)->maximum(), state.pointSizeBar);
    // The sheet's bars keep the view where it is, within the ranges the state gives.
    form.vsbScroll()->setMaximum(state.sheetRowsBar);
    form.hsbScroll()->setMaximum(state.sheetColumnsBar);
    if (form.frmCopyLoaded()) {
        PictureWindow& copy = form.frmCopy();
        setBarQuietly(copy.vsbScroll(), state.snapshotRowsBar);
        setBarQuietly(copy.hsbScroll(), state.snapshotColumnsBar);
        copy.picMain()->canvas().applySettings(state.snapshotSettings);
        copy.picMain()->syncToCanvas();
    }
    QPalette palette = form.text(18)->palette();
    palette.setColor(QPalette::Text, state.labelColor);
    form.text(18)->setPalette(palette);
    form.text(18)->setFont(state.labelFont);
    form.sheet()->canvas().applySettings(state.sheetSettings);
    form.sheet()->syncToCanvas();
    for (const int n : kPreviewPictures) {
        const PreviewPicture& saved = state.previews[std::size_t(n)];
        if (saved.content.image.isNull()) continue;
        Canvas& preview = form.picture(n)->canvas();
        CanvasContent content = saved.content;
        preview.exchangeContent(content);
        preview.applySettings(saved.settings);
    }
    form.measuredPoints() = state.measured;
    form.setScanCalibration(state.scan);
    form.setCaption(MainWindow::kCaption);
}

}  // namespace vemora
