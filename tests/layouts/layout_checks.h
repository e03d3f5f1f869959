// Design rules checked on what is drawn: every interactive control is named for assistive
// technology and is a 48 dp target, text (and every empty field's hint) is big enough and
// stands at 4.5:1 or more on the fill behind it, no words run over other words, and nothing
// named lies off screen.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

class QColor;
class QQuickItem;

namespace cvn::testing {

// One finding per broken rule, naming the control and the numbers.
QStringList design_findings(const QQuickItem &layout, QSizeF screen);

// Text that is not shown whole: elided, running out of the filled box it stands in (a card,
// a button, a panel), or lying past the end of the pane it scrolls in.
QStringList cut_off_text_findings(const QQuickItem &layout);

// Text set as a heading (medium weight, at the heading size or above for `text_scale`) that
// assistive technology is not told is a heading.
QStringList heading_findings(const QQuickItem &layout, double text_scale);

// The WCAG contrast ratio of two opaque colours (1 to 21).
double contrast(const QColor &a, const QColor &b);

} // namespace cvn::testing
