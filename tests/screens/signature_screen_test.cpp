// The signature screen under the test driver, against the fake image transfers: strokes
// drawn with real pointer events, the stored PNG turned a quarter clockwise, what a store's
// answer leads to, the stored signature loaded on opening only, portrait's Cancel, and
// logout taking everything away.
#include "exam/cvn_dashboard.h"
#include "exam/cvn_signature.h"
#include "exam/signature_items.h"
#include "shell/cvn_notice.h"
#include "signed_in_fixture.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

using Kind = net::FakeImageTransfers::Request::Kind;

const QString kSurface = QStringLiteral("signature_mc/signature_area_mc");
const QString kGetSignature = QStringLiteral("/scripts/get-signature.php");
const QString kStoreSignature = QStringLiteral("/scripts/store-signature.php");

amf::Object signed_before() {
  amf::Object o = verified_record();
  o.set("signature_exists", amf::Value(true));
  return o;
}

bool dark(QColor c) {
  return c.red() < 0x60 && c.green() < 0x60 && c.blue() < 0x60;
}

class SignatureScreenTest : public SignedInFixture {
protected:
  void SetUp() override { boot(QSize(915, 412)); }

  cvn_signature &signature() { return *driver->controller<cvn_signature>(); }
  // From the dashboard's signature task, as the driver opens it.
  void open() {
    if (screens().currentView != "dashboard") screens().show_dashboard();
    driver->settle();
    ASSERT_TRUE(driver->tap(portrait() ? "dashboard_mobile_mc/todo_button5_mc"
                                       : "dashboard_mc/todo_button5_mc"))
        << error();
    ASSERT_EQ(screens().currentView, "signature");
  }
  // Saves and waits for the drawing to be rendered and sent; the store's index.
  std::size_t save() {
    const std::size_t before = images->count(Kind::Store);
    EXPECT_TRUE(driver->tap("signature_mc/done_mc")) << error();
    EXPECT_TRUE(screens().is_loading);
    EXPECT_TRUE(driver->wait_until([&] { return images->count(Kind::Store) > before; }));
    return images->last(Kind::Store, kStoreSignature).value_or(0);
  }
  bool exam_menu_shown() const {
    return portrait() ? visible("dot_form_mc") : visible("dashboard_mc/exam_menu_mc");
  }
  bool notice_says(const QString &text) const {
    return visible("notice_mc") && driver->text("notice_mc/notice_txt") == text;
  }
};

TEST_F(SignatureScreenTest, StrokesFollowTheFingerAndOneLeavingTheSurfaceCarriesOn) {
  sign_in();
  open();
  ASSERT_TRUE(driver->stroke(kSurface, {{100, 50}, {180, 70}, {260, 60}})) << error();
  // Out over the top edge and back in further on: a straight segment from the last point
  // drawn to the point of return, nothing out there.
  ASSERT_TRUE(driver->stroke(kSurface, {{400, 100}, {450, -40}, {520, -60}, {600, 120}}))
      << error();
  ASSERT_TRUE(driver->tap(kSurface, 50, QPointF(800, 200))) << error(); // a dot: a new stroke
  const std::vector<QPolygonF> strokes = signature().strokes();
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0], QPolygonF({{100, 50}, {180, 70}, {260, 60}}));
  EXPECT_EQ(strokes[1], QPolygonF({{400, 100}, {600, 120}}));
  EXPECT_EQ(strokes[2], QPolygonF({{800, 200}}));
  // One shape per stroke over the layout's drawing field.
  EXPECT_EQ(driver->control(kSurface).item()->childItems().size(), 1 + 3);
}

TEST_F(SignatureScreenTest, SavingStoresTheDrawingTurnedClockwiseThenTheTaskIsDone) {
  sign_in();
  open();
  // A line across the top left of the surface: 1040 x 232 units.
  ASSERT_TRUE(driver->stroke(kSurface, {{40, 30}, {300, 30}})) << error();
  const std::size_t index = save();
  const net::FakeImageTransfers::Request &sent = images->requests().at(index);
  const QUrlQuery query(sent.address);
  auto value = [&query](const char *key) {
    return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
  };
  EXPECT_EQ(value("filename"), "signature-812");
  EXPECT_EQ(value("username"), "driver@example.com");
  EXPECT_EQ(value("password"), "Haul-road7!");
  EXPECT_EQ(value("app_type"), "cvn-android");
  EXPECT_EQ(value("device_id"), driver->context().device_id());

  const QImage png = QImage::fromData(sent.body, "PNG");
  ASSERT_FALSE(png.isNull());
  ASSERT_EQ(png.size(), QSize(232, 1040)); // the surface's height wide, its width high
  // Turned clockwise, the drawing's top edge is the image's right edge: (x, y) -> (232 - y, x).
  EXPECT_TRUE(dark(png.pixelColor(232 - 30, 170)));
  EXPECT_FALSE(dark(png.pixelColor(30, 1040 - 170))); // where a counter-clockwise turn puts it
  EXPECT_FALSE(dark(png.pixelColor(232 - 30, 600)));  // past the end of the line
  EXPECT_EQ(png.pixelColor(5, 5), QColor(Qt::white));

  EXPECT_EQ(driver->look("dashboard_mc/todo_check5_mc"), cvn_dashboard::kToDoLook);
  images->complete(index);
  driver->settle();
  EXPECT_FALSE(screens().is_loading);
  EXPECT_EQ(screens().currentView, "exam-form");
  EXPECT_TRUE(exam_menu_shown());
  EXPECT_EQ(driver->look("dashboard_mc/todo_check5_mc"), cvn_dashboard::kDoneLook);
  EXPECT_EQ(signature().strokes().size(), 1u); // left on the surface
}

TEST_F(SignatureScreenTest, AStoreTheServiceDidNotKeepIsToldAndLeavesTheTaskOpen) {
  sign_in();
  open();
  ASSERT_TRUE(driver->stroke(kSurface, {{40, 30}, {300, 30}})) << error();
  // An error status, or no answer at all: never a silent success.
  for (bool no_answer : {false, true}) {
    SCOPED_TRACE(no_answer ? "no answer" : "HTTP 500");
    const std::size_t index = save();
    no_answer ? images->fail(index) : images->answer_status(index, 500, "error");
    driver->settle();
    EXPECT_FALSE(screens().is_loading);
    EXPECT_TRUE(exam_menu_shown());
    EXPECT_TRUE(notice_says(cvn_signature::kNotSaved));
    EXPECT_EQ(driver->look("dashboard_mc/todo_check5_mc"), cvn_dashboard::kToDoLook);
    open(); // the drawing is still there to save again
    EXPECT_EQ(signature().strokes().size(), 1u);
  }
}

TEST_F(SignatureScreenTest, SavingABareSurfaceStoresTheFieldAlone) {
  sign_in();
  open();
  const QImage png = QImage::fromData(images->requests().at(save()).body, "PNG");
  ASSERT_EQ(png.size(), QSize(232, 1040));
  for (int y = 0; y < png.height(); y += 8)
    for (int x = 0; x < png.width(); x += 8)
      ASSERT_FALSE(dark(png.pixelColor(x, y))) << x << "," << y;
}

TEST_F(SignatureScreenTest, NoStoredSignatureMeansNoRequestAndNoBusyIndicator) {
  amf::Object record = verified_record();
  record.set("signature_exists", amf::Value(""));
  sign_in(record);
  open();
  EXPECT_TRUE(images->requests().empty());
  EXPECT_FALSE(screens().is_loading);
  EXPECT_FALSE(visible("signature_mc/clear_mc"));
}

TEST_F(SignatureScreenTest, TheStoredSignatureIsFetchedOnOpeningOnlyAndShownTurnedBack) {
  sign_in(signed_before());
  open();
  ASSERT_EQ(images->count(Kind::Fetch), 1u);
  const std::size_t index = *images->last(Kind::Fetch, kGetSignature);
  EXPECT_EQ(QUrlQuery(images->requests()[index].address).queryItemValue("filename"),
            "signature-812");
  EXPECT_TRUE(screens().is_loading);
  rotate();
  rotate();
  EXPECT_EQ(images->count(Kind::Fetch), 1u); // a turn of the phone is no new opening

  // A stored image as saved: 232 wide, 1040 high, a mark near its top right corner.
  QImage stored(232, 1040, QImage::Format_RGB32);
  stored.fill(Qt::white);
  for (int y = 10; y < 60; ++y)
    for (int x = 180; x < 222; ++x)
      stored.setPixelColor(x, y, Qt::black);
  images->progress(index, 10, 100);
  images->complete(index, stored);
  driver->settle();
  EXPECT_FALSE(screens().is_loading);
  EXPECT_TRUE(visible("signature_mc/clear_mc"));
  EXPECT_EQ(signature().shown_signature().size(), stored.size());
  Control container = driver->control("signature_mc/signature_container_mc");
  EXPECT_EQ(QSizeF(container.design_width(), container.design_height()), QSizeF(1040, 232));
  // Turned back, the image's top right corner is the drawing's top left: the mark shows
  // there on screen.
  const QImage frame = driver->view().grabWindow();
  QQuickItem *box = container.item();
  const QPointF mark = box->mapToScene(QPointF(35, 20));
  const QPointF far = box->mapToScene(QPointF(1040 - 35, 232 - 20));
  EXPECT_TRUE(dark(frame.pixelColor(mark.toPoint())));
  EXPECT_FALSE(dark(frame.pixelColor(far.toPoint())));

  // Opened again, it is fetched again; a failed fetch leaves what shows.
  ASSERT_TRUE(driver->tap("signature_mc/cancel_mc")) << error();
  open();
  ASSERT_EQ(images->count(Kind::Fetch), 2u);
  images->answer_status(*images->last(Kind::Fetch), 200, "<html>not found</html>");
  driver->settle();
  EXPECT_FALSE(screens().is_loading);
  EXPECT_TRUE(signature().shown_signature().isNull()); // Cancel had cleared it
}

TEST_F(SignatureScreenTest, AStoredImageLargerThanTheSurfaceIsShownWithinIt) {
  // Shown at its own size it would spread over Cancel and Save, which then took no taps.
  sign_in(signed_before());
  open();
  QImage large(464, 2080, QImage::Format_RGB32);
  large.fill(Qt::gray);
  images->complete(*images->last(Kind::Fetch), large);
  driver->settle();
  Control container = driver->control("signature_mc/signature_container_mc");
  EXPECT_EQ(QSizeF(container.design_width(), container.design_height()), QSizeF(1040, 232));
  ASSERT_TRUE(driver->tap("signature_mc/cancel_mc")) << error();
  EXPECT_EQ(screens().currentView, "exam-form");
}

TEST_F(SignatureScreenTest, ATapOnTheStoredSignatureClearsItAndTheDrawing) {
  sign_in(signed_before());
  open();
  ASSERT_TRUE(driver->stroke(kSurface, {{40, 30}, {300, 30}})) << error();
  QImage stored(232, 1040, QImage::Format_RGB32);
  stored.fill(Qt::gray);
  images->complete(*images->last(Kind::Fetch), stored);
  driver->settle();
  ASSERT_FALSE(signature().shown_signature().isNull());
  ASSERT_TRUE(driver->tap("signature_mc/signature_container_mc")) << error();
  EXPECT_TRUE(signature().shown_signature().isNull());
  EXPECT_TRUE(signature().strokes().empty());
  EXPECT_EQ(screens().currentView, "signature");
  // The clear button does the same.
  ASSERT_TRUE(driver->stroke(kSurface, {{40, 30}, {300, 30}})) << error();
  ASSERT_TRUE(driver->tap("signature_mc/clear_mc")) << error();
  EXPECT_TRUE(signature().strokes().empty());
}

TEST_F(SignatureScreenTest, PortraitOffersCancelAloneAndSaysToTurnThePhone) {
  sign_in(signed_before());
  open();
  images->complete(*images->last(Kind::Fetch), QImage(232, 1040, QImage::Format_RGB32));
  driver->settle();
  rotate();
  ASSERT_TRUE(portrait());
  EXPECT_TRUE(visible("signature_mobile_mc"));
  for (const char *name : {"signature_area_mc", "signature_container_mc", "done_mc", "clear_mc"})
    EXPECT_FALSE(visible(QStringLiteral("signature_mobile_mc/") + name)) << name;
  EXPECT_FALSE(driver->tap("signature_mobile_mc/done_mc"));
  ASSERT_TRUE(driver->tap("signature_mobile_mc/cancel_mc")) << error();
  EXPECT_EQ(screens().currentView, "exam-form");
  EXPECT_TRUE(visible("dot_form_mc"));
  EXPECT_TRUE(signature().shown_signature().isNull());
}

TEST_F(SignatureScreenTest, LogoutClearsTheScreenAndALateFetchShowsNothing) {
  sign_in(signed_before());
  open();
  const std::size_t pending = *images->last(Kind::Fetch);
  ASSERT_TRUE(driver->stroke(kSurface, {{40, 30}, {300, 30}})) << error();
  ASSERT_TRUE(driver->tap("floating_links_mc/signout_mc")) << error();
  EXPECT_EQ(screens().currentView, "login");
  EXPECT_TRUE(signature().strokes().empty());
  images->complete(pending, QImage(232, 1040, QImage::Format_RGB32));
  driver->settle();
  EXPECT_TRUE(signature().shown_signature().isNull());
  EXPECT_FALSE(screens().is_loading);
  EXPECT_FALSE(visible("signature_mc/clear_mc"));
}

// The app as assembled, with the HTTPS transfers on its own network: the website host's
// script answers (canned by the driver, so nothing leaves the machine) decide the outcome.
TEST_F(SignatureScreenTest, TheAssembledAppStoresAtTheWebsiteHostAndJudgesTheAnswer) {
  for (int status : {200, 500}) {
    SCOPED_TRACE(status);
    DriverOptions options = fixture_options(QSize(915, 412));
    options.fake_images = false;
    options.web_answers = {{kStoreSignature, WebAnswer{status, "ok"}}};
    boot(options);
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->fake_images(), nullptr);
    sign_in();
    open();
    ASSERT_TRUE(driver->stroke(kSurface, {{40, 30}, {300, 30}})) << error();
    ASSERT_TRUE(driver->tap("signature_mc/done_mc")) << error();
    ASSERT_TRUE(driver->wait_until([&] { return !screens().is_loading; })) << "never ended";
    const QUrl sent = driver->network().requested().back();
    EXPECT_EQ(sent.toString(QUrl::RemoveQuery), offline_settings().website_host + kStoreSignature);
    EXPECT_EQ(screens().currentView, "exam-form");
    EXPECT_EQ(driver->look("dashboard_mc/todo_check5_mc"),
              status == 200 ? cvn_dashboard::kDoneLook : cvn_dashboard::kToDoLook);
    EXPECT_EQ(notice_says(cvn_signature::kNotSaved), status != 200);
  }
}
} // namespace
} // namespace cvn::testing
