/*
 * Runs the option screen that selection lists share: load_combo remembers the control, builds a
 * row list for each orientation and shows the screen. A press on a row is recorded, the release
 * seen by the whole stage decides whether it was a tap, and a tap marks the rows of both lists
 * alike, so the choice survives a turn of the device. The control is left unchanged until Done,
 * when commit stores the marked row on it, closes the screen and raises its changed event. The
 * showing flag guards this cycle: a second opening or a second Done is ignored.
 */
#include "cvn_combodetails.h"

#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>
#include <cmath>

using cvn::ComboItem;
using cvn::Control;
using cvn::PointerInfo;

namespace {

const QString kRowLayout = QStringLiteral("qrc:/shell/qml/ComboRow.qml");

} // namespace

cvn_combodetails::cvn_combodetails(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("combo_details_scrollpane_sp"),
                       QStringLiteral("combo_details_scrollpane_mobile_sp"),
                       QStringLiteral("combo_details_bg_mc")) {
  context.attach(*this);
  register_buttons();
}

cvn_combodetails::~cvn_combodetails() = default;

void cvn_combodetails::register_buttons() {
  cvn::TouchInput &touch = context_.touch();
  touch.on_click(context_.instance(QStringLiteral("combo_details_close_mc")),
                 [this](const PointerInfo &) { done_click(); });
  touch.on_click(context_.instance(QStringLiteral("combo_details_close_mobile_mc")),
                 [this](const PointerInfo &) { done_click_mobile(); });
  // The background takes no action, but it takes the touches, so that nothing of the form
  // under the option screen can be tapped while it is open.
  touch.on_press(refBG, [](const PointerInfo &) {});
  touch.on_stage_release([this](const PointerInfo &release) { stage_release(release); });
}

void cvn_combodetails::load_combo(const QList<ComboItem> &rows, const Control &placed,
                                  int selected_index, const QString &title, int lines) {
  if (showing) return;
  comboRef = placed;
  title_ = title;
  // Must be set before the lists are built, because build_list picks each row's label field by it.
  lines_ = lines;
  // The screen says what is being chosen: the opening's title, else the list's own label.
  const QString shown =
      !title.isEmpty() || !placed.item() ? title : placed.item()->property("label").toString();
  Control(refBG).child(QStringLiteral("title_txt")).set_text(shown);
  // A press left from an earlier opening holds an index into rows that are about to be replaced.
  pressed_.reset();
  build_list(Orientation::Landscape, rows, selected_index);
  build_list(Orientation::Portrait, rows, selected_index);
  show_combo();
}

// Returns the row item kept from an earlier opening, or makes one; null when there is no engine or
// the row layout cannot be created.
QQuickItem *cvn_combodetails::row_item(Orientation o, int k, QQuickItem *content) {
  std::vector<cvn::Control> &made = o == Orientation::Portrait ? made_mobile_ : made_;
  const auto slot = static_cast<std::size_t>(k);
  if (slot < made.size() && made[slot].exists()) return made[slot].item();
  if (!row_component_) {
    QQmlEngine *engine = qmlEngine(&context_.root_item());
    if (!engine) return nullptr;
    row_component_ = std::make_unique<QQmlComponent>(engine, QUrl(kRowLayout));
  }
  const bool portrait = o == Orientation::Portrait;
  QObject *object = row_component_->createWithInitialProperties(
      {{QStringLiteral("portraitLayout"), portrait}}, qmlContext(&context_.root_item()));
  auto *item = qobject_cast<QQuickItem *>(object);
  if (!item) {
    delete object;
    return nullptr;
  }
  item->setObjectName(portrait ? QStringLiteral("combo_item_android_mobile_mc")
                               : QStringLiteral("combo_item_android_mc"));
  // Both parents are needed: the object parent owns the row and deletes it with the pane's
  // content, the visual parent makes it appear there.
  item->setParent(content);
  item->setParentItem(content);
  // The handler captures the orientation and index, not an OptionRow, since those are cleared at
  // each opening while the item and its handler live on.
  context_.touch().on_press(
      Control(item), [this, o, k](const PointerInfo &press) { click_timer_start(o, k, press); });
  // Each row's press handler is bound to its index, so a row made again keeps its slot.
  if (slot < made.size())
    made[slot] = Control(item);
  else
    made.emplace_back(item);
  return item;
}

void cvn_combodetails::build_list(Orientation o, const QList<ComboItem> &rows, int selected_index) {
  std::vector<OptionRow> &list = this->list(o);
  list.clear();
  const bool portrait = o == Orientation::Portrait;
  const Control pane = portrait ? mobileRef : ref;
  QQuickItem *content = pane.content_item();
  if (!content) return;
  for (qsizetype k = 0; k < rows.size(); ++k) {
    // Rows made at an earlier opening are made over: a long list opens without delay.
    QQuickItem *item = row_item(o, static_cast<int>(k), content);
    // Stopping, rather than skipping the row, keeps each list position equal to its row index,
    // which the press handlers rely on.
    if (!item) break;
    OptionRow row;
    row.item = Control(item);
    row.value = rows[k].value;
    row.label_val = rows[k].label;
    row.i = static_cast<int>(k);
    // One of the two fields takes the label and the other is emptied, because a reused row may
    // still show the text of an earlier opening.
    row.item.child(QStringLiteral("label1_txt")).set_text(lines_ == 1 ? rows[k].label : QString());
    row.item.child(QStringLiteral("label2_txt")).set_text(lines_ == 1 ? QString() : rows[k].label);
    row.item.show();
    list.push_back(std::move(row));
    mark(list.back(), k == selected_index);
  }
  const qreal content_height = lay_out_rows(o);
  const qreal pitch = list.empty() ? 0 : list.front().item.height() + kRowGap;
  // Leaves three rows visible above the choice. With rows 50 high the pitch is 60, so index 7
  // scrolls to (7 - 3) * 60 = 240, while indexes up to 3 need no scroll. In a 400 high pane, ten
  // rows take 590, so the limit below cuts 240 to 190.
  const qreal initial_scroll = selected_index > 3 && selected_index < static_cast<int>(list.size())
                                   ? static_cast<qreal>(selected_index - 3) * pitch
                                   : 0;
  // Rows left over from a longer list wait, hidden, for the next one.
  const std::vector<Control> &made = portrait ? made_mobile_ : made_;
  for (std::size_t n = list.size(); n < made.size(); ++n)
    if (QQuickItem *spare = made[n].item()) spare->setVisible(false);
  QQuickItem *pane_item = pane.item();
  if (pane_item->property("contentHeight").isValid()) {
    pane_item->setProperty("contentHeight", content_height);
    // A pane does not scroll past its last row.
    const qreal furthest = std::max<qreal>(0, content_height - pane_item->height());
    pane_item->setProperty("contentY", std::min(initial_scroll, furthest));
  }
}

qreal cvn_combodetails::lay_out_rows(Orientation o) {
  std::vector<OptionRow> &list = this->list(o);
  const cvn_android_screen_manager &manager = screens();
  const qreal width =
      o == Orientation::Portrait ? manager.get_portrait_width() : manager.get_landscape_width();
  qreal pitch = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    // Scaling comes before the height is read, as it can change it; a width not yet measured
    // leaves the row at its own size.
    if (width > 0) list[k].item.scale_to_width(width);
    pitch = list[k].item.height() + kRowGap;
    list[k].item.set_x(0);
    // Each row is placed by its own pitch, so the stack is even only while all rows have the same
    // height.
    list[k].item.set_y(static_cast<qreal>(k) * pitch);
  }
  // No gap follows the last row: three rows 50 high take 3 * 60 - 10 = 170.
  return list.empty() ? 0 : static_cast<qreal>(list.size()) * pitch - kRowGap;
}

void cvn_combodetails::fit_rows() {
  for (Orientation o : {Orientation::Landscape, Orientation::Portrait}) {
    const qreal content_height = lay_out_rows(o);
    QQuickItem *pane = (o == Orientation::Portrait ? mobileRef : ref).item();
    if (!pane || !pane->property("contentHeight").isValid()) continue;
    pane->setProperty("contentHeight", content_height);
    const qreal furthest = std::max<qreal>(0, content_height - pane->height());
    // The scroll offset stays as it was unless the refitted list has become too short for it, and
    // is then pulled back to the new end.
    pane->setProperty("contentY", std::min(pane->property("contentY").toReal(), furthest));
  }
}

// Flag and look change together: commit goes by the flag, the user by the look.
void cvn_combodetails::mark(OptionRow &row, bool marked) {
  row.is_selected = marked;
  row.item.child(QStringLiteral("selected_mc")).set_look(marked ? 2 : 1);
}

void cvn_combodetails::click_timer_start(Orientation o, int k, const PointerInfo &press) {
  std::vector<OptionRow> &list = this->list(o);
  // A row item can outlive the list it was made for, so its index may lie past the end of a
  // shorter one.
  if (k < 0 || static_cast<std::size_t>(k) >= list.size()) return;
  list[k].timer_start = press.time_ms;
  list[k].y_start = press.scene_pos.y();
  pressed_ = Press{o, k};
}

// Receives releases from anywhere on the stage; one without a recorded row press is ignored. The
// press is cleared before the checks, so it can count for one release at most.
void cvn_combodetails::stage_release(const PointerInfo &release) {
  if (!pressed_) return;
  const Press press = *pressed_;
  pressed_.reset();
  std::vector<OptionRow> &list = this->list(press.list);
  if (static_cast<std::size_t>(press.k) >= list.size()) return;
  // A tap ends on the row it began on; the pane carries the row along while it scrolls.
  QQuickItem *item = list[press.k].item.item();
  if (!item || !item->contains(item->mapFromScene(release.scene_pos))) return;
  update_selected(press.list, press.k, release);
}

void cvn_combodetails::update_selected(Orientation o, int k, const PointerInfo &release) {
  std::vector<OptionRow> &list = this->list(o);
  if (k < 0 || static_cast<std::size_t>(k) >= list.size()) return;
  OptionRow &tapped = list[k];
  tapped.timer_end = release.time_ms;
  tapped.y_end = release.scene_pos.y();
  const bool quick = tapped.timer_end - tapped.timer_start <= kTapMaxMs;
  const bool still = std::abs(tapped.y_end - tapped.y_start) <= kTapMaxMoveY;
  // Passing either limit is enough: 100 ms with a move of 40 chooses, and so does 500 ms with a
  // move of 4, but 500 ms with a move of 40 is a scroll. Exactly 130 ms or a move of exactly 10
  // still counts as a tap.
  if (quick || still) {
    const QString value = tapped.value;
    for (std::size_t n = 0; n < rows_.size(); ++n) {
      // Matching is by value, so rows sharing one value are all marked, and Done then takes the
      // first of them.
      const bool chosen = rows_[n].value == value;
      mark(rows_[n], chosen);
      if (n < rows_mobile_.size()) mark(rows_mobile_[n], chosen);
    }
  }
  tapped.timer_start = tapped.timer_end = 0;
  tapped.y_start = tapped.y_end = 0;
}

const cvn_combodetails::OptionRow *cvn_combodetails::get_selected_item() const {
  auto it =
      std::find_if(rows_.begin(), rows_.end(), [](const OptionRow &r) { return r.is_selected; });
  return it == rows_.end() ? nullptr : &*it;
}

const cvn_combodetails::OptionRow *cvn_combodetails::get_selected_item_mobile() const {
  auto it = std::find_if(rows_mobile_.begin(), rows_mobile_.end(),
                         [](const OptionRow &r) { return r.is_selected; });
  return it == rows_mobile_.end() ? nullptr : &*it;
}

void cvn_combodetails::done_click() {
  commit(get_selected_item());
}

void cvn_combodetails::done_click_mobile() {
  commit(get_selected_item_mobile());
}

// With no row marked, the control keeps its choice, yet the screen closes and the event is still
// raised.
void cvn_combodetails::commit(const OptionRow *chosen) {
  if (!showing) return;
  const Control placed = comboRef;
  if (chosen) cvn::combo::choose(placed, {chosen->label_val, chosen->value}, chosen->i);
  // The order matters: the choice is stored before the event so that listeners read the new one,
  // and the screen is closed first because load_combo would refuse a listener that opens another
  // list while showing is set.
  hide_combo();
  if (cvn::ComboEvents *events = cvn::ComboEvents::of(placed)) events->raise_changed();
}

void cvn_combodetails::show_combo() {
  if (showing) return;
  // Set first, so that a listener that asks for another opening is turned away.
  showing = true;
  if (cvn::ComboEvents *events = cvn::ComboEvents::of(comboRef)) events->raise_focus_in();
  screens().show_combo_details();
}

// Neither stores the marked row nor raises the changed event; commit does both around this call.
void cvn_combodetails::hide_combo() {
  screens().hide_combo_details();
  showing = false;
}
