#include "app/form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "about/form3.h"
#include "app/form1_layout.h"
#include "curves/analytic_curve.h"
#include "curves/data_points.h"
#include "pictures/fragments.h"
#include "pictures/picture_loading.h"
#include "pictures/picture_saving.h"
#include "platform/numbers.h"
#include "sheet/margin_check.h"
#include "sheet/pen_controls.h"
#include "sheet/sheet_maker.h"
#include "sheet/snapshot.h"
#include "tools/colour_and_font.h"
#include "tools/coordinate_tools.h"
#include "tools/mouse_gestures.h"

namespace vemora {

namespace layout = form1_layout;

namespace {

// The system colour of highlighted text: the background of the sheet and the previews.
QColor highlightedTextColor() {
    return QPalette().color(QPalette::HighlightedText);
}

// A little room right of and below the designed controls, so that none touches the edge.
constexpr int kWindowMarginPx = 8;

}  // namespace

Form1::Form1(const Services& services, QWidget* parent) : MainWindow(services, parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/vemora/icon.png")));
    buildControls();
    buildMenus();
    connectEvents();
}

Form1::~Form1() {
    // The description window is a top-level window of its own.
    delete form3_.data();
}

void Form1::buildControls() {
    // The designed client area lies between the menu bar and the status line; inside it every
    // control stands where the layout tables put it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("clientArea"));
    column->addWidget(client_, 1);
    lblCursor_ = new QLabel(this);
    lblCursor_->setObjectName(QStringLiteral("lblCursor"));
    column->addWidget(lblCursor_);

    // Sheet area: the sheet and its two scroll bars, which stay in front of a large sheet.
    picBox_ = new QWidget(client_);
    picBox_->setObjectName(QStringLiteral("picBox"));
    picBox_->setGeometry(layout::kPicBox.toPixels());
    picBox_->setAutoFillBackground(true);
    QPalette area = picBox_->palette();
    area.setColor(QPalette::Window, area.color(QPalette::Dark));
    picBox_->setPalette(area);

    const QRect sheetPlace = layout::kPicMain.toPixels();
    picMain_ = new PictureBox(picBox_, highlightedTextColor(), sheetPlace.size());
    picMain_->setObjectName(QStringLiteral("picMain"));
    picMain_->setAutoSize(true);
    picMain_->move(sheetPlace.topLeft());

    vsbScroll_ = new QScrollBar(Qt::Vertical, picBox_);
    vsbScroll_->setObjectName(QStringLiteral("vsbScroll"));
    vsbScroll_->setGeometry(layout::kVsbScroll.toPixels());
    hsbScroll_ = new QScrollBar(Qt::Horizontal, picBox_);
    hsbScroll_->setObjectName(QStringLiteral("hsbScroll"));
    hsbScroll_->setGeometry(layout::kHsbScroll.toPixels());
    for (QScrollBar* bar : {vsbScroll_, hsbScroll_}) {
        bar->setRange(0, 500);
        bar->setPageStep(10);
        bar->raise();
    }

    for (const auto& row : layout::labels()) {
        auto* label = new QLabel(QString::fromUtf8(row.caption), client_);
        label->setObjectName(QString::fromLatin1(row.name));
        label->move(twipsToPixels(row.left), twipsToPixels(row.top));
        label->adjustSize();
    }
    for (const auto& row : layout::textBoxes()) {
        auto* box = new QLineEdit(client_);
        box->setObjectName(QStringLiteral("Text%1").arg(row.number));
        box->setGeometry(row.place.toPixels());
        texts_[std::size_t(row.number)] = box;
    }
    for (const auto& row : layout::checks()) {
        auto* box = new QCheckBox(QString::fromUtf8(row.caption), client_);
        box->setObjectName(QStringLiteral("Check%1").arg(row.number));
        // A caption longer than the designed box is shown whole; the box lies under the text
        // boxes, so that it never hides one.
        QRect place = row.place.toPixels();
        place.setWidth(std::max(place.width(), box->sizeHint().width()));
        box->setGeometry(place);
        box->lower();
        box->setChecked(row.checked);
        checks_[std::size_t(row.number)] = box;
    }
    // Option captions fill their frames to the edge: one pixel smaller than the rest.
    QFont optionFont = font();
    if (optionFont.pixelSize() > 0) optionFont.setPixelSize(optionFont.pixelSize() - 1);
    for (const auto& frame : layout::frames()) {
        auto* group = new QGroupBox(QString::fromUtf8(frame.caption), client_);
        group->setObjectName(QString::fromLatin1(frame.name));
        group->setGeometry(frame.place.toPixels());
        for (const auto& row : frame.options) {
            auto* option = new QRadioButton(QString::fromUtf8(row.caption), group);
            option->setFont(optionFont);
            option->setObjectName(QStringLiteral("Option%1").arg(row.number));
            const int left = twipsToPixels(row.left);
            option->setGeometry(left, twipsToPixels(row.top), group->width() - left - 2,
                                twipsToPixels(layout::kOptionHeight));
            option->setChecked(row.number == frame.selected);
            options_[std::size_t(row.number)] = option;
        }
    }
    for (const auto& row : layout::buttons()) {
        auto* button = new QPushButton(QString::fromUtf8(row.caption), client_);
        button->setObjectName(QStringLiteral("Command%1").arg(row.number));
        button->setGeometry(row.place.toPixels());
        button->setAutoDefault(false);
        commands_[std::size_t(row.number)] = button;
    }

    hScrolls_[1] = new QScrollBar(Qt::Horizontal, client_);
    hScrolls_[1]->setObjectName(QStringLiteral("HScroll1"));
    hScrolls_[1]->setGeometry(layout::kHScroll1.toPixels());
    hScrolls_[1]->setRange(1, 15);
    hScrolls_[1]->setValue(1);
    hScrolls_[2] = new QScrollBar(Qt::Horizontal, client_);
    hScrolls_[2]->setObjectName(QStringLiteral("HScroll2"));
    hScrolls_[2]->setGeometry(layout::kHScroll2.toPixels());
    hScrolls_[2]->setRange(1, 100);
    hScrolls_[2]->setPageStep(5);
    hScrolls_[2]->setValue(10);

    const std::pair<int, TwipsRect> previews[] = {
        {1, layout::kPicture1}, {3, layout::kPicture3}, {4, layout::kPicture4}};
    for (const auto& [number, place] : previews) {
        const QRect rect = place.toPixels();
        auto* box = new PictureBox(client_, highlightedTextColor(), rect.size());
        box->setObjectName(QStringLiteral("Picture%1").arg(number));
        box->move(rect.topLeft());
        pictures_[std::size_t(number)] = box;
    }

    // Room for every control; the designed window size is the outer size of the frame.
    QRect extent = layout::kWindow.toPixels();
    extent.moveTo(0, 0);
    extent = extent.united(client_->childrenRect());
    client_->setMinimumSize(extent.width() + kWindowMarginPx, extent.height() + kWindowMarginPx);
    const QRect place = layout::kWindow.toPixels();
    move(place.topLeft());
}

void Form1::connectEvents() {
    connect(command(5), &QPushButton::clicked, this, [this] { createSheet(*this); });
    connect(command(7), &QPushButton::clicked, this, [this] { checkMargins(*this); });
    connect(command(10), &QPushButton::clicked, this, [this] { undoAction(*this); });
    connect(command(9), &QPushButton::clicked, this, [this] { showAbout(); });
    connect(command(16), &QPushButton::clicked, this, [this] { exitProgram(); });
    connect(command(2), &QPushButton::clicked, this, [this] { chooseColour(*this); });
    connect(command(3), &QPushButton::clicked, this, [this] { chooseFont(*this); });
    connect(option(2), &QRadioButton::clicked, this, [this] { curveOptionClicked(*this); });
    connect(command(6), &QPushButton::clicked, this, [this] { loadDataPoints(*this); });
    connect(command(4), &QPushButton::clicked, this, [this] { loadPictureAction(*this); });
    connect(command(8), &QPushButton::clicked, this, [this] { savePictureAction(*this); });
    connect(command(11), &QPushButton::clicked, this, [this] { fragmentCommand(*this); });
    connect(option(8), &QRadioButton::clicked, this, [this] { copyOptionClicked(*this); });
    connect(option(14), &QRadioButton::clicked, this, [this] { pasteOptionClicked(*this); });
    connect(option(3), &QRadioButton::clicked, this, [this] { segmentOptionClicked(*this); });
    connect(option(4), &QRadioButton::clicked, this, [this] { textOptionClicked(*this); });
    connect(option(5), &QRadioButton::clicked, this, [this] { circleOptionClicked(*this); });
    connect(option(6), &QRadioButton::clicked, this, [this] { squareOptionClicked(*this); });
    connect(option(7), &QRadioButton::clicked, this, [this] { eraseOptionClicked(*this); });
    connect(option(16), &QRadioButton::clicked, this, [this] { fillOptionClicked(*this); });
    // A sheet mode (calibration, digitizing) takes the sheet's mouse before the gestures.
    connect(picMain_, &PictureBox::mousePressed, this, [this](int b, int s, float x, float y) {
        if (!sheetModes().press(b, x, y)) sheetMousePressed(*this, b, s, x, y);
    });
    connect(picMain_, &PictureBox::mouseMoved, this, [this](int b, int s, float x, float y) {
        if (!sheetModes().move()) sheetMouseMoved(*this, b, s, x, y);
    });
    connect(picMain_, &PictureBox::mouseReleased, this, [this](int b, int s, float x, float y) {
        if (!sheetModes().release(b)) sheetMouseReleased(*this, b, s, x, y);
    });
    connect(hScroll(1), &QScrollBar::valueChanged, this, [this] { applyPenWidth(*this); });
    connect(hScroll(2), &QScrollBar::valueChanged, this, [this] { applyPointDiameter(*this); });
    // valueChanged comes both from a change and, while the thumb is dragged, from every move.
    connect(vsbScroll_, &QScrollBar::valueChanged, this, [this] { scrollSheet(); });
    connect(hsbScroll_, &QScrollBar::valueChanged, this, [this] { scrollSheet(); });
    connect(this, &MainWindow::statusMessageChanged, lblCursor_, &QLabel::setText);
}

void Form1::scrollSheet() {
    picMain_->move(-hsbScroll_->value(), -vsbScroll_->value());
}

void Form1::showAbout() {
    if (!form3_) form3_ = new Form3(nullptr);
    form3_->show();
    form3_->raise();
    form3_->activateWindow();
}

void Form1::exitProgram() {
    close();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing the main window, by Exit or by its own close control, ends the program: no
    // secondary window may keep it alive.
    closePictureWindows();
    if (form3_) form3_->close();
    event->accept();
}

}  // namespace vemora
