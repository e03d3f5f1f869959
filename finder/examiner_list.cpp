/*
 * Turns examiner records into rows of a scroll pane and passes taps on them to the owner's
 * actions. build fills one row per usable record and lay_out stacks them. The QML items in made_
 * outlive a single list and are reused by slot, while rows_ holds only the current list's data;
 * slot k in one matches row k in the other, and the tap handlers rely on that.
 */
#include "examiner_list.h"

#include "finder/examiner_texts.h"
#include "shell/screen_context.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace cvn::finder {

namespace {
const QString kRowLayout = QStringLiteral("qrc:/finder/qml/LocationItem.qml");

} // namespace

ExaminerList::ExaminerList(ScreenContext &context, bool portrait, Control pane, RowActions actions)
    : context_(context), portrait_(portrait), pane_(std::move(pane)), actions_(std::move(actions)) {
}

ExaminerList::~ExaminerList() = default;

QQuickItem *ExaminerList::row_item(int k, QQuickItem *content) {
  const auto slot = static_cast<std::size_t>(k);
  // An item made for an earlier list is reused with its handlers, so these are registered once per
  // item.
  if (slot < made_.size() && made_[slot].exists()) return made_[slot].item();
  QQmlEngine *engine = qmlEngine(&context_.root_item());
  if (!engine) return nullptr;
  if (!component_) component_ = std::make_unique<QQmlComponent>(engine, QUrl(kRowLayout));
  QObject *object = component_->createWithInitialProperties(
      {{QStringLiteral("portraitLayout"), portrait_}}, qmlContext(&context_.root_item()));
  auto *item = qobject_cast<QQuickItem *>(object);
  if (!item) {
    if (component_->isError()) qWarning("%s", qPrintable(component_->errorString()));
    // Covers both failures: a null object, for which delete does nothing, and a root object that
    // is not a QQuickItem.
    delete object;
    return nullptr;
  }
  // The QObject parent settles ownership and the parent item places the row in the scene; both are
  // needed.
  item->setParent(content);
  item->setParentItem(content);
  item->setObjectName(portrait_ ? QStringLiteral("locationItemMobile")
                                : QStringLiteral("locationItem"));
  // Bound to the row's slot, which the next list fills with another examiner.
  TouchInput &touch = context_.touch();
  const std::pair<const char *, Part> parts[] = {
      {"cover_mc", Part::Cover}, {"call_mc", Part::Call}, {"map_mc", Part::Map}};
  for (const auto &[name, part] : parts) {
    const Control control = Control(item).child(QString::fromLatin1(name));
    touch.on_press(control, [this, k, part = part](const PointerInfo &at) { press(k, part, at); });
    touch.on_click(control, [this, k, part = part](const PointerInfo &at) { click(k, part, at); });
  }
  if (slot < made_.size())
    made_[slot] = Control(item);
  else
    made_.emplace_back(item);
  return item;
}

void ExaminerList::build(const std::vector<amf::Value> &examiners) {
  rows_.clear();
  QQuickItem *content = pane_.content_item();
  if (!content) return;
  for (const amf::Value &examiner : examiners) {
    if (rows_.size() == kMaxRows) break;
    // A record that is not an examiner's is left out rather than shown as a blank row.
    if (!examiner.get<amf::Object>() && !examiner.get<amf::Array>()) continue;
    // The slot is the count of rows kept so far, not the record's position, so skipped records
    // leave no gap: with the second of three records unusable, the first and third take slots 0
    // and 1.
    QQuickItem *item = row_item(static_cast<int>(rows_.size()), content);
    if (!item) break;
    Row row;
    row.item = Control(item);
    row.examiner = examiner;
    row.phone = field_text(examiner, "phone");
    row.address = directions_address(examiner);
    row.item.child(QStringLiteral("title_txt")).set_text(field_text(examiner, "title"));
    row.item.child(QStringLiteral("description_txt")).set_html(address_html(examiner));
    row.item.child(QStringLiteral("miles_txt")).set_text(distance_text(examiner));
    row.item.show();
    rows_.push_back(std::move(row));
  }
  // Rows left over from a longer list wait, hidden, for the next one.
  for (std::size_t n = rows_.size(); n < made_.size(); ++n)
    made_[n].hide();
  // The marker is made once and kept; lay_out moves it below the last row.
  if (!end_.exists()) {
    auto *marker = new QQuickItem(content);
    marker->setObjectName(QStringLiteral("end_marker_mc"));
    end_ = Control(marker);
  }
  pane_.set_data_state(rows_.empty() ? DataState::Empty : DataState::Ready);
  // Uses the width from the latest lay_out call, as a new list does not bring one.
  lay_out(width_);
  // A new list starts at its top, wherever the old one was scrolled to.
  if (QQuickItem *pane = pane_.item(); pane->property("contentY").isValid())
    pane->setProperty("contentY", 0);
}

void ExaminerList::lay_out(qreal width) {
  width_ = width;
  qreal y = 0;
  for (Row &row : rows_) {
    if (width > 0) row.item.scale_to_width(width);
    row.item.set_x(0);
    row.item.set_y(y);
    // Heights are read after scaling, which can change them. Rows 100 and 120 high start at 0 and
    // 100 + kRowGap, and the content ends at 220 + 2 * kRowGap.
    y += row.item.height() + kRowGap;
  }
  end_.set_x(0);
  end_.set_y(y);
  if (QQuickItem *pane = pane_.item(); pane && pane->property("contentHeight").isValid())
    pane->setProperty("contentHeight", y);
}

void ExaminerList::press(int k, Part part, const PointerInfo &at) {
  if (k < 0 || static_cast<std::size_t>(k) >= rows_.size()) return;
  rows_[k].tap(part).press(at);
}

void ExaminerList::click(int k, Part part, const PointerInfo &at) {
  // Items can outnumber the current rows, so a slot without a row is ignored.
  if (k < 0 || static_cast<std::size_t>(k) >= rows_.size()) return;
  Row &row = rows_[k];
  if (!row.tap(part).click(at)) return;
  // Copied: what the tap opens may rebuild the list.
  switch (part) {
  case Part::Cover: {
    const amf::Value examiner = row.examiner;
    if (actions_.details) actions_.details(examiner);
    return;
  }
  case Part::Call: {
    const QString phone = row.phone;
    if (actions_.call) actions_.call(phone);
    return;
  }
  case Part::Map: {
    const QString address = row.address;
    if (actions_.directions) actions_.directions(address);
    return;
  }
  }
}

} // namespace cvn::finder
