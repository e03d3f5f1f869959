#include "layout_checks.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <functional>

namespace cvn::testing {

namespace {

constexpr qreal kTargetDp = 48 - 0.5; // rounding of the scaled size
constexpr qreal kBodyDp = 16 - 0.1;
constexpr qreal kFinePrintDp = 12 - 0.1;
constexpr int kBodyDesignSize = 30; // Theme.bodySize
constexpr double kTextContrast = 4.5;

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

// Inside a pane of the layout, or of a pane checked as a layout of its own (a list's rows).
bool inside_scroll_pane(const QQuickItem &item, const QQuickItem &layout) {
  for (const QQuickItem *i = item.parentItem(); i; i = i->parentItem()) {
    if (i->inherits("QQuickFlickable")) return true;
    if (i == &layout) break;
  }
  return false;
}

QColor opaque_fill(const QQuickItem &item) {
  if (!item.inherits("QQuickRectangle") || !item.isVisible() || item.opacity() < 1) return {};
  const QColor c = item.property("color").value<QColor>();
  return c.alpha() == 255 ? c : QColor();
}

// The fill seen at a point of a box: the last-painted filled part of it that holds the point
// (a box may draw its fill in parts, under its own children).
QColor fill_at(const QQuickItem &box, QPointF point) {
  if (!box.isVisible() || box.opacity() < 1 ||
      !box.mapRectToScene(QRectF(0, 0, box.width(), box.height())).contains(point))
    return {};
  QList<QQuickItem *> children = box.childItems();
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->inherits("QQuickRectangle"))
      if (const QColor c = fill_at(**it, point); c.isValid()) return c;
  return opaque_fill(box);
}

// The opaque fill a text is drawn on: a filled box painted before it that holds its centre
// (a field's box below its hint, a card under its words), or the nearest filled ancestor.
// Invalid when the text lies over something else (an image, a translucent dim).
QColor fill_behind(const QQuickItem &text) {
  const QRectF own = text.mapRectToScene(QRectF(0, 0, text.width(), text.height()));
  const QPointF centre = own.center();
  for (const QQuickItem *at = &text; at->parentItem(); at = at->parentItem()) {
    const QQuickItem *parent = at->parentItem();
    const QList<QQuickItem *> siblings = parent->childItems();
    const qsizetype mine = siblings.indexOf(at);
    for (qsizetype i = siblings.size() - 1; i >= 0; --i) {
      const QQuickItem *sibling = siblings[i];
      // Painted before the text: lower in z, or as low and earlier.
      if (sibling == at || sibling->z() > at->z() || (sibling->z() == at->z() && i > mine))
        continue;
      if (const QColor c = fill_at(*sibling, centre); c.isValid()) return c;
    }
    if (const QColor c = opaque_fill(*parent); c.isValid()) return c;
  }
  return {};
}
} // namespace

double contrast(const QColor &a, const QColor &b) {
  auto luminance = [](const QColor &c) {
    auto linear = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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
      // Words and hints alike (an empty field's hint is a Text of its own) read at 4.5:1.
      const QColor ink = item.property("color").value<QColor>();
      const QColor fill = fill_behind(item);
      if (ink.isValid() && ink.alpha() == 255 && fill.isValid() &&
          contrast(ink, fill) < kTextContrast)
        findings << QStringLiteral("%1: contrast %2:1 (%3 on %4)")
                        .arg(describe(item))
                        .arg(contrast(ink, fill), 0, 'f', 2)
                        .arg(ink.name(), fill.name());
    }
    for (const QQuickItem *child : item.childItems())
      visit(*child);
  };
  visit(layout);
  return findings;
}

} // namespace cvn::testing
