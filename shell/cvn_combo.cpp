/*
 * Keeps a list's choice as properties on the placed control itself, so the list object, the option
 * screen and other holders of the control work on one shared state. A cvn_combo clears that state
 * when constructed, makes a tap on open_mc call open_combo, and passes its rows, title and line
 * count to the option screen. The answer comes back as properties on the control plus a
 * ComboEvents signal, which the list object relays as its own.
 */
#include "cvn_combo.h"

#include "shell/cvn_combodetails.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickWindow>

namespace cvn {

ComboEvents *ComboEvents::of(const Control &placed) {
  QQuickItem *item = placed.item();
  if (!item) return nullptr;
  // Only direct children are searched, so the events of a list control nested deeper are not taken
  // for this one's.
  if (auto *events = item->findChild<ComboEvents *>(QString(), Qt::FindDirectChildrenOnly))
    return events;
  // The item is the parent and deletes the events with itself; callers must not delete them.
  return new ComboEvents(item);
}

namespace combo {

QString selected_value(const Control &placed) {
  return placed.item() ? placed.item()->property("selected_value").toString() : QString();
}

QString selected_label(const Control &placed) {
  return placed.item() ? placed.item()->property("selected_label").toString() : QString();
}

int selected_index(const Control &placed) {
  if (!placed.item()) return -1;
  bool ok = false;
  const int index = placed.item()->property("selected_index").toInt(&ok);
  // A property never set fails the conversion and reads as -1, no choice, instead of as row 0.
  return ok ? index : -1;
}

void choose(const Control &placed, const ComboItem &row, int index) {
  QQuickItem *item = placed.item();
  if (!item) return;
  placed.child(QStringLiteral("selected_txt")).set_text(row.label);
  item->setProperty("selected_value", row.value);
  item->setProperty("selected_label", row.label);
  item->setProperty("selected_index", index);
}

} // namespace combo
} // namespace cvn

using cvn::ComboItem;
using cvn::Control;

cvn_combo::cvn_combo(cvn::ScreenContext &context, const Control &placed, QObject *parent)
    : QObject(parent), context_(context), placed_(placed) {
  QQuickItem *item = placed_.item();
  if (!item) return;
  item->setProperty("selected_value", QString());
  item->setProperty("selected_label", QString());
  item->setProperty("selected_index", -1);
  cvn::ComboEvents *events = cvn::ComboEvents::of(placed_);
  connect(events, &cvn::ComboEvents::comboChanged, this, &cvn_combo::comboChanged);
  connect(events, &cvn::ComboEvents::comboFocusIn, this, &cvn_combo::comboFocusIn);
  Control open = placed_.child(QStringLiteral("open_mc"));
  if (QQuickItem *tap = open.item()) tap->setCursor(Qt::PointingHandCursor);
  context_.touch().on_click(open, [this](const cvn::PointerInfo &) { open_combo(); });
}

void cvn_combo::load_data(const QList<ComboItem> &rows) {
  dataset_ = rows;
  // Empty rows still replace the dataset, but the control keeps the value and label it had.
  if (rows.isEmpty() || !placed_.item()) return;
  placed_.item()->setProperty("selected_value", rows.front().value);
  placed_.item()->setProperty("selected_label", rows.front().label);
}

// Raises no comboChanged: only Done on the option screen does, so code calling this must tell its
// own listeners.
void cvn_combo::set_selected(const QVariant &value) {
  const QString wanted = value.toString();
  for (qsizetype k = 0; k < dataset_.size(); ++k) {
    if (dataset_[k].value == wanted) {
      cvn::combo::choose(placed_, dataset_[k], static_cast<int>(k));
      return;
    }
  }
}

void cvn_combo::open_combo() {
  // The soft keyboard of a field that kept the focus would cover the option screen.
  if (QQuickItem *focused = context_.stage().activeFocusItem();
      focused && focused != context_.stage().contentItem())
    focused->setFocus(false);
  QGuiApplication::inputMethod()->hide();
  // The index comes from the control, not the dataset: after load_data alone on a new control it
  // is still -1, so the screen opens with no row marked.
  context_.combo_details().load_combo(dataset_, placed_, selected_index(), comboTitle_, lines_);
}
