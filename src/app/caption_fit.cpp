#include "app/caption_fit.h"

#include <QCheckBox>
#include <QLabel>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <algorithm>
#include <climits>

namespace vemora {

namespace {

// Captions never get smaller than this (pixels).
constexpr int kSmallestCaptionPx = 9;
// The tick boxes and option circles of the designed controls (pixels).
constexpr int kIndicatorPx = 12;

bool isCaption(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget);
}

// The part of a caption control where its text is drawn, in the control's own coordinates.
QRect textArea(QWidget* caption) {
    if (auto* check = qobject_cast<QCheckBox*>(caption)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    }
    return caption->contentsRect();
}

QString captionText(QWidget* caption) {
    if (auto* label = qobject_cast<QLabel*>(caption)) return label->text();
    return qobject_cast<QCheckBox*>(caption)->text();
}

// The pixels the caption's letters cover, in its parent's coordinates: the text is drawn from
// the left of its area and centred in its height.
QRect inkOf(QWidget* caption) {
    const QRect area = textArea(caption);
    const QFontMetrics metrics(caption->font());
    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    return metrics.tightBoundingRect(captionText(caption))
        .translated(area.left(), baseline)
        .translated(caption->pos());
}

// The columns free for a caption whose letters cover `ink` and start at textLeft: from the
// nearest control on its left to the nearest one on its right, among those beside its letters.
std::pair<int, int> roomFor(QWidget* caption, const QRect& ink, int textLeft) {
    // The parent grows to hold all its controls, so its own edge is no limit on the right.
    int left = 0, right = INT_MAX;
    for (QWidget* other :
         caption->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == caption || isCaption(other) || other->isHidden()) continue;
        const QRect place = other->geometry();
        if (place.bottom() < ink.top() || place.top() > ink.bottom()) continue;
        if (place.left() > textLeft) right = std::min(right, place.left() - 1);
        if (place.right() < textLeft) left = std::max(left, place.right() + 1);
    }
    return {left, right};
}

void shrinkFont(QWidget* caption) {
    QFont font = caption->font();
    font.setPixelSize(font.pixelSize() - 1);
    caption->setFont(font);
}

// Places one caption; returns false when even the smallest font does not fit.
bool placeCaption(QWidget* caption) {
    const bool mayMove = qobject_cast<QLabel*>(caption) != nullptr;
    for (;;) {
        const QRect ink = inkOf(caption);
        const int textLeft = caption->x() + textArea(caption).left();
        const auto [roomLeft, roomRight] = roomFor(caption, ink, textLeft);
        const auto start = captionStart(textLeft, ink.left() - textLeft, ink.right() - textLeft,
                                        roomLeft, roomRight, mayMove);
        if (start) {
            caption->move(caption->x() + (*start - textLeft), caption->y());
            return true;
        }
        if (caption->font().pixelSize() <= kSmallestCaptionPx) return false;
        shrinkFont(caption);
    }
}

// Makes a label as wide as the letters it draws, its text staying where it is.
void coverInk(QLabel* label) {
    const QRect ink = inkOf(label);
    const QRect place = label->geometry();
    const int extraLeft = std::max(0, place.left() - ink.left());
    const int extraRight = std::max(0, ink.right() - place.right());
    if (extraLeft == 0 && extraRight == 0) return;
    const QMargins margins = label->contentsMargins();
    label->setContentsMargins(margins.left() + extraLeft, margins.top(),
                              margins.right() + extraRight, margins.bottom());
    label->setGeometry(place.adjusted(-extraLeft, 0, extraRight, 0));
}

class CompactIndicatorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
                return std::min(size, kIndicatorPx);
            default:
                return size;
        }
    }
};

}  // namespace

std::optional<int> captionStart(int designed, int inkLeft, int inkRight, int roomLeft,
                                int roomRight, bool mayMove) {
    if (designed + inkLeft >= roomLeft && designed + inkRight <= roomRight) return designed;
    if (!mayMove || designed + inkLeft < roomLeft) return std::nullopt;
    const int moved = roomRight - inkRight;
    if (moved + inkLeft < roomLeft) return std::nullopt;
    return moved;
}

void fitCaptions(QWidget& parent) {
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* label = qobject_cast<QLabel*>(child);
        auto* check = qobject_cast<QCheckBox*>(child);
        if (!label && !check) continue;
        placeCaption(child);
        if (label) {
            label->resize(label->sizeHint().width(), label->height());
            coverInk(label);
        } else {
            check->resize(std::max(check->width(), check->sizeHint().width()), check->height());
        }
    }
}

QStyle* compactIndicatorStyle(QWidget* owner) {
    auto* style = new CompactIndicatorStyle;
    style->setParent(owner);
    return style;
}

}  // namespace vemora
