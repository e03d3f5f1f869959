// Clearance letters against the real service: bought through the desktop store and checked
// with the service's public key, sent at once to a member, and refused for a purchase the
// store's key does not prove or for an address that is not the account's own.
#include "letters/cvn_clearance.h"
#include "net/client/cvn_amfphp.h"
#include "shell/screen_context.h"
#include "tests/e2e/service_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <algorithm>

namespace cvn::testing {
namespace {

using Outcome = RecordedCall::Outcome;

class ClearanceLettersTest : public ServiceTest {
protected:
  static void SetUpTestSuite() { start_service(true); }

  std::unique_ptr<TestDriver> boot_with(DriverOptions::Billing billing) {
    DriverOptions options = service_options();
    options.settings.store_public_key = service->store_public_key();
    EXPECT_EQ(options.settings.store_public_key.size(), 392);
    options.billing = billing;
    return boot_past_agreement(options);
  }

  static void make_member(const QString &email) {
    auto data = service->open_data();
    data->transaction([&](service::UnitOfWork &uow) {
      const auto account = uow.accounts().find_by_email(email.toStdString());
      ASSERT_TRUE(account);
      uow.accounts().set_plus_member(account->id, true);
    });
  }

  // Opens the sleep and breathing letters and taps, quickly, the button of the first one the
  // store sells; its store product id, or empty when the list has none.
  static QString tap_sold_letter(TestDriver &driver) {
    auto *letters = driver.controller<cvn_clearance>();
    letters->show_clearance_letters(9);
    EXPECT_TRUE(driver.wait_for_call("get_clearance_letters")) << driver.error().toStdString();
    const auto &rows = letters->rows(cvn_clearance::Orientation::Portrait);
    const auto sold = std::find_if(rows.begin(), rows.end(), [](const auto &row) {
      return cvn_clearance::store_product_id(row.product_id).has_value();
    });
    if (sold == rows.end()) return {};
    const QString product = *cvn_clearance::store_product_id(sold->product_id);
    QQuickItem *button = sold->item.child(QStringLiteral("add_to_account_mc")).item();
    const Control pane = driver.control("clearance_scrollpane_mobile_sp");
    const QPointF centre =
        button->mapToItem(pane.item(), QPointF(button->width() / 2, button->height() / 2));
    EXPECT_TRUE(driver.tap("clearance_scrollpane_mobile_sp", 50, centre))
        << driver.error().toStdString();
    return product;
  }

  static void expect_letter_pdf(const QString &email) {
    const QStringList mail = service->mail_to(email);
    ASSERT_FALSE(mail.isEmpty());
    const QByteArray pdf = attachment_of(mail.last());
    ASSERT_TRUE(pdf.startsWith("%PDF-")) << "the letter is attached as a PDF";
    EXPECT_TRUE(pdf_text(pdf).contains(QStringLiteral("Request for medical information")))
        << pdf_text(pdf).toStdString();
  }
};

// A driver who is not a member buys a letter through the desktop store: the store signs the
// purchase, the app checks it with the service's public key, asks for the letter, and the
// letter is in the outbox as a PDF attachment.
TEST_F(ClearanceLettersTest, ALetterBoughtFromTheStoreArrivesAsAPdf) {
  auto driver = boot_with(DriverOptions::Billing::desktop);
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("buyer.e2e@example.com");
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Bea Buyer"), email));
  ASSERT_FALSE(tap_sold_letter(*driver).isEmpty()) << "the category lists a letter the store sells";
  ASSERT_TRUE(driver->wait_for_call("send_clearance_letter")) << driver->error().toStdString();
  EXPECT_EQ(driver->last_call("send_clearance_letter")->outcome, Outcome::Result);
  EXPECT_EQ(driver->text("alert_mobile_mc/alerttitle_txt"), "Your Clearance Letter");
  expect_letter_pdf(email);
}

TEST_F(ClearanceLettersTest, AMemberGetsTheLetterWithoutBuyingIt) {
  auto driver = boot_with(DriverOptions::Billing::working);
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("member.e2e@example.com");
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Mo Member"), email));
  make_member(email);
  ASSERT_TRUE(sign_in(*driver, email, kPassword)); // the record now says member
  ASSERT_FALSE(tap_sold_letter(*driver).isEmpty());
  ASSERT_TRUE(driver->wait_for_call("send_clearance_letter")) << driver->error().toStdString();
  EXPECT_EQ(driver->last_call("send_clearance_letter")->outcome, Outcome::Result);
  EXPECT_TRUE(driver->billing().purchases.empty()) << "a member buys nothing";
  expect_letter_pdf(email);
}

// The desktop store is not asked; the fake store reports the purchase signed with a key that
// is not the store's. The app sends nothing and says so; the service mails nothing.
TEST_F(ClearanceLettersTest, APurchaseTheStoresKeyDoesNotProveSendsNoLetter) {
  auto driver = boot_with(DriverOptions::Billing::working);
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("forger.e2e@example.com");
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Fay Forger"), email));
  const qsizetype mailed = service->mail_to(email).size(); // the verification code
  const QString product = tap_sold_letter(*driver);
  ASSERT_FALSE(product.isEmpty());
  ASSERT_EQ(driver->billing().purchases.size(), 1u);
  const QString record =
      QStringLiteral(R"({"order_id":"FORGED.1","user_id":1,"product_id":"%1"})").arg(product);
  const QString not_a_signature = QString::fromLatin1(QByteArray(256, 'x').toBase64());
  driver->billing().raise_purchases_updated(
      {{product, platform::TransactionState::Purchased, record, not_a_signature}});
  driver->settle();
  EXPECT_FALSE(driver->last_call("send_clearance_letter"));
  EXPECT_EQ(driver->text("alert_mobile_mc/alerttitle_txt"), "Error with Purchase");
  EXPECT_EQ(service->mail_to(email).size(), mailed);
}

// The call names only an address and a product: the service sends a letter only to the
// signed-in account's own address, and only one it may have.
TEST_F(ClearanceLettersTest, TheServiceRefusesALetterForAnotherAddressOrOneNotBought) {
  auto driver = boot_with(DriverOptions::Billing::working);
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("asker.e2e@example.com");
  const QString stranger = QStringLiteral("stranger.e2e@example.com");
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Al Asker"), email));
  const qsizetype mailed = service->mail_to(email).size(); // the verification code
  auto &gateway = driver->context().gateway();

  gateway.send_clearance_letter(email, net::RemoteId(QStringLiteral("sleepapnea2")));
  ASSERT_TRUE(driver->wait_for_call("send_clearance_letter")) << driver->error().toStdString();
  EXPECT_EQ(driver->last_call("send_clearance_letter")->outcome, Outcome::Fault)
      << "not bought, not a member";

  make_member(email);
  gateway.send_clearance_letter(stranger, net::RemoteId(QStringLiteral("sleepapnea2")));
  ASSERT_TRUE(driver->wait_for_call("send_clearance_letter")) << driver->error().toStdString();
  EXPECT_EQ(driver->last_call("send_clearance_letter")->outcome, Outcome::Fault)
      << "another account's address";
  EXPECT_TRUE(service->mail_to(stranger).isEmpty());
  EXPECT_EQ(service->mail_to(email).size(), mailed);
}

} // namespace
} // namespace cvn::testing
