// Routes pointer and key events of named controls to controller handlers, stamping each
// with the app clock so that tap rules can be tested with a fake clock.
#pragma once

#include "shell/control.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <vector>

class QKeyEvent;
class QQuickWindow;

namespace cvn {
namespace platform {
class Clock;
}

// One pointer moment: when (app clock, ms) and where (scene coordinates).
struct PointerInfo {
  qint64 time_ms = 0;
  QPointF scene_pos;
};

class TouchInput : public QObject {
  Q_OBJECT
public:
  using PointerFn = std::function<void(const PointerInfo &)>;
  using KeyFn = std::function<void(int key)>;

  TouchInput(QQuickWindow &stage, platform::Clock &clock, QObject *parent = nullptr);

  void on_press(const Control &c, PointerFn fn);
  void on_release(const Control &c, PointerFn fn);
  // Each pointer move between a press on the control and its release, wherever the pointer
  // is then (it may have left the control).
  void on_move(const Control &c, PointerFn fn);
  // A press and a release on the same control.
  void on_click(const Control &c, PointerFn fn);
  void on_key_release(const Control &c, KeyFn fn);
  // A tap on the bare page of a layout: a press and a release close together, where no
  // control of the page would take the press (its surface, the blank part of a scrolling
  // pane in it), so a tap on a field, a button or a list is never one.
  void on_page_tap(const Control &page, PointerFn fn);
  // Every pointer press anywhere on the stage, before any control sees it.
  void on_stage_press(PointerFn fn) { stage_press_.push_back(std::move(fn)); }
  void on_stage_release(PointerFn fn) { stage_release_.push_back(std::move(fn)); }

  qint64 now_ms() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct Handlers {
    std::vector<PointerFn> press, move, release, click;
    std::vector<KeyFn> key_release;
    bool pressed = false;
    bool pointer = false; // takes pointer events (a field with key handlers only does not)
  };
  Handlers &handlers_for(const Control &c, bool pointer);
  struct PageTap {
    QPointer<QQuickItem> page;
    PointerFn fn;
    bool pressed = false; // the latest press landed on the page
  };
  void page_press(const PointerInfo &press);
  void page_release(const PointerInfo &release);

  QQuickWindow &stage_;
  platform::Clock &clock_;
  QHash<QObject *, Handlers> handlers_;
  std::vector<PointerFn> stage_press_, stage_release_;
  std::vector<PageTap> pages_;
  QPointF page_press_at_;
};

} // namespace cvn
