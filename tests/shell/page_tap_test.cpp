// Taps on a layout's bare page: what counts (its surface, a scrolling pane's blank part, a
// text beside its links) and what does not (a field, a button, a link, a drag, another
// layout over the page), on a small scene of its own; and a field's own press, which its tap
// handlers leave to it.
#include "platform/fake/fake_clock.h"
#include "shell/control.h"
#include "shell/touch_input.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

namespace cvn {
namespace {

// A 400 x 400 page: a pane over its top half holding a field, a button, a text with a link
// and a plain text; below the pane the bare page, and over its bottom-right corner a panel
// of another layout.
constexpr char kScene[] = R"(
import QtQuick
Item {
    width: 400; height: 400
    Rectangle {
        objectName: "page"
        width: 400; height: 400
        Flickable {
            width: 400; height: 200
            contentHeight: 600
            TextInput { objectName: "field"; x: 10; y: 10; width: 180; height: 40 }
            Rectangle { objectName: "button"; x: 210; y: 10; width: 180; height: 40 }
            Text {
                objectName: "link"; x: 10; y: 100; width: 380; height: 40
                textFormat: Text.StyledText
                text: "<a href='https://example.com/'>more</a>"
            }
            Text {
                objectName: "styled"; x: 10; y: 150; width: 380; height: 40
                textFormat: Text.StyledText
                text: "<b>Plain words</b>"
            }
        }
    }
    Rectangle { objectName: "other"; x: 300; y: 300; width: 100; height: 100 }
}
)";

class PageTapTest : public ::testing::Test {
protected:
  void SetUp() override {
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl());
    root.reset(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    window.resize(400, 400);
    root->setParentItem(window.contentItem());
    window.show();
    touch = std::make_unique<TouchInput>(window, clock);
    touch->on_click(named("button"), [](const PointerInfo &) {});
    touch->on_page_tap(named("page"), [this](const PointerInfo &) { ++taps; });
  }
  Control named(const char *name) const { return Control(root.get()).child(name); }
  // A press at `from` and a release at `to`, in scene coordinates.
  void press_release(QPointF from, QPointF to) {
    for (auto [type, at] :
         {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseButtonRelease, to}}) {
      QMouseEvent event(type, at, at, window.mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(&window, &event);
    }
  }
  int taps_at(QPointF at, QPointF release_offset = {}) {
    taps = 0;
    press_release(at, at + release_offset);
    return taps;
  }

  platform::FakeClock clock;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  std::unique_ptr<TouchInput> touch;
  int taps = 0;
};

TEST_F(PageTapTest, OnlyATapBesideThePageControlsCounts) {
  const struct {
    const char *where;
    QPointF at;
    int taps;
  } cases[] = {
      {"the pane's blank part", {200, 70}, 1},
      {"the page below the pane", {100, 300}, 1},
      {"a text beside its links", {30, 170}, 1},
      {"the field", {50, 30}, 0},
      {"the button", {300, 30}, 0},
      {"a link", {20, 112}, 0},
      {"another layout over the page", {350, 350}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(taps_at(c.at), c.taps);
  }
  EXPECT_EQ(taps_at({200, 70}, {0, 40}), 0) << "a drag scrolls the pane";
  EXPECT_EQ(taps_at({200, 70}, {0, 4}), 1) << "a finger that rolls a little still taps";
  named("page").hide();
  EXPECT_EQ(taps_at({100, 300}), 0) << "a hidden page takes no taps";
}

TEST_F(PageTapTest, AFieldWithTapHandlersStillTakesItsOwnPress) {
  int clicks = 0;
  touch->on_click(named("field"), [&](const PointerInfo &) { ++clicks; });
  window.requestActivate();
  press_release({50, 30}, {50, 30});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(named("field").has_focus()) << "the press still gives the field the focus";
}

} // namespace
} // namespace cvn
