// Helpers of the selection list and mirroring tests: controls made from the shared
// components, the option screen's rows under a finger.
#pragma once

#include "app/driver/test_driver.h"
#include "shell/control.h"
#include "tests/driver/offline_settings.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>

class QQuickItem;
class cvn_android_screen_manager;
class cvn_combodetails;

namespace cvn::testing {

// One control made from a shared component (qrc:/shell/qml/<component>.qml) under `parent`.
QQuickItem *make_control(TestDriver &driver, const QString &component, QQuickItem *parent,
                         const QString &name);

// Shows every hidden container between the control and its top-level layout.
void reveal(const Control &control);

// The option screen's panes scroll: the initial scroll and the drag tests depend on it.
void expect_scrolling_panes(TestDriver &driver);

cvn_combodetails *combo_details();
cvn_android_screen_manager *screen_manager();

// Presses row k of the option screen's list on screen, near the row's top edge, and
// releases it `dy` stage units lower after `hold_ms`.
bool tap_option_row(TestDriver &driver, int k, qint64 hold_ms = 50, qreal dy = 0);

// A finger drag across the stage in `steps` moves over `duration_ms`, as a scroll pane
// needs to see it (the driver's tap moves once).
void drag(TestDriver &driver, QPointF from, QPointF to, qint64 duration_ms, int steps = 10);

} // namespace cvn::testing
