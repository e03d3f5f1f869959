// Drives the clearance letters of a condition category: the list of the category's letters
// in a popup, and a letter's button, which e-mails the letter to a member at once, buys it
// through the store's billing for anyone else, or sends to the website a letter the app
// does not sell. Made once at start-up, which also sets the billing up for the app's life.
#pragma once

#include "shell/screen_controller.h"

#include "net/client/reply_routes.h"
#include "platform/billing.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QQmlComponent;

namespace cvn {
struct PointerInfo;
}

class cvn_clearance : public cvn::ScreenController, public cvn::net::ClearanceReplies {
  Q_OBJECT
public:
  // A press that lasted longer than this before its click is a scroll, not a tap.
  static constexpr qint64 kTapMaxMs = 130;
  // Where the rows lie in the pane (screen units): in from the left, and between two rows.
  static constexpr qreal kRowLeft = 10;
  static constexpr qreal kRowGap = 10;

  explicit cvn_clearance(cvn::ScreenContext &context);
  ~cvn_clearance() override;

  // Asks for the letters of `category`; the popup opens with the reply.
  void show_clearance_letters(int category);
  // Reply handler of the gateway: both lists made anew from `letters`, then the popup.
  void handle_get_clearance_letters(const amf::Value &reply) override;

  void show() override;
  void hide() override;

  // The store product id of a letter's website product id (a whole number, as a number or
  // as text); none for a letter the app does not sell.
  static std::optional<QString> store_product_id(const amf::Value &website_id);
  // Every store product id the app sells, in the table's order.
  static QStringList store_product_ids();

  // One letter of a list, with its button's state.
  struct LetterRow {
    cvn::Control item; // clearance_item_mc or clearance_item_mobile_mc
    amf::Value product_id;
    QString product_title;
    amf::Value model_number;
    qint64 timer_start = 0, timer_end = 0; // app clock, ms; 0 when idle
  };
  enum class Orientation { Landscape, Portrait };
  const std::vector<LetterRow> &rows(Orientation o) const {
    return o == Orientation::Portrait ? rows_mobile_ : rows_;
  }

  // Press and click handlers of every row's button.
  void click_timer_start(Orientation list, int k, const cvn::PointerInfo &press);
  void purchase_letter(Orientation list, int k, const cvn::PointerInfo &click);

  // Whether the signed-in user gets letters without buying them.
  bool is_member() const;

  bool is_billing_initialized = false;

protected:
  void register_buttons() override;

private:
  std::vector<LetterRow> &list(Orientation o) {
    return o == Orientation::Portrait ? rows_mobile_ : rows_;
  }
  void set_up_billing();
  void purchases_updated(const std::vector<cvn::platform::Purchase> &purchases);
  void send_letter(const QString &store_id);
  void buy(const QString &store_id);
  // The "Error with Purchase" alert, pointing to the website, with `why` after it.
  void show_purchase_error(const QString &why);
  void build_list(Orientation o, const std::vector<amf::Value> &letters, const QString &empty);
  // The k-th row item of a list, made on first need; null when it cannot be made.
  QQuickItem *row_item(Orientation o, int k, QQuickItem *content);
  QQuickItem *make(QQmlComponent &component, Orientation o, QQuickItem *content);
  cvn::Control pane(Orientation o) const;
  // Scales the list's rows to the screen width of its orientation,
  // stacks them from the top and puts the end marker after the last gap.
  void lay_out(Orientation o);
  // Lays both lists out again when the screen widths changed since they were laid out.
  void fit_rows();

  std::unique_ptr<QQmlComponent> row_component_;
  std::vector<LetterRow> rows_, rows_mobile_;
  std::vector<cvn::Control> made_, made_mobile_; // every row item made so far, in order
  cvn::Control end_, end_mobile_;                // the markers after the last gap
  qreal fitted_width_ = 0, fitted_width_mobile_ = 0;
  QMetaObject::Connection fitting_;
};
