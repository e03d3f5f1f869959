#include "layout_checks.h"

#include <QAccessible>
#include <QFont>
#include <QQuickItem>
#include <QRectF>
#include <functional>

namespace cvn::testing {

namespace {

constexpr qreal kTargetDp = 48 - 0.5; // rounding of the scaled size
constexpr qreal kBodyDp = 16 - 0.1;
constexpr qreal kFinePrintDp = 12 - 0.1;
constexpr int kBodyDesignSize = 30; // Theme.bodySize

// The role and name a layout gave an item through the Accessible attached property.
struct AccessibleInfo {
  bool present = false;
  int role = 0;
  QString name;
};

AccessibleInfo accessible_of(const QQuickItem &item) {
  for (const QObject *child : item.children()) {
    if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") != 0) continue;
    return {true, child->property("role").toInt(), child->property("name").toString()};
  }
  return {};
}

bool interactive(int role) {
  switch (role) {
  case QAccessible::Button:
  case QAccessible::Link:
  case QAccessible::EditableText:
  case QAccessible::MenuItem:
  case QAccessible::CheckBox:
  case QAccessible::ComboBox:
  case QAccessible::RadioButton:
    return true;
  default:
    return false;
  }
}

bool is_text(const QQuickItem &item) {
  const char *cls = item.metaObject()->className();
  return item.inherits("QQuickText") || item.inherits("QQuickTextInput") ||
         item.inherits("QQuickTextEdit") || qstrncmp(cls, "QQuickText", 10) == 0;
}

QString describe(const QQuickItem &item) {
  QString path;
  for (const QQuickItem *i = &item; i; i = i->parentItem())
    if (!i->objectName().isEmpty())
      path = path.isEmpty() ? i->objectName() : i->objectName() + '/' + path;
  const QString text = item.property("text").toString().left(30);
  return QStringLiteral("%1 (%2%3)")
      .arg(path.isEmpty() ? QStringLiteral("?") : path,
           QString::fromLatin1(item.metaObject()->className()),
           text.isEmpty() ? QString() : QStringLiteral(" \"") + text + '"');
}

bool inside_scroll_pane(const QQuickItem &item, const QQuickItem &layout) {
  for (const QQuickItem *i = item.parentItem(); i && i != &layout; i = i->parentItem())
    if (i->inherits("QQuickFlickable")) return true;
  return false;
}

} // namespace

QStringList design_findings(const QQuickItem &layout, QSizeF screen) {
  QStringList findings;
  const QRectF onscreen(QPointF(0, 0), screen);
  std::function<void(const QQuickItem &)> visit = [&](const QQuickItem &item) {
    if (!item.isVisible() || item.opacity() == 0) return;
    const QRectF drawn = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    const qreal scale = item.width() > 0 ? drawn.width() / item.width() : 1;

    const AccessibleInfo a = accessible_of(item);
    if (a.present && interactive(a.role)) {
      if (a.name.trimmed().isEmpty()) findings << describe(item) + ": no accessible name";
      if (drawn.height() < kTargetDp || drawn.width() < kTargetDp)
        findings << QStringLiteral("%1: target %2 x %3 dp")
                        .arg(describe(item))
                        .arg(drawn.width(), 0, 'f', 1)
                        .arg(drawn.height(), 0, 'f', 1);
    }
    if (!item.objectName().isEmpty() && &item != &layout && !inside_scroll_pane(item, layout) &&
        !onscreen.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
      findings << QStringLiteral("%1: drawn at %2,%3 %4 x %5, off the %6 x %7 screen")
                      .arg(describe(item))
                      .arg(drawn.x(), 0, 'f', 0)
                      .arg(drawn.y(), 0, 'f', 0)
                      .arg(drawn.width(), 0, 'f', 0)
                      .arg(drawn.height(), 0, 'f', 0)
                      .arg(screen.width())
                      .arg(screen.height());
    if (is_text(item) && (!item.property("text").toString().isEmpty() ||
                          item.inherits("QQuickTextInput") || item.inherits("QQuickTextEdit"))) {
      const QFont font = item.property("font").value<QFont>();
      const qreal dp = font.pixelSize() * scale;
      const qreal floor = font.pixelSize() >= kBodyDesignSize ? kBodyDp : kFinePrintDp;
      if (font.pixelSize() > 0 && dp < floor)
        findings << QStringLiteral("%1: text %2 dp").arg(describe(item)).arg(dp, 0, 'f', 1);
    }
    for (const QQuickItem *child : item.childItems())
      visit(*child);
  };
  visit(layout);
  return findings;
}

} // namespace cvn::testing
