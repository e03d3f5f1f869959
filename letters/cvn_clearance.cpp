#include "cvn_clearance.h"

#include "net/client/amf_qt.h"
#include "net/client/call_arguments.h"
#include "net/client/cvn_amfphp.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <algorithm>
#include <exception>

using cvn::Control;
using cvn::PointerInfo;
using cvn::platform::Purchase;
using cvn::platform::TransactionState;

namespace {

const QString kRowLayout = QStringLiteral("qrc:/letters/qml/ClearanceItem.qml");

// The website's product id of each letter the app sells, and its product id in the store,
// spelled as registered there.
struct SoldLetter {
  const char *website_id;
  const char *store_id;
};
constexpr SoldLetter clearance_ids[] = {
    {"1", "letterangina3"},
    {"2", "anticoagulanttherapy3"},
    {"3", "anxiety3"},
    {"4", "aorticmitralregurgitation3"},
    {"5", "aorticmitralstenosis3"},
    {"6", "arrhythmia2"},
    {"7", "bipolardisorder2"},
    {"8", "coronarybypasscabg2"},
    {"9", "chantix2"},
    {"10", "depression2"},
    {"11", "diabetes2"},
    {"12", "hearingaudiometric2"},
    {"13", "hypertension2"},
    {"14", "medicationcondition2"},
    {"15", "myocardialinfaraction2"},
    {"16", "orthoneuroconditions2"},
    {"17", "pacemaker2"},
    {"18", "generic2"},
    {"19", "parkinsonsdisease2"},
    {"20", "pneumothorax2"},
    {"21", "precutaneouscoronary2"},
    {"22", "prostheticvaluereplacement2"},
    {"23", "pulmonaryemboli2"},
    {"24", "copd2"},
    {"25", "sleepapnea2"},
    {"26", "stroke2"},
    {"27", "strokeintsub2"},
    {"28", "traumaticbraininjury2"},
    {"29", "tuberculosis2"},
    {"30", "urinalysisabnormal2"},
    {"31", "vertigo2"},
    {"32", "vision2"},
    {"35", "visionneedexam2"},
    {"55", "brainbleed"},
    {"56", "transientischemicattack2"},
    {"57", "brainspinetumors2"},
    {"58", "meningitisencephilitis2"},
    {"59", "peripheralneuropathy2"},
    {"60", "syncope2"},
};

const QString kNotSoldTitle = QStringLiteral("Purchase a Letter");
const QString kNotSold = QStringLiteral("We currently do not support the purchase of this letter "
                                        "through the app. Please visit the website to purchase ");
const QString kSentTitle = QStringLiteral("Your Clearance Letter");
const QString kSentToMember =
    QStringLiteral("We have sent you an email with a copy of your clearance letter. Please print "
                   "this out and take it to your doctor to complete clearance.");
const QString kBought = QStringLiteral("Your purchase was successful! ") + kSentToMember;
const QString kErrorTitle = QStringLiteral("Error with Purchase");
const QString kErrorStart = QStringLiteral("We are sorry, but something went wrong with purchasing "
                                           "this clearance letter. Please try purchasing from ");
const QString kNoBilling = QStringLiteral("This device cannot buy from the store.");
const QString kUnverified =
    QStringLiteral("The store's record of this purchase could not be checked, so no letter was "
                   "sent.");

// What the list says when it has no letter: none in the category, or no list at all.
const QString kNoLetters =
    QStringLiteral("There are no clearance letters for this condition in the app yet.");
const QString kNoList = QStringLiteral(
    "The clearance letters could not be loaded just now. Close this and try again later.");

// A field of a letter record; undefined when absent.
amf::Value field(const amf::Value &letter, const char *name) {
  const amf::Value *v = letter.member(name);
  return v ? *v : amf::Value(amf::Undefined{});
}

// A title as it is shown: text as it came, a number in decimal.
QString text_of(const amf::Value &v) {
  if (const auto *s = v.get<std::string>()) return cvn::net::text_of(*s);
  if (const auto *i = v.get<std::int32_t>()) return QString::number(*i);
  if (const auto *d = v.get<double>()) return QString::number(*d, 'g', 15);
  return {};
}

} // namespace

cvn_clearance::cvn_clearance(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral("clearance_mc"),
                       QStringLiteral("clearance_mobile_mc"), QStringLiteral("clearance_bg_mc")) {
  cvn::ScreenDef popup = cvn::popup_row(
      "clearance", "clearance_mc", "clearance_mobile_mc", "clearance_bg_mc",
      {1, cvn::FitRule::Limit::None, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Zero},
      {1, cvn::FitRule::Limit::None, 0, cvn::FitRule::Left::Zero, cvn::FitRule::Top::Zero});
  popup.landscape_pane = QStringLiteral("clearance_scrollpane_sp");
  popup.portrait_pane = QStringLiteral("clearance_scrollpane_mobile_sp");
  popup.landscape_pane_share = popup.portrait_pane_share = 1; // right under the layout
  context.catalog().add_popup(std::move(popup));
  register_buttons();
  set_up_billing();
}

cvn_clearance::~cvn_clearance() = default;

void cvn_clearance::register_buttons() {
  for (const Control &layout : {ref, mobileRef})
    context_.touch().on_click(layout.child(QStringLiteral("close_mc")),
                              [this](const PointerInfo &) { hide(); });
}

void cvn_clearance::show() {
  screens().show_clearance();
}

void cvn_clearance::hide() {
  screens().hide_clearance();
}

std::optional<QString> cvn_clearance::store_product_id(const amf::Value &website_id) {
  // The table's keys are the ids as text: the number 25 and the text "25" are one letter.
  const std::optional<cvn::net::RemoteId> id = cvn::net::RemoteId::from_reply(website_id);
  if (!id || id->is_null()) return std::nullopt;
  const QString key = id->text();
  for (const SoldLetter &letter : clearance_ids)
    if (key == QLatin1String(letter.website_id)) return QString::fromLatin1(letter.store_id);
  return std::nullopt;
}

QStringList cvn_clearance::store_product_ids() {
  QStringList ids;
  for (const SoldLetter &letter : clearance_ids)
    ids << QString::fromLatin1(letter.store_id);
  return ids;
}

bool cvn_clearance::is_member() const {
  // Compared loosely with "1", as the record's flags are: the number 1 and true count too.
  const amf::Value *flag = context_.user_record().member("is_plus_member");
  if (!flag) return false;
  if (const auto *s = flag->get<std::string>()) return *s == "1";
  if (const auto *i = flag->get<std::int32_t>()) return *i == 1;
  if (const auto *d = flag->get<double>()) return *d == 1.0;
  if (const auto *b = flag->get<bool>()) return *b;
  return false;
}

// --- the billing service ---

void cvn_clearance::set_up_billing() {
  if (is_billing_initialized) return;
  cvn::platform::Billing *billing = context_.platform().billing;
  const QPointer<cvn_clearance> self(this);
  try {
    if (billing) {
      billing->initialise();
      if (billing->supported()) {
        cvn::platform::BillingEvents events;
        events.set_up_succeeded = [self, billing] {
          if (!self) return;
          try {
            billing->query_products(store_product_ids(), {});
          } catch (const std::exception &) {
            // The products' answer is never used: a refused query changes nothing.
          }
        };
        // Set-up failed, invalid product, products loaded and products failed show nothing.
        events.purchases_updated = [self](const std::vector<Purchase> &purchases) {
          if (self) self->purchases_updated(purchases);
        };
        events.purchase_failed = [self](const QString &) {
          if (self) self->show();
        };
        billing->subscribe(std::move(events));
        billing->start_set_up(context_.settings().store_public_key);
      }
    }
  } catch (const std::exception &) {
    // Without the store the app runs on; a later purchase says what went wrong.
  }
  is_billing_initialized = true;
}

void cvn_clearance::purchases_updated(const std::vector<Purchase> &purchases) {
  for (const Purchase &purchase : purchases) {
    if (purchase.state == TransactionState::Unverified) {
      // The store says bought, but its record does not prove it: no letter goes out, and
      // the driver, who may have paid, is told rather than left waiting for one.
      show_purchase_error(kUnverified);
      continue;
    }
    // Purchasing and deferred ones are still under way; the rest did not buy anything.
    if (purchase.state != TransactionState::Purchased) continue;
    send_letter(purchase.product_id);
    context_.alert_box().showalert(kSentTitle, kBought);
  }
}

void cvn_clearance::show_purchase_error(const QString &why) {
  const QString host = QUrl(context_.settings().website_host).host();
  context_.alert_box().showalert(kErrorTitle, kErrorStart + host.toHtmlEscaped() +
                                                  QStringLiteral(" instead. ") +
                                                  why.toHtmlEscaped());
}

void cvn_clearance::send_letter(const QString &store_id) {
  // The reply is not read: the confirmation shows whatever the service answers.
  context_.gateway().send_clearance_letter(context_.user_record().text("user_email"),
                                           cvn::net::RemoteId(store_id));
}

void cvn_clearance::buy(const QString &store_id) {
  cvn::platform::Billing *billing = context_.platform().billing;
  try {
    if (!billing) throw cvn::platform::BillingError(kNoBilling.toStdString());
    // What it returns says nothing the events do not.
    billing->purchase({store_id, 1, context_.user_record().user_id().text(), context_.device_id()});
  } catch (const std::exception &e) {
    show_purchase_error(QString::fromUtf8(e.what()));
  }
}

// --- the list ---

void cvn_clearance::show_clearance_letters(int category) {
  screens().show_loading();
  context_.gateway().get_clearance_letters(category);
}

void cvn_clearance::handle_get_clearance_letters(const amf::Value &reply) {
  const amf::Value *letters = reply.member("letters");
  const amf::Array *array = letters ? letters->get<amf::Array>() : nullptr;
  // A reply without the list is the service's fault: the popup says so rather than
  // showing nothing at all.
  const std::vector<amf::Value> none;
  const std::vector<amf::Value> &received = array ? array->dense : none;
  const QString empty = array ? kNoLetters : kNoList;
  build_list(Orientation::Landscape, received, empty);
  build_list(Orientation::Portrait, received, empty);
  screens().hide_loading();
  show();
}

QQuickItem *cvn_clearance::make(QQmlComponent &component, Orientation o, QQuickItem *content) {
  QObject *object = component.createWithInitialProperties(
      {{QStringLiteral("portraitLayout"), o == Orientation::Portrait}},
      qmlContext(&context_.root_item()));
  auto *item = qobject_cast<QQuickItem *>(object);
  if (!item) {
    if (component.isError()) qWarning("%s", qPrintable(component.errorString()));
    delete object;
    return nullptr;
  }
  item->setParent(content);
  item->setParentItem(content);
  return item;
}

QQuickItem *cvn_clearance::row_item(Orientation o, int k, QQuickItem *content) {
  std::vector<Control> &made = o == Orientation::Portrait ? made_mobile_ : made_;
  const auto slot = static_cast<std::size_t>(k);
  if (slot < made.size() && made[slot].exists()) return made[slot].item();
  QQmlEngine *engine = qmlEngine(&context_.root_item());
  if (!engine) return nullptr;
  if (!row_component_) row_component_ = std::make_unique<QQmlComponent>(engine, QUrl(kRowLayout));
  QQuickItem *item = make(*row_component_, o, content);
  if (!item) return nullptr;
  item->setObjectName(o == Orientation::Portrait ? QStringLiteral("clearance_item_mobile_mc")
                                                 : QStringLiteral("clearance_item_mc"));
  // Bound to the row's slot, which the next list fills with another letter.
  const Control button = Control(item).child(QStringLiteral("add_to_account_mc"));
  cvn::TouchInput &touch = context_.touch();
  touch.on_press(button,
                 [this, o, k](const PointerInfo &press) { click_timer_start(o, k, press); });
  touch.on_click(button, [this, o, k](const PointerInfo &click) { purchase_letter(o, k, click); });
  if (slot < made.size())
    made[slot] = Control(item);
  else
    made.emplace_back(item);
  return item;
}

void cvn_clearance::build_list(Orientation o, const std::vector<amf::Value> &letters,
                               const QString &empty) {
  std::vector<LetterRow> &rows = list(o);
  rows.clear();
  const bool portrait = o == Orientation::Portrait;
  const Control pane = this->pane(o);
  QQuickItem *content = pane.content_item();
  if (!content) return;
  const bool member = is_member();
  for (std::size_t k = 0; k < letters.size(); ++k) {
    // Rows made for an earlier list are filled anew: nothing of that list is kept.
    QQuickItem *item = row_item(o, static_cast<int>(k), content);
    if (!item) break;
    const amf::Value &letter = letters[k];
    LetterRow row;
    row.item = Control(item);
    row.product_id = field(letter, "product_id");
    row.product_title = text_of(field(letter, "title"));
    row.model_number = field(letter, "model_number");
    row.item.child(QStringLiteral("letter_title_txt")).set_text(row.product_title);
    row.item.child(QStringLiteral("add_to_account_mc")).set_look(member ? 2 : 1);
    row.item.show();
    rows.push_back(std::move(row));
  }
  // Rows left over from a longer list wait, hidden, for the next one.
  const std::vector<Control> &made = portrait ? made_mobile_ : made_;
  for (std::size_t n = rows.size(); n < made.size(); ++n)
    if (QQuickItem *spare = made[n].item()) spare->setVisible(false);
  Control &end = portrait ? end_mobile_ : end_;
  if (!end.exists()) {
    auto *marker = new QQuickItem(content);
    marker->setObjectName(QStringLiteral("end_marker_mc"));
    end = Control(marker);
  }
  // With no row, the pane's own empty look says why. Set once the content is complete: the
  // pane's default state follows the content's children until a state is set.
  pane.item()->setProperty("emptyText", empty);
  Control(pane).set_data_state(rows.empty() ? cvn::DataState::Empty : cvn::DataState::Ready);
  lay_out(o);
  if (QQuickItem *pane_item = pane.item(); pane_item->property("contentY").isValid())
    pane_item->setProperty("contentY", 0);
  if (!fitting_) {
    // The rows follow the screen when it changes size (a window resized, a fold); a turn
    // changes neither width.
    fitting_ = connect(&screens(), &cvn_android_screen_manager::current_view_updated, this,
                       &cvn_clearance::fit_rows);
  }
}

void cvn_clearance::lay_out(Orientation o) {
  const bool portrait = o == Orientation::Portrait;
  const qreal width = portrait ? screens().get_portrait_width() : screens().get_landscape_width();
  (portrait ? fitted_width_mobile_ : fitted_width_) = width;
  qreal y = 0;
  auto place = [&](Control item) {
    if (width > 0) item.scale_to_width(width);
    item.set_x(kRowLeft);
    item.set_y(y);
    y += item.height() + kRowGap;
  };
  for (LetterRow &row : list(o))
    place(row.item);
  // The marker stands at the end of the last gap, so the pane scrolls to there.
  Control end = portrait ? end_mobile_ : end_;
  end.set_x(0);
  end.set_y(y);
  QQuickItem *pane_item = pane(o).item();
  if (pane_item && pane_item->property("contentHeight").isValid())
    pane_item->setProperty("contentHeight", y);
}

void cvn_clearance::fit_rows() {
  for (Orientation o : {Orientation::Landscape, Orientation::Portrait}) {
    const bool portrait = o == Orientation::Portrait;
    const qreal width = portrait ? screens().get_portrait_width() : screens().get_landscape_width();
    if (width == (portrait ? fitted_width_mobile_ : fitted_width_)) continue;
    lay_out(o);
    QQuickItem *pane_item = pane(o).item();
    if (!pane_item || !pane_item->property("contentY").isValid()) continue;
    const qreal furthest =
        std::max<qreal>(0, pane_item->property("contentHeight").toReal() - pane_item->height());
    pane_item->setProperty("contentY",
                           std::min(pane_item->property("contentY").toReal(), furthest));
  }
}

Control cvn_clearance::pane(Orientation o) const {
  return context_.instance(o == Orientation::Portrait
                               ? QStringLiteral("clearance_scrollpane_mobile_sp")
                               : QStringLiteral("clearance_scrollpane_sp"));
}

// --- a tap on a letter's button ---

void cvn_clearance::click_timer_start(Orientation o, int k, const PointerInfo &press) {
  std::vector<LetterRow> &rows = list(o);
  if (k < 0 || static_cast<std::size_t>(k) >= rows.size()) return;
  rows[k].timer_start = press.time_ms;
}

void cvn_clearance::purchase_letter(Orientation o, int k, const PointerInfo &click) {
  std::vector<LetterRow> &rows = list(o);
  if (k < 0 || static_cast<std::size_t>(k) >= rows.size()) return;
  LetterRow &row = rows[k];
  row.timer_end = click.time_ms;
  // A press held longer is the end of a scroll (or a long press) that let go on a button.
  const bool tap = row.timer_start != 0 && row.timer_end - row.timer_start <= kTapMaxMs;
  row.timer_start = row.timer_end = 0;
  if (!tap) return;
  // Copied: the alert or a reply may rebuild the list.
  const amf::Value website_id = row.product_id;
  const QString title = row.product_title;
  const std::optional<QString> store_id = store_product_id(website_id);
  if (!store_id) {
    context_.alert_box().showalert(kNotSoldTitle, kNotSold + title.toHtmlEscaped() + '.');
    return;
  }
  if (is_member()) {
    send_letter(*store_id);
    context_.alert_box().showalert(kSentTitle, kSentToMember);
    return;
  }
  buy(*store_id);
}
