// The option screen shared by every selection list: both orientations' lists of option
// rows, the tap rule that tells a choice from a scroll, and Done.
#pragma once

#include "shell/cvn_combo.h"
#include "shell/screen_controller.h"

#include <memory>
#include <optional>
#include <vector>

class QQmlComponent;

namespace cvn {
struct PointerInfo;
}

class cvn_combodetails : public cvn::ScreenController {
  Q_OBJECT
public:
  // A press that lasted longer than this and moved further is a scroll, not a choice.
  static constexpr qint64 kTapMaxMs = 130;
  static constexpr qreal kTapMaxMoveY = 10;
  // The gap between two rows.
  static constexpr qreal kRowGap = 10;

  explicit cvn_combodetails(cvn::ScreenContext &context);
  ~cvn_combodetails() override;

  // One option row as made at an opening.
  struct OptionRow {
    cvn::Control item; // combo_item_android_mc or combo_item_android_mobile_mc
    QString value;
    QString label_val;
    int i = 0;
    bool is_selected = false;
    qint64 timer_start = 0, timer_end = 0;
    qreal y_start = 0, y_end = 0;
  };
  enum class Orientation { Landscape, Portrait };

  // Builds both lists from `rows` and opens the screen on `placed`; ignored while showing.
  void load_combo(const QList<cvn::ComboItem> &rows, const cvn::Control &placed, int selected_index,
                  const QString &title = {}, int lines = 1);

  // Press and tap handlers of every row.
  void click_timer_start(Orientation list, int k, const cvn::PointerInfo &press);
  void update_selected(Orientation list, int k, const cvn::PointerInfo &release);

  // The first marked row of each list, or null.
  const OptionRow *get_selected_item() const;
  const OptionRow *get_selected_item_mobile() const;

  Q_INVOKABLE void done_click();
  Q_INVOKABLE void done_click_mobile();
  void show_combo();
  void hide_combo();
  // Fits the rows of both lists to the screen widths again (the screen changed size),
  // keeping what is marked and where each list is scrolled to.
  void fit_rows();

  bool showing = false;
  cvn::Control comboRef;

  const std::vector<OptionRow> &rows() const { return rows_; }
  const std::vector<OptionRow> &rows_mobile() const { return rows_mobile_; }
  // The title and line count of the current opening.
  const QString &title() const { return title_; }
  int lines() const { return lines_; }

protected:
  void register_buttons() override;

private:
  std::vector<OptionRow> &list(Orientation o) {
    return o == Orientation::Portrait ? rows_mobile_ : rows_;
  }
  void build_list(Orientation o, const QList<cvn::ComboItem> &rows, int selected_index);
  // Scales the list's rows to the screen width of its orientation and stacks them; returns
  // the height they take.
  qreal lay_out_rows(Orientation o);
  // The k-th row item of a list, made on first need.
  QQuickItem *row_item(Orientation o, int k, QQuickItem *content);
  void mark(OptionRow &row, bool marked);
  void commit(const OptionRow *chosen);
  void stage_release(const cvn::PointerInfo &release);

  std::unique_ptr<QQmlComponent> row_component_;
  std::vector<OptionRow> rows_, rows_mobile_;
  std::vector<cvn::Control> made_, made_mobile_; // every row item made so far, in order
  QString title_;
  int lines_ = 1;
  // The row under the press in progress, so that its release is seen even when the pane
  // has taken the drag over.
  struct Press {
    Orientation list;
    int k;
  };
  std::optional<Press> pressed_;
};
