// The shared components on their own: the theme values the busiest of them write out as
// literals (a binding to a theme constant costs at creation, and there are hundreds of
// them) must still be the theme's; and the parts they make only when shown (icons, ticks,
// badges) must take their component's settings.
#include "tests/layouts/layout_checks.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Theme.js evaluated as a plain script: its top-level vars become globals.
QJSValue theme(QJSEngine &js) {
  // A file that can't be opened gives an undefined value. Its properties are undefined too, so the
  // callers' checks fail instead of comparing against nothing.
  QFile file(QStringLiteral(":/shell/qml/Theme.js"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString source = QString::fromUtf8(file.readAll());
  source.remove(
      QRegularExpression(QStringLiteral("^\\.pragma.*$"), QRegularExpression::MultilineOption));
  const QJSValue result = js.evaluate(source);
  EXPECT_FALSE(result.isError()) << result.toString().toStdString();
  return js.globalObject();
}

// Creates one component from a snippet of QML. The caller owns the object and must keep the engine
// alive longer than it; on failure the result is null and the QML errors are in the test's output.
std::unique_ptr<QObject> make(QQmlEngine &engine, const QString &declaration) {
  QQmlComponent component(&engine);
  component.setData(("import QtQuick\nimport \"qrc:/shell/qml\"\n" + declaration).toUtf8(),
                    QUrl(QStringLiteral("qrc:/tests/ThemeProbe.qml")));
  std::unique_ptr<QObject> made(component.create());
  EXPECT_TRUE(made) << component.errorString().toStdString();
  return made;
}

// One literal to check: the snippet that creates the component, the property to read from it, and
// the name of the theme's variable it must equal.
struct WrittenOut {
  const char *declaration;
  const char *property;
  const char *theme_key;
};

// Colours compare as colours, sizes as numbers, the family as text.
bool same(const QVariant &shown, const QJSValue &themed) {
  // The theme holds colours as text, so they are parsed before comparing; the same colour can be
  // spelled in more than one way. The shown value's type chooses this branch, since both a colour
  // and a font family are text on the theme's side.
  if (shown.metaType().id() == QMetaType::QColor)
    return shown.value<QColor>() == QColor(themed.toString());
  if (themed.isNumber()) return qFuzzyCompare(shown.toDouble(), themed.toNumber());
  return shown.toString() == themed.toString();
}

TEST(ThemeTest, WrittenOutValuesAreTheThemes) {
  QJSEngine js;
  const QJSValue values = theme(js);
  QQmlEngine engine;
  // A new literal copied from the theme into a component needs a row here; without one, a change
  // to the theme would leave the component behind unnoticed.
  const WrittenOut cases[] = {
      {"CvnText { kind: \"body\" }", "font.pixelSize", "bodySize"},
      {"CvnText { kind: \"body\" }", "color", "ink"},
      {"CvnText { kind: \"body\" }", "font.family", "font"},
      {"CvnText { kind: \"body\" }", "linkColor", "brand"},
      {"CvnText { kind: \"secondary\" }", "font.pixelSize", "bodySize"},
      {"CvnText { kind: \"secondary\" }", "color", "inkSecondary"},
      {"CvnText { kind: \"title\" }", "font.pixelSize", "titleSize"},
      {"CvnText { kind: \"heading\" }", "font.pixelSize", "headingSize"},
      {"CvnText { kind: \"label\" }", "font.pixelSize", "labelSize"},
      {"CvnText { kind: \"note\" }", "font.pixelSize", "noteSize"},
      {"CvnText { kind: \"fine\" }", "font.pixelSize", "fineSize"},
      {"CvnText { kind: \"fine\" }", "color", "inkSecondary"},
      {"CvnButton { }", "height", "targetHeight"},
      {"CvnButton { }", "radius", "radius"},
      {"CloseButton { }", "height", "targetHeight"},
      {"CloseButton { }", "color", "ink"},
      {"CvnLink { }", "height", "targetHeight"},
      {"CvnTextField { }", "height", "targetHeight"},
      {"CvnTextField { }", "color", "ink"},
      {"CvnTextField { }", "selectionColor", "brand"},
      {"SelectionList { }", "height", "targetHeight"},
      {"SelectionList { }", "radius", "radius"},
      {"SelectionList { }", "color", "paper"},
      {"Icon { }", "color", "ink"},
      {"Icon { }", "glyphColor", "paper"},
  };
  for (const WrittenOut &c : cases) {
    SCOPED_TRACE(std::string(c.declaration) + " " + c.property);
    const QJSValue themed = values.property(QString::fromLatin1(c.theme_key));
    // A misspelt or removed key would otherwise turn into the text "undefined" and be compared as
    // if it were a value.
    ASSERT_FALSE(themed.isUndefined()) << "the theme has no " << c.theme_key;
    auto made = make(engine, QString::fromLatin1(c.declaration));
    ASSERT_TRUE(made);
    // `QQmlProperty` follows dotted names such as `font.pixelSize`, which `QObject::property` does
    // not.
    const QVariant shown = QQmlProperty::read(made.get(), QString::fromLatin1(c.property));
    ASSERT_TRUE(shown.isValid());
    EXPECT_TRUE(same(shown, themed)) << shown.toString().toStdString() << " is not the theme's "
                                     << themed.toString().toStdString();
  }
}

// The icons below `root` that are drawn, by name, in tree order.
QStringList shown_icons(QQuickItem *root) {
  QStringList names;
  for (QQuickItem *child : root->childItems()) {
    // Skips the whole subtree: nothing below a hidden item is drawn.
    if (!child->isVisible()) continue;
    // The QML engine names the type of a component after its file, followed by an underscore and a
    // generated suffix. The prefix with its underscore therefore matches Icon whatever the suffix,
    // but not a component whose name merely begins with "Icon".
    if (QString::fromLatin1(child->metaObject()->className()).startsWith(QStringLiteral("Icon_")))
      names << child->property("name").toString();
    names += shown_icons(child);
  }
  return names;
}

// The first shown text below `root` that reads `text`.
QQuickItem *shown_text(QQuickItem *root, const QString &text) {
  // Goes depth first and tests an item before its children. The type is checked by name because Qt
  // keeps the class of Text private; `inherits` also accepts components built on Text.
  for (QQuickItem *child : root->childItems()) {
    if (!child->isVisible()) continue;
    if (child->inherits("QQuickText") && child->property("text").toString() == text) return child;
    if (QQuickItem *found = shown_text(child, text)) return found;
  }
  return nullptr;
}

// The opaque fill a text is drawn on: a box behind it (a sibling below it, as a field's box
// is) or the nearest filled ancestor.
QColor fill_behind(const QQuickItem *text) {
  // Climbs from the text to the root, looking at each level first at the siblings and then at the
  // parent, so the nearest fill wins.
  for (const QQuickItem *at = text; at->parentItem(); at = at->parentItem()) {
    const QQuickItem *parent = at->parentItem();
    for (const QQuickItem *sibling : parent->childItems()) {
      // Children are painted in order when their z is equal, so the siblings from here on lie over
      // the text and not behind it.
      if (sibling == at) break;
      const QColor c = sibling->property("color").value<QColor>();
      // The box must cover the whole parent, which rules out small decorations beside the text.
      // The type test matters as well: a Text has an opaque colour too, but that is its ink.
      if (sibling->isVisible() && sibling->inherits("QQuickRectangle") && c.alpha() == 255 &&
          sibling->width() >= parent->width() && sibling->height() >= parent->height())
        return c;
    }
    const QColor own = parent->property("color").value<QColor>();
    if (parent->inherits("QQuickRectangle") && own.alpha() == 255) return own;
  }
  // An invalid colour says that no fill was found; the caller must check for it before working out
  // a contrast.
  return {};
}

TEST(ComponentsTest, AnEmptyFieldsHintCannotPassForAnAnswerYetReadsWell) {
  QJSEngine js;
  // If the theme lacks the key, this colour is invalid and the comparison below fails.
  const QColor themed(theme(js).property(QStringLiteral("placeholder")).toString());
  QQmlEngine engine;
  for (const char *declaration : {"CvnTextField { placeholder: \"name@example.com\" }",
                                  "CvnTextArea { placeholder: \"name@example.com\" }",
                                  "SelectionList { placeholder: \"name@example.com\" }"}) {
    SCOPED_TRACE(declaration);
    auto made = make(engine, QString::fromLatin1(declaration));
    auto *field = qobject_cast<QQuickItem *>(made.get());
    ASSERT_TRUE(field);
    // The hint is looked up by its words among the visible items, so the check does not depend on
    // how each component builds it.
    const QQuickItem *hint = shown_text(field, QStringLiteral("name@example.com"));
    ASSERT_TRUE(hint) << "no hint shown while empty";
    const QColor colour = hint->property("color").value<QColor>();
    EXPECT_EQ(colour, themed) << colour.name().toStdString();
    EXPECT_TRUE(hint->property("font").value<QFont>().italic());
    // The contrast is taken against the fill really found behind the hint, so a change to the
    // field's background is caught as well as one to the hint's colour.
    const QColor fill = fill_behind(hint);
    ASSERT_TRUE(fill.isValid());
    EXPECT_GE(cvn::testing::contrast(colour, fill), 4.5)
        << colour.name().toStdString() << " on " << fill.name().toStdString();
    // Typed text is ink; the hint must not look like it, nor like a filled-in secondary line.
    EXPECT_GT(cvn::testing::contrast(colour, QColor(0x1B, 0x1F, 0x24)), 2.0);
    EXPECT_NE(colour, QColor(0x4A, 0x55, 0x61));
  }
}

TEST(ComponentsTest, PartsMadeOnDemandShowWhatTheirComponentAsks) {
  QQmlEngine engine;
  // The empty lists matter as much as the others: they show that a part nobody asked for does not
  // appear. The notes are made visible explicitly, because below a hidden root no icon would count
  // as shown.
  const struct {
    const char *declaration;
    QStringList icons;
  } cases[] = {
      {"MenuItem { icon: \"info\" }", {"info", "chevron"}},
      {"MenuItem { chevron: false }", {}},
      {"CvnButton { icon: \"back\" }", {"back"}},
      {"CvnButton { look: 3 }", {"tick"}},
      {"CvnButton { }", {}},
      {"InlineNote { kind: \"success\"; visible: true }", {"done"}},
      {"InlineNote { kind: \"info\"; visible: true }", {"info"}},
      {"InlineNote { visible: true }", {"alert"}},
      {"Checkbox { look: 2 }", {"tick"}},
      {"Checkbox { look: 1 }", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.declaration);
    auto made = make(engine, QString::fromLatin1(c.declaration));
    auto *item = qobject_cast<QQuickItem *>(made.get());
    ASSERT_TRUE(item);
    // Joined to one text, the lists are compared in order as well as content, so the icon of a
    // menu item must come before its chevron.
    EXPECT_EQ(shown_icons(item).join(u' ').toStdString(), c.icons.join(u' ').toStdString());
  }
}

// The design rules on small fixtures, each drawn on a 360 x 640 screen: each rule finds its
// fault, and leaves alone what only looks like one.
TEST(DesignRulesTest, EachRuleFindsItsFaultAndOnlyThat) {
  QQmlEngine engine;
  // The sizes follow from the scale. The first button is 96 high, so 0.45 gives 43.2, under the
  // limit of 47.5, while half gives 48 and passes. Body text of 32 at 0.45 gives 14.4, under 15.9.
  // The first button has an accessible name so that the missing name is not a second finding.
  // Scaling from the top left keeps the corner at 0,0; from the centre, the 720 x 1280 item would
  // move to 180,320.
  const struct {
    const char *what;
    const char *declaration;
    const char *finding; // a part of the one finding expected; "" for none
  } cases[] = {
      {"a button scaled under 48 dp",
       "Item { width: 360; height: 640; CvnButton { scale: 0.45; transformOrigin: Item.TopLeft;"
       " accessibleName: \"Yes\" } }",
       "target 180.0 x 43.2 dp"},
      {"a button at the theme's height, scaled by half",
       "Item { width: 360; height: 640; Item { scale: 0.5; transformOrigin: Item.TopLeft;"
       " width: 720; height: 1280; CvnButton { text: \"Yes\" } } }",
       ""},
      {"body text scaled under 16 dp",
       "Item { width: 360; height: 640; CvnText { scale: 0.45; transformOrigin: Item.TopLeft;"
       " text: \"Words\" } }",
       "text 14.4 dp"},
      {"words over words on one card",
       "Rectangle { width: 360; height: 640; color: \"white\";"
       " CvnText { text: \"First line\" } CvnText { y: 10; text: \"Second line\" } }",
       "overlap by"},
      {"words of a panel over the words of the page",
       "Rectangle { width: 360; height: 640; color: \"white\"; CvnText { text: \"Page\" }"
       " Rectangle { width: 300; height: 200; color: \"white\"; CvnText { text: \"Panel\" } } }",
       ""},
      {"a named box beyond the bottom edge",
       "Item { width: 360; height: 640; Item { objectName: \"low_mc\"; y: 600; width: 10;"
       " height: 80 } }",
       "low_mc (QQuickItem): drawn at 0,600 10 x 80, off the 360 x 640 screen"},
      {"an empty progress bar on the screen",
       "Item { width: 360; height: 640; Rectangle { objectName: \"bar_mc\"; y: 300; width: 0;"
       " height: 6 } }",
       ""},
      {"ink on the brand colour",
       "Rectangle { width: 360; height: 640; color: \"#0B4F8A\"; CvnText { text: \"Dark\" } }",
       "contrast 1.97:1"},
      {"ink scrolled out of a pane, over the brand colour below it",
       "Rectangle { width: 360; height: 640; color: \"white\"; Rectangle { y: 200; width: 360;"
       " height: 100; color: \"#0B4F8A\" } CvnScrollPane { width: 360; height: 200;"
       " contentHeight: 400; CvnText { y: 250; text: \"Hidden\" } } }",
       ""},
  };
  // The harmless cases sit close to a fault. The panel's words cross the page's, but lie on a
  // different fill. The empty bar has no width, yet its position is on the screen. The hidden
  // words stand at y 250 in a pane 200 high, exactly over the brand colour: without the clipping
  // test they would be reported for the same contrast as the case before.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto made = make(engine, QString::fromLatin1(c.declaration));
    auto *root = qobject_cast<QQuickItem *>(made.get());
    ASSERT_TRUE(root);
    // The fixture has no window, so its root serves as the scene and the screen size is passed in.
    const QStringList findings = cvn::testing::design_findings(*root, QSizeF(360, 640));
    if (*c.finding == '\0') {
      EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    } else {
      // Exactly one finding, so a rule that fires twice or a second rule that joins in also fails.
      // The assertion must stop the test here, because `first()` on an empty list is not allowed.
      ASSERT_EQ(findings.size(), 1) << findings.join(u'\n').toStdString();
      EXPECT_TRUE(findings.first().contains(QLatin1String(c.finding)))
          << findings.first().toStdString();
    }
  }
}

} // namespace
