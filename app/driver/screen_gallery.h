// Renders every view and popup in both orientations, for looking at the layouts.
#pragma once

#include <QString>
#include <QStringList>

namespace cvn {
class TestDriver;

// Writes <dir>/<view-or-popup id>-<portrait|landscape>.png for every screen and leaves the
// phone in the orientation it had. False with the reason in `error` on the first failure.
bool render_every_screen(TestDriver &driver, const QString &dir, QStringList *written,
                         QString *error);
} // namespace cvn
