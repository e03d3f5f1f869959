// Design rules checked on what is drawn: every interactive control is named for assistive
// technology and is a 48 dp target, text is big enough, and nothing named lies off screen.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace cvn::testing {

// One finding per broken rule, naming the control and the numbers.
QStringList design_findings(const QQuickItem &layout, QSizeF screen);

} // namespace cvn::testing
