// The signature, the form photos and the image scripts against the real service, for a
// driver whose password holds "+", a space and "é": a signature drawn in landscape comes
// back turned back after a logout and a new login; five pages photographed go up and come
// back as thumbnails; and stores the service must refuse (a wrong hash, another user's id,
// a body past the limit, a PNG bomb) fail in the app and keep nothing.
#include "account/cvn_authentication.h"
#include "exam/cvn_signature.h"
#include "exam/signature_image.h"
#include "net/client/image_request.h"
#include "net/client/image_transfers.h"
#include "platform/fake/fixture_photos.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/picture_item.h"
#include "shell/screen_context.h"
#include "tests/e2e/service_fixture.h"
#include "tests/service/png_samples.h"

#include <QQuickItem>
#include <QQuickView>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

using Outcome = RecordedCall::Outcome;

// Every character the image query encodes in its own way: a plus, a space, a Latin-1 letter.
const QString kOddPassword = QStringLiteral("Haul+road 7é!x");
const QString kSurface = QStringLiteral("signature_mc/signature_area_mc");
// A deadline, not a timing: every image request costs the service a password hash, slow
// under the sanitizers on a loaded machine.
constexpr int kTransferWaitMs = 180000;

class ImagesTest : public ServiceTest {
protected:
  static void SetUpTestSuite() { start_service(true); }

  std::unique_ptr<TestDriver> boot_landscape() {
    DriverOptions options = service_options();
    options.surface = QSize(915, 412);
    return boot_past_agreement(options);
  }

  // Signs in through the landscape login view, as typed.
  static void sign_in_landscape(TestDriver &driver, const QString &email, const QString &password) {
    driver.context().screens().show_login();
    driver.settle();
    for (const char *field : {"login_mc/username_txt", "login_mc/password_txt"})
      driver.control(QString::fromLatin1(field)).set_text({});
    ASSERT_TRUE(driver.type("login_mc/username_txt", email)) << driver.error().toStdString();
    ASSERT_TRUE(driver.type("login_mc/password_txt", password)) << driver.error().toStdString();
    ASSERT_EQ(driver.text("login_mc/password_txt"), password);
    ASSERT_TRUE(driver.tap("login_mc/signin_button_mc")) << driver.error().toStdString();
    ASSERT_TRUE(driver.wait_for_call("login")) << driver.error().toStdString();
    ASSERT_EQ(driver.last_call("login")->outcome, Outcome::Result);
    // A new account is asked for its security questions; that road has tests of its own.
    driver.context().screens().hide_popups();
    driver.context().screens().show_dashboard();
    driver.settle();
  }

  static service::UserId account_id(const QString &email) {
    service::UserId id = 0;
    service->open_data()->transaction([&](service::UnitOfWork &uow) {
      const auto account = uow.accounts().find_by_email(email.toStdString());
      if (account) id = account->id;
    });
    return id;
  }
  static bool stored(service::UserId user, const std::string &name) {
    bool found = false;
    service->open_data()->transaction(
        [&](service::UnitOfWork &uow) { found = uow.images().stored_at(user, name).has_value(); });
    return found;
  }

  // Stores `png` at `address` through the app's own transfers; true when it counted.
  static std::optional<bool> store(TestDriver &driver, const QUrl &address, QByteArray png) {
    std::optional<bool> outcome;
    driver.context().images().store(address, std::move(png),
                                    {.completed = [&] { outcome = true; },
                                     .failed = [&](const QString &) { outcome = false; }});
    driver.wait_until([&] { return outcome.has_value(); }, kTransferWaitMs);
    return outcome;
  }
};

QByteArray bytes_of(const service::png_samples::Bytes &b) {
  return QByteArray(reinterpret_cast<const char *>(b.data()), static_cast<qsizetype>(b.size()));
}

TEST_F(ImagesTest, ASignatureDrawnInLandscapeComesBackTurnedBackAfterANewLogin) {
  auto driver = boot_landscape();
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("signer.e2e@example.com");
  driver->context().gateway().register_(QStringLiteral("Sam Signer"), email, kOddPassword);
  ASSERT_TRUE(driver->wait_for_call("register")) << driver->error().toStdString();
  ASSERT_EQ(driver->last_call("register")->outcome, Outcome::Result);
  driver->context().screens().hide_popups();
  const service::UserId user = account_id(email);
  sign_in_landscape(*driver, email, kOddPassword);

  ASSERT_TRUE(driver->tap("dashboard_mc/todo_button5_mc")) << driver->error().toStdString();
  ASSERT_EQ(driver->context().screens().currentView, "signature");
  // A stroke across the left end of the surface only: turned back, it must show there.
  ASSERT_TRUE(driver->stroke(kSurface, {{40, 60}, {120, 160}, {200, 60}}))
      << driver->error().toStdString();
  ASSERT_TRUE(driver->tap("signature_mc/done_mc")) << driver->error().toStdString();
  ASSERT_TRUE(
      driver->wait_until([&] { return !driver->context().screens().is_loading; }, kTransferWaitMs));
  EXPECT_EQ(driver->context().screens().currentView, "exam-form") << "the store counted";
  ASSERT_TRUE(stored(user, service::kSignatureImageName));

  driver->controller<cvn_authentication>()->logout();
  ASSERT_TRUE(driver->wait_for_call("logout")) << driver->error().toStdString();
  EXPECT_TRUE(driver->controller<cvn_signature>()->strokes().empty()) << "logout clears it";
  sign_in_landscape(*driver, email, kOddPassword);

  auto *signature = driver->controller<cvn_signature>();
  signature->show(); // as the exam menu opens it: the dashboard's task is done
  ASSERT_TRUE(
      driver->wait_until([&] { return !signature->shown_signature().isNull(); }, kTransferWaitMs))
      << "the stored signature is fetched with the same odd password";
  const QImage shown = signature->shown_signature();
  EXPECT_LT(shown.width(), shown.height()) << "kept turned a quarter, portrait-shaped";
  EXPECT_TRUE(driver->visible("signature_mc/clear_mc"));
  // On screen, turned back: the writing is at the left end of the container, none at the
  // right end.
  driver->settle();
  const QImage frame = driver->view().grabWindow();
  QQuickItem *box = driver->control("signature_mc/signature_container_mc").item();
  auto dark_in = [&](qreal x0, qreal x1) {
    for (qreal x = x0; x < x1; x += 2)
      for (qreal y = 0; y < box->height(); y += 2) {
        const QColor c = frame.pixelColor(box->mapToScene(QPointF(x, y)).toPoint());
        if (c.red() < 0x60 && c.green() < 0x60 && c.blue() < 0x60) return true;
      }
    return false;
  };
  EXPECT_TRUE(dark_in(40, 200));
  EXPECT_FALSE(dark_in(box->width() - 200, box->width() - 10));
}

TEST_F(ImagesTest, FivePagesPhotographedGoUpAndComeBackAsThumbnailsAfterANewLogin) {
  auto driver = boot_landscape();
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("photos.e2e@example.com");
  driver->context().gateway().register_(QStringLiteral("Pat Photos"), email, kOddPassword);
  ASSERT_TRUE(driver->wait_for_call("register")) << driver->error().toStdString();
  driver->context().screens().hide_popups();
  const service::UserId user = account_id(email);
  sign_in_landscape(*driver, email, kOddPassword);
  cvn_android_screen_manager &screens = driver->context().screens();
  const QString tiles = QStringLiteral("capture_form_mc/form_page%1_mc");
  auto thumbnail = [&](int page) {
    const Control p = driver->control(tiles.arg(page) + "/container_mc/" + PictureItem::kName);
    return p.exists() ? p.item()->property("imageSize").toSize() : QSize();
  };

  screens.show_capture_form();
  driver->settle();
  // A page at a time, as a driver takes them, each reported before the next. Page 2 is a
  // photo taken with the phone upright: stored sideways, with its EXIF tag.
  const QString alert_title = QStringLiteral("alert_mc/alerttitle_txt");
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE(page);
    driver->camera().photo = page == 2 ? platform::fixtures::portrait_photo_tagged()
                                       : platform::fixtures::page_jpeg({1600, 1200});
    ASSERT_TRUE(driver->tap(tiles.arg(page))) << driver->error().toStdString();
    ASSERT_TRUE(
        driver->wait_until([&] { return screens.currentPopup == "alert"; }, kTransferWaitMs));
    EXPECT_EQ(driver->text(alert_title), "Form Photos Uploaded");
    EXPECT_TRUE(stored(user, "page-" + std::to_string(page)));
    screens.hide_alert();
    driver->settle();
  }

  driver->controller<cvn_authentication>()->logout();
  ASSERT_TRUE(driver->wait_for_call("logout")) << driver->error().toStdString();
  sign_in_landscape(*driver, email, kOddPassword);
  for (int page = 1; page <= 5; ++page)
    EXPECT_TRUE(thumbnail(page).isEmpty()) << "logout took page " << page << " away";
  screens.show_capture_form();
  driver->settle();
  ASSERT_TRUE(driver->wait_until(
      [&] {
        for (int page = 1; page <= 5; ++page)
          if (!driver->visible(tiles.arg(page) + "/icon_edit_mc")) return false;
        return true;
      },
      kTransferWaitMs))
      << "the five stored pages come back";
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE(page);
    EXPECT_FALSE(driver->visible(tiles.arg(page) + "/loader_mc")) << "the progress bar is done";
    EXPECT_FALSE(driver->visible(tiles.arg(page) + "/icon_empty_mc"));
    EXPECT_EQ(thumbnail(page).width(), 304);
  }
  EXPECT_EQ(thumbnail(1).height(), 227) << "1150 x 862 at 304 wide";
  EXPECT_GT(thumbnail(2).height(), 304) << "the upright photo stays upright";
}

TEST_F(ImagesTest, StoresTheServiceMustRefuseFailInTheAppAndKeepNothing) {
  auto driver = boot_landscape();
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("refused.e2e@example.com");
  const QString other = QStringLiteral("other.e2e@example.com");
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Ray Refused"), other));
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Ray Refused"), email));
  const service::UserId user = account_id(email), other_user = account_id(other);
  sign_in_landscape(*driver, email, kPassword);
  ScreenContext &context = driver->context();

  QImage page(1150, 862, QImage::Format_RGB32);
  page.fill(Qt::white);
  const QByteArray good = png_bytes(page);
  const QUrl right = context.image_address(net::ImageEndpoint::StoreFormPage, 2);

  const QString text = right.toString(QUrl::FullyEncoded);
  const QString hash = QUrlQuery(right).queryItemValue(QStringLiteral("hash"));
  QString wrong_hash = text;
  wrong_hash.replace(QStringLiteral("hash=") + hash, QStringLiteral("hash=") + QString(64, '0'));
  net::ImageIdentity theirs = context.image_identity();
  theirs.user_id = QString::number(other_user); // signed correctly, but not this login's id
  const QUrl their_id = net::image_request_address(context.settings().website_host,
                                                   context.settings().signing_constant,
                                                   net::ImageEndpoint::StoreFormPage, theirs, 2);
  namespace png = service::png_samples;
  const QByteArray declared_huge = bytes_of(png::file_of(
      {{"IHDR", png::header(100000, 100000, 8, 2)}, {"IDAT", png::deflate({0})}, {"IEND", {}}}));
  const QByteArray inflates_to_a_gibibyte =
      bytes_of(png::file_of({{"IHDR", png::header(64, 64, 8, 2)},
                             {"IDAT", png::deflated_zeros(std::size_t{1} << 30)},
                             {"IEND", {}}}));
  const QByteArray too_large = QByteArray(11 * 1024 * 1024, 'x').prepend(good.left(8));

  const struct {
    const char *what;
    QUrl address;
    QByteArray body;
    service::UserId owner;
  } refused[] = {
      {"a wrong hash", QUrl(wrong_hash, QUrl::StrictMode), good, user},
      {"another user's id", their_id, good, other_user},
      {"a PNG declaring 100000 x 100000", right, declared_huge, user},
      {"a PNG inflating to 1 GiB", right, inflates_to_a_gibibyte, user},
      {"a body past the limit", right, too_large, user},
  };
  for (const auto &r : refused) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(r.address.isValid());
    EXPECT_EQ(store(*driver, r.address, r.body), false);
    EXPECT_FALSE(stored(r.owner, "page-2"));
  }
  EXPECT_EQ(store(*driver, right, good), true) << "the right request still counts";
  EXPECT_TRUE(stored(user, "page-2"));
}

} // namespace
} // namespace cvn::testing
