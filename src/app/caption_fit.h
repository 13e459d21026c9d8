#pragma once

#include <optional>

class QStyle;
class QWidget;

namespace vemora {

// Where a caption may start so that its letters stay clear of the controls beside it. inkLeft and
// inkRight are the first and last columns its letters cover, counted from where it starts; the
// room is the columns free for it (inclusive). It stays where it was designed when it fits there;
// otherwise, if it may move, it moves left just far enough. nullopt: it does not fit the room.
std::optional<int> captionStart(int designed, int inkLeft, int inkRight, int roomLeft,
                                int roomRight, bool mayMove);

// Fits the labels and check boxes among the other controls of their parent, so that no text box,
// button, frame or picture hides a letter of theirs: a label that would run under the box it
// names moves left as far as the room before it allows, and a caption that still does not fit
// takes a smaller font. A label is then made wide enough for every letter it draws. Tick boxes
// keep their place.
void fitCaptions(QWidget& parent);

// A style whose tick boxes and option circles fit the designed height of their controls (13
// pixels); everything else as the application's style draws it.
QStyle* compactIndicatorStyle(QWidget* owner);

}  // namespace vemora
