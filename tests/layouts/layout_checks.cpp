#include "layout_checks.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace cvn::testing {

namespace {

constexpr qreal kTargetDp = 48 - 0.5; // rounding of the scaled size
constexpr qreal kBodyDp = 16 - 0.1;
constexpr qreal kFinePrintDp = 12 - 0.1;
// Text designed above the label sizes (Theme.labelSize 27) counts as body text: the theme's
// body size is 32, and a stray 30 must still read at 16 dp.
constexpr int kBodyDesignSize = 30;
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

// Whether the item scrolls in a pane of the layout (or the layout is itself a pane, as the
// list and option panes are).
bool inside_scroll_pane(const QQuickItem &item, const QQuickItem &layout) {
  for (const QQuickItem *i = item.parentItem(); i; i = i->parentItem()) {
    if (i->inherits("QQuickFlickable")) return true;
    if (i == &layout) break;
  }
  return false;
}

// Whether the box lies within the area, edges included: an empty box (a bar not yet
// filled, a text with nothing in it) counts by where it stands.
bool within(const QRectF &box, const QRectF &area) {
  return box.left() >= area.left() && box.right() <= area.right() && box.top() >= area.top() &&
         box.bottom() <= area.bottom();
}

// Whether a point of the item is cut away by an ancestor that clips (a scrolling pane's
// content scrolled out of its view): nothing is drawn there.
bool clipped_away(const QQuickItem &item, QPointF scene_point) {
  for (const QQuickItem *i = item.parentItem(); i; i = i->parentItem())
    if (i->clip() &&
        !i->mapRectToScene(QRectF(0, 0, i->width(), i->height())).contains(scene_point))
      return true;
  return false;
}

QColor opaque_fill(const QQuickItem &item) {
  if (!item.inherits("QQuickRectangle") || !item.isVisible() || item.opacity() < 1) return {};
  const QColor c = item.property("color").value<QColor>();
  return c.alpha() == 255 ? c : QColor();
}

// An opaque fill and the box that paints it.
struct Fill {
  const QQuickItem *box = nullptr;
  QColor colour;
  bool valid() const { return box != nullptr; }
};

Fill filled(const QQuickItem &box) {
  const QColor c = opaque_fill(box);
  return c.isValid() ? Fill{&box, c} : Fill{};
}

// The fill seen at a point of a box: the last-painted filled part of it that holds the point
// (a box may draw its fill in parts, under its own children).
Fill fill_at(const QQuickItem &box, QPointF point) {
  if (!box.isVisible() || box.opacity() < 1 ||
      !box.mapRectToScene(QRectF(0, 0, box.width(), box.height())).contains(point))
    return {};
  QList<QQuickItem *> children = box.childItems();
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->inherits("QQuickRectangle"))
      if (const Fill f = fill_at(**it, point); f.valid()) return f;
  return filled(box);
}

// The opaque fill a text is drawn on: a filled box painted before it that holds its centre
// (a field's box below its hint, a card under its words), or the nearest filled ancestor.
// Invalid when the text lies over something else (an image, a translucent dim).
Fill fill_behind(const QQuickItem &text) {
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
      if (const Fill f = fill_at(*sibling, centre); f.valid()) return f;
    }
    if (const Fill f = filled(*parent); f.valid()) return f;
  }
  return {};
}

// Where a text's words are painted, in scene coordinates: its lines, placed in its box by
// its alignment (a label as wide as its column paints only its first part).
QRectF painted(const QQuickItem &text) {
  const qreal w = std::min(text.width(), text.property("contentWidth").toReal());
  const qreal h = std::min(text.height(), text.property("contentHeight").toReal());
  const int horizontal = text.property("effectiveHorizontalAlignment").toInt();
  const int vertical = text.property("verticalAlignment").toInt();
  const qreal x = horizontal == Qt::AlignRight     ? text.width() - w
                  : horizontal == Qt::AlignHCenter ? (text.width() - w) / 2
                                                   : 0;
  const qreal y = vertical == Qt::AlignBottom    ? text.height() - h
                  : vertical == Qt::AlignVCenter ? (text.height() - h) / 2
                                                 : 0;
  return text.mapRectToScene(QRectF(x, y, w, h));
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
  struct Words {
    const QQuickItem *item;
    QRectF at;
    const QQuickItem *fill;
  };
  std::vector<Words> words;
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
        !within(drawn, onscreen.adjusted(-0.5, -0.5, 0.5, 0.5)))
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
      const QColor fill = clipped_away(item, drawn.center()) ? QColor() : fill_behind(item).colour;
      if (ink.isValid() && ink.alpha() == 255 && fill.isValid() &&
          contrast(ink, fill) < kTextContrast)
        findings << QStringLiteral("%1: contrast %2:1 (%3 on %4)")
                        .arg(describe(item))
                        .arg(contrast(ink, fill), 0, 'f', 2)
                        .arg(ink.name(), fill.name());
    }
    if (item.inherits("QQuickText") && !item.property("text").toString().isEmpty() &&
        !clipped_away(item, drawn.center()))
      words.push_back({&item, painted(item), fill_behind(item).box});
    for (const QQuickItem *child : item.childItems())
      visit(*child);
  };
  visit(layout);
  // Words over words on the same fill: one covers the other (a text that grew a line
  // runs into the next). Words on a panel over the page lie on the panel's fill.
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const QRectF both = words[i].at.intersected(words[j].at);
      if (words[i].fill != words[j].fill || both.width() < 2 || both.height() < 2) continue;
      findings << QStringLiteral("%1 and %2: overlap by %3 x %4")
                      .arg(describe(*words[i].item), describe(*words[j].item))
                      .arg(both.width(), 0, 'f', 0)
                      .arg(both.height(), 0, 'f', 0);
    }
  return findings;
}

namespace {

// Every visible text item of the layout that shows words.
std::vector<const QQuickItem *> shown_texts(const QQuickItem &layout) {
  std::vector<const QQuickItem *> out;
  std::function<void(const QQuickItem &)> walk = [&](const QQuickItem &item) {
    if (!item.isVisible() || item.opacity() <= 0) return;
    if (is_text(item) && !item.property("text").toString().trimmed().isEmpty())
      out.push_back(&item);
    for (const QQuickItem *child : item.childItems())
      walk(*child);
  };
  walk(layout);
  return out;
}

} // namespace

QStringList cut_off_text_findings(const QQuickItem &layout) {
  QStringList findings;
  constexpr qreal kSlack = 1;
  for (const QQuickItem *text : shown_texts(layout)) {
    if (text->property("truncated").toBool()) {
      findings << QStringLiteral("%1: cut short").arg(describe(*text));
      continue;
    }
    // What the words take up, even past the item's own box.
    const QRectF words(0, 0, std::max(text->width(), text->property("contentWidth").toReal()),
                       std::max(text->height(), text->property("contentHeight").toReal()));
    for (const QQuickItem *at = text->parentItem(); at; at = at->parentItem()) {
      const QQuickItem *above = at->parentItem();
      if (above && above->inherits("QQuickFlickable")) { // `at` is the pane's content
        const QRectF in_pane = text->mapRectToItem(at, words);
        if (in_pane.bottom() > above->property("contentHeight").toReal() + kSlack)
          findings << QStringLiteral("%1: past the end of its pane").arg(describe(*text));
        break; // the pane shows the rest by scrolling
      }
      if (opaque_fill(*at).isValid() && at->width() > 0) {
        const QRectF inside = text->mapRectToItem(at, words);
        if (!within(inside.adjusted(kSlack, kSlack, -kSlack, -kSlack),
                    QRectF(0, 0, at->width(), at->height())))
          findings << QStringLiteral("%1: runs out of %2").arg(describe(*text), describe(*at));
      }
      if (at == &layout) break;
    }
  }
  return findings;
}

QStringList heading_findings(const QQuickItem &layout, double text_scale) {
  QStringList findings;
  const qreal heading_size = 36 * text_scale - 0.5;
  for (const QQuickItem *text : shown_texts(layout)) {
    const QFont font = text->property("font").value<QFont>();
    const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    if (font.weight() < QFont::Medium || size < heading_size) continue;
    const AccessibleInfo a = accessible_of(*text);
    if (!a.present || a.role != QAccessible::Heading)
      findings << QStringLiteral("%1: looks like a heading but is not announced as one")
                      .arg(describe(*text));
  }
  return findings;
}

} // namespace cvn::testing
