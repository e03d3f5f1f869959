// One of the two examiner lists (landscape or portrait): a row per examiner in the list's
// scroll pane, scaled to the screen width of its orientation and stacked from the top,
// with the tap rule on each row's cover, call and directions controls.
#pragma once

#include "finder/tap_fields.h"
#include "net/amf/amf_value.h"
#include "shell/control.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QQmlComponent;

namespace cvn {
class ScreenContext;
}

namespace cvn::finder {

// What a counted tap on a row's controls does.
struct RowActions {
  std::function<void(const amf::Value &examiner)> details;
  std::function<void(const QString &phone)> call;
  std::function<void(const QString &address)> directions;
};

class ExaminerList {
public:
  static constexpr qreal kRowGap = 10;
  // A page of examiners is never longer; a reply that lists more shows this many, so that
  // a runaway reply cannot hold the screen while thousands of rows are made.
  static constexpr std::size_t kMaxRows = 200;
  enum class Part { Cover, Call, Map };

  struct Row {
    Control item; // locationItem or locationItemMobile
    amf::Value examiner;
    QString phone;   // the call control's number
    QString address; // the directions control's address text
    TapFields cover, call, map;
    TapFields &tap(Part p) { return p == Part::Cover ? cover : p == Part::Call ? call : map; }
  };

  ExaminerList(ScreenContext &context, bool portrait, Control pane, RowActions actions);
  ~ExaminerList();

  // The rows made anew from the examiners, in the order received; the pane back at its top.
  void build(const std::vector<amf::Value> &examiners);
  // Scales and stacks the rows again to `width`, the screen width of the orientation.
  void lay_out(qreal width);
  const std::vector<Row> &rows() const { return rows_; }
  const Control &pane() const { return pane_; }

  // Press and click handlers of the k-th row's controls.
  void press(int k, Part part, const PointerInfo &at);
  void click(int k, Part part, const PointerInfo &at);

private:
  QQuickItem *row_item(int k, QQuickItem *content);

  ScreenContext &context_;
  bool portrait_;
  Control pane_;
  RowActions actions_;
  std::unique_ptr<QQmlComponent> component_;
  std::vector<Row> rows_;
  std::vector<Control> made_; // every row item made so far, reused by later lists
  Control end_;               // marks the end of the last gap, where the pane scrolls to
  qreal width_ = 0;
};

} // namespace cvn::finder
