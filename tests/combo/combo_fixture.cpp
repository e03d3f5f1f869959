/*
 * Builds controls from the shared QML components and plays a finger on the option screen. The row
 * helper asks the screen manager which layout is in force, takes that layout's rows from the
 * option screen, and works out the press in scene coordinates before handing it to the driver. The
 * drag bypasses the driver's tap and sends mouse events to the view itself, stamped from the
 * driver's clock, so that speed depends on the given duration and not on how fast the test runs.
 */
#include "tests/combo/combo_fixture.h"

#include "app/global.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combodetails.h"
#include "shell/screen_context.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace cvn::testing {

QQuickItem *make_control(TestDriver &driver, const QString &component, QQuickItem *parent,
                         const QString &name) {
  QQmlEngine *engine = qmlEngine(&driver.context().root_item());
  QQmlComponent maker(engine, QUrl(QStringLiteral("qrc:/shell/qml/%1.qml").arg(component)));
  // A component that fails to load gives null here; the failure is recorded without stopping the
  // test, so callers see it as a null return.
  auto *item = qobject_cast<QQuickItem *>(maker.create(qmlContext(&driver.context().root_item())));
  if (!item) {
    ADD_FAILURE() << maker.errorString().toStdString();
    return nullptr;
  }
  item->setObjectName(name);
  // The first parent owns the item and deletes it; the second places it in the scene, without
  // which it would be neither drawn nor touched.
  item->setParent(parent);
  item->setParentItem(parent);
  return item;
}

void reveal(const Control &control) {
  // The walk starts with the control itself and stops below app_root, so the top-level layout
  // keeps the visibility that it has.
  for (QQuickItem *item = control.item();
       item && item->parentItem() && item->parentItem()->objectName() != "app_root";
       item = item->parentItem())
    item->setVisible(true);
}

void expect_scrolling_panes(TestDriver &driver) {
  for (const QString &name : {QStringLiteral("combo_details_scrollpane_sp"),
                              QStringLiteral("combo_details_scrollpane_mobile_sp")}) {
    QQuickItem *pane = driver.context().instance(name).item();
    ASSERT_TRUE(pane) << name.toStdString();
    EXPECT_TRUE(pane->property("contentY").isValid()) << name.toStdString() << " does not scroll";
  }
}

cvn_combodetails *combo_details() {
  return Global::getInstance().object<cvn_combodetails>(QStringLiteral("combo_details"));
}

cvn_android_screen_manager *screen_manager() {
  return Global::getInstance().object<cvn_android_screen_manager>(
      QStringLiteral("cvn_android_screen_manager"));
}

bool tap_option_row(TestDriver &driver, int k, qint64 hold_ms, qreal dy) {
  const bool portrait = screen_manager()->portrait;
  const auto &rows = portrait ? combo_details()->rows_mobile() : combo_details()->rows();
  // Rows share one instance name; the first one found is row 0, and the press is placed
  // on row k from there.
  const QString first =
      portrait ? QStringLiteral("combo_details_scrollpane_mobile_sp/combo_item_android_mobile_mc")
               : QStringLiteral("combo_details_scrollpane_sp/combo_item_android_mc");
  QQuickItem *row0 = driver.control(first).item();
  if (!row0 || k < 0 || static_cast<std::size_t>(k) >= rows.size()) {
    ADD_FAILURE() << "no option row " << k;
    return false;
  }
  QQuickItem *row = rows[k].item.item();
  // 25 units below the top edge of row k. Both rows scroll together, so the point relative to row
  // 0 does not depend on the scroll position.
  const QPointF down = row->mapToScene(QPointF(row->width() / 2, 25));
  return driver.tap(first, hold_ms, row0->mapFromScene(down),
                    row0->mapFromScene(down + QPointF(0, dy)));
}

void drag(TestDriver &driver, QPointF from, QPointF to, qint64 duration_ms, int steps) {
  QQuickView &view = driver.view();
  auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
    event.setTimestamp(static_cast<quint64>(driver.clock().now_ms()));
    QCoreApplication::sendEvent(&view, &event);
    driver.settle();
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // With 10 steps, 300 ms and 250 units, each move comes 30 ms and 25 units after the last, and
  // the final one lands on `to`.
  for (int i = 1; i <= steps; ++i) {
    driver.advance(duration_ms / steps);
    send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
  }
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace cvn::testing
