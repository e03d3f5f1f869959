// A selection list driving one placed list control: its rows, its choice, and the opening
// of the shared option screen.
#pragma once

#include "shell/control.h"

#include <QList>
#include <QObject>
#include <QVariant>

namespace cvn {
class ScreenContext;
}

namespace cvn {

// One row of a selection list: what the driver reads and what is stored and sent.
struct ComboItem {
  QString label;
  QString value;
  bool operator==(const ComboItem &) const = default;
};

// The events of one placed list control, attached to the control itself so that any code
// holding the control can listen, whichever list object drives it.
class ComboEvents : public QObject {
  Q_OBJECT
public:
  // The control's events, made on first use; null for a missing control.
  static ComboEvents *of(const Control &placed);

  void raise_changed() { emit comboChanged(); }
  void raise_focus_in() { emit comboFocusIn(); }

signals:
  // Done closed the option screen (whether or not the choice changed).
  void comboChanged();
  // The option screen opened for this control.
  void comboFocusIn();

private:
  explicit ComboEvents(QObject *parent) : QObject(parent) {}
};

// The selection state kept on a placed control, readable by anyone holding the control.
namespace combo {
QString selected_value(const Control &placed);
QString selected_label(const Control &placed);
int selected_index(const Control &placed);
// Makes `row` at `index` the choice: the three properties and the shown text.
void choose(const Control &placed, const ComboItem &row, int index);
} // namespace combo

} // namespace cvn

class cvn_combo : public QObject {
  Q_OBJECT
public:
  // Clears the control's choice and makes its open_mc open the option screen. A missing
  // control (a layout without this list) gives a list that does nothing.
  cvn_combo(cvn::ScreenContext &context, const cvn::Control &placed, QObject *parent = nullptr);

  // The rows become the dataset; the control's value and label take the first row's
  // (its index and shown text stay as they were).
  void load_data(const QList<cvn::ComboItem> &rows);
  void set_title(const QString &title) { comboTitle_ = title; }
  // 1 for one-line labels; any other count gives two-line labels.
  void set_lines(int lines) { lines_ = lines; }
  // Chooses the first row whose value equals `value` as text (0 matches "0"); nothing
  // changes when no row has it.
  void set_selected(const QVariant &value);
  // Clears the keyboard focus and opens the option screen on this list.
  void open_combo();

  const cvn::Control &control() const { return placed_; }
  const QList<cvn::ComboItem> &dataset() const { return dataset_; }
  const QString &comboTitle() const { return comboTitle_; }
  int lines() const { return lines_; }
  QString selected_value() const { return cvn::combo::selected_value(placed_); }
  QString selected_label() const { return cvn::combo::selected_label(placed_); }
  int selected_index() const { return cvn::combo::selected_index(placed_); }

signals:
  // Relayed from the control's events.
  void comboChanged();
  void comboFocusIn();

private:
  cvn::ScreenContext &context_;
  cvn::Control placed_;
  QList<cvn::ComboItem> dataset_;
  QString comboTitle_;
  int lines_ = 1;
};
