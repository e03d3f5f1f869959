// The form photo screen under the test driver, with the fake camera and the fake image
// transfers: the stored pages fetched at the first opening of a session only, their
// progress and sizes, the camera's outcomes, uploads at 1150 wide and their report.
#include "account/cvn_authentication.h"
#include "exam/cvn_capture_form.h"
#include "exam/form_photo_pipeline.h"
#include "platform/desktop/desktop_photo_picker.h"
#include "platform/fake/fixture_photos.h"
#include "shell/picture_item.h"
#include "signed_in_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

using Kind = net::FakeImageTransfers::Request::Kind;

QImage filled(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(200, 190, 170));
  return image;
}

QSize png_size(const QByteArray &png) {
  QBuffer buffer;
  buffer.setData(png);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer, "png").size();
}

class CaptureFormTest : public SignedInFixture {
protected:
  void SetUp() override {
    SignedInFixture::SetUp();
    sign_in();
  }
  void open() {
    screens().show_capture_form(); // as the exam menu does
    driver->settle();
  }
  QString layout() const {
    return portrait() ? QStringLiteral("capture_form_mobile_mc")
                      : QStringLiteral("capture_form_mc");
  }
  QString tile(int page) const { return layout() + QStringLiteral("/form_page%1_mc").arg(page); }
  bool mark(int page, const char *name) const {
    return driver->visible(tile(page) + "/" + QString::fromLatin1(name));
  }
  QSize picture(const QString &container) const {
    const Control p = driver->control(container + "/" + PictureItem::kName);
    // A picture taken away is one with an empty image.
    const QSize size = p.exists() ? p.item()->property("imageSize").toSize() : QSize();
    return size.isEmpty() ? QSize() : size;
  }
  QSize thumbnail(int page) const { return picture(tile(page) + "/container_mc"); }
  QSize full(int page) const {
    return picture(QStringLiteral("capture_form_mc/image%1_full_mc").arg(page));
  }
  qreal bar(int page) const { return driver->control(tile(page) + "/bar_mc").design_width(); }
  bool tap_tile(int page) {
    const bool ok = driver->tap(tile(page));
    driver->settle();
    return ok;
  }
  // The index of the fetch or store of `page`, the latest of that kind.
  std::size_t request(Kind kind, int page) const {
    const auto &all = images->requests();
    for (std::size_t i = all.size(); i-- > 0;)
      if (all[i].kind == kind &&
          QUrlQuery(all[i].address).queryItemValue("page_num") == QString::number(page))
        return i;
    ADD_FAILURE() << "no request for page " << page;
    return all.size();
  }
  QString alert_title() const {
    return screens().currentPopup == "alert"
               ? driver->text((portrait() ? "alert_mobile_mc" : "alert_mc") +
                              QStringLiteral("/alerttitle_txt"))
               : QString();
  }
  QString alert_message() const {
    return driver->text((portrait() ? "alert_mobile_mc" : "alert_mc") +
                        QStringLiteral("/alert_txt"));
  }
  void close_alert() {
    screens().hide_alert();
    driver->settle();
  }
};

TEST_F(CaptureFormTest, StoredPagesAreFetchedAtTheFirstOpeningOfEachSessionOnly) {
  open();
  ASSERT_EQ(images->count(Kind::Fetch), 5u);
  for (int page = 1; page <= 5; ++page) {
    const QUrl address = images->requests()[request(Kind::Fetch, page)].address;
    const QUrlQuery query(address);
    EXPECT_EQ(address.path(), "/scripts/get-form.php");
    EXPECT_EQ(query.queryItemValue("filename"), QStringLiteral("page-%1-812").arg(page));
    EXPECT_EQ(query.queryItemValue("app_type"), "cvn-iphone");
  }
  // Turning the phone shows the view again without opening it; so does leaving and coming
  // back within the session.
  rotate();
  screens().show_physical_menu();
  open();
  EXPECT_EQ(images->count(Kind::Fetch), 5u);
  driver->controller<cvn_authentication>()->logout();
  sign_in();
  EXPECT_EQ(images->count(Kind::Fetch), 5u); // not before the screen is opened
  open();
  EXPECT_EQ(images->count(Kind::Fetch), 10u);
}

TEST_F(CaptureFormTest, FetchedPagesShowTheirProgressAndAreHeldAtMost1150Wide) {
  open();
  images->progress(request(Kind::Fetch, 2), 50, 200);
  images->progress(request(Kind::Fetch, 3), 900, 300); // more than announced
  images->complete(request(Kind::Fetch, 4), filled({2000, 2600}));
  images->complete(request(Kind::Fetch, 5), filled({1000, 1300}));
  images->fail(request(Kind::Fetch, 1));
  driver->settle();
  // Both tiles of a page change together: the portrait one now, the landscape one after
  // the turn.
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(portrait() ? "portrait" : "landscape");
    EXPECT_DOUBLE_EQ(bar(2), 71);
    EXPECT_DOUBLE_EQ(bar(3), 284);
    EXPECT_TRUE(mark(2, "loader_mc"));
    for (int page : {4, 5}) {
      EXPECT_FALSE(mark(page, "loader_mc"));
      EXPECT_FALSE(mark(page, "icon_empty_mc"));
      EXPECT_TRUE(mark(page, "icon_edit_mc"));
      EXPECT_EQ(thumbnail(page), QSize(304, 395));
    }
    EXPECT_FALSE(mark(1, "loader_mc"));
    EXPECT_TRUE(mark(1, "icon_empty_mc"));
    EXPECT_FALSE(mark(1, "icon_edit_mc"));
    EXPECT_EQ(thumbnail(1), QSize());
    rotate();
  }
  EXPECT_EQ(full(4), QSize(1150, 1495));
  EXPECT_EQ(full(5), QSize(1000, 1300));
}

TEST_F(CaptureFormTest, APhotoGoesUp1150WideAsItsPageAndASecondOneReplacesIt) {
  open();
  ASSERT_TRUE(tap_tile(3)) << error();
  EXPECT_GE(camera->permission_requests, 2); // at start-up and at the tap
  ASSERT_EQ(images->count(Kind::Store), 1u);
  const auto &first = images->requests()[request(Kind::Store, 3)];
  EXPECT_EQ(first.address.path(), "/scripts/store-form.php");
  EXPECT_EQ(QUrlQuery(first.address).queryItemValue("filename"), "page-3-812");
  EXPECT_EQ(png_size(first.body), QSize(1150, 862)); // the 800x600 photo, enlarged
  EXPECT_EQ(thumbnail(3), QSize(304, 227));
  EXPECT_TRUE(mark(3, "icon_edit_mc"));
  EXPECT_FALSE(mark(3, "icon_empty_mc"));
  EXPECT_FALSE(mark(3, "loader_mc"));
  EXPECT_FALSE(mark(3, "uploading_mc"));

  camera->photo = platform::fixtures::portrait_photo_tagged();
  ASSERT_TRUE(tap_tile(3)) << error();
  ASSERT_EQ(images->count(Kind::Store), 2u);
  EXPECT_EQ(png_size(images->requests()[request(Kind::Store, 3)].body), QSize(1150, 1533));
  EXPECT_EQ(thumbnail(3), QSize(304, 405));
  EXPECT_EQ(full(3), QSize(1150, 1533));
  rotate();
  EXPECT_EQ(thumbnail(3), QSize(304, 405));
}

TEST_F(CaptureFormTest, APhotoWhoseBytesComeLaterGoesUpWhenTheyCome) {
  open();
  camera->answer = platform::FakeCamera::Answer::photo_later;
  ASSERT_TRUE(tap_tile(2)) << error();
  EXPECT_TRUE(mark(2, "uploading_mc"));
  EXPECT_EQ(images->count(Kind::Store), 0u);
  camera->pending->deliver(platform::fixtures::page_jpeg({4000, 3000}));
  driver->settle();
  ASSERT_EQ(images->count(Kind::Store), 1u);
  EXPECT_EQ(png_size(images->requests()[request(Kind::Store, 2)].body), QSize(1150, 862));
  EXPECT_FALSE(mark(2, "uploading_mc"));
}

TEST_F(CaptureFormTest, TheCamerasOutcomesOtherThanAPhoto) {
  open();
  // Cancelled: every page's camera mark goes.
  camera->answer = platform::FakeCamera::Answer::nothing;
  ASSERT_TRUE(tap_tile(1)) << error();
  EXPECT_TRUE(mark(1, "uploading_mc"));
  camera->raise_cancelled();
  for (int page = 1; page <= 5; ++page)
    EXPECT_FALSE(mark(page, "uploading_mc")) << page;

  // An error: its own text, and the camera no longer shown as open.
  camera->answer = platform::FakeCamera::Answer::error;
  camera->error_text = QStringLiteral("The camera is in use by another app.");
  ASSERT_TRUE(tap_tile(4)) << error();
  EXPECT_EQ(alert_title(), "Photo Library Error");
  EXPECT_EQ(alert_message(), camera->error_text);
  EXPECT_FALSE(mark(4, "uploading_mc"));
  close_alert();

  // Bytes that are no photo: said so, and the page stays as it was.
  camera->answer = platform::FakeCamera::Answer::photo;
  camera->photo = QByteArray("GIF89a, or so it says");
  ASSERT_TRUE(tap_tile(4)) << error();
  EXPECT_EQ(alert_title(), "Photo Library Error");
  EXPECT_EQ(alert_message(), photos::describe(photos::PhotoFault::NotAnImage));
  EXPECT_TRUE(mark(4, "loader_mc"));
  EXPECT_EQ(thumbnail(4), QSize());
  close_alert();

  // A photo library whose file cannot be had.
  camera->answer = platform::FakeCamera::Answer::photo_later;
  ASSERT_TRUE(tap_tile(5)) << error();
  camera->pending->fail(QStringLiteral("The photo is still downloading."));
  driver->settle();
  EXPECT_EQ(alert_message(), "The photo is still downloading.");
  EXPECT_FALSE(mark(5, "uploading_mc"));
  EXPECT_EQ(images->count(Kind::Store), 0u);
  close_alert();

  // No camera interface: every tap says so and nothing opens.
  camera->available_ = false;
  const int launches = camera->launches;
  for (int page : {1, 5}) {
    ASSERT_TRUE(tap_tile(page)) << error();
    EXPECT_EQ(alert_title(), "Camera Not Available");
    EXPECT_EQ(alert_message(), "Please ensure you have allowed the Corvane app access to your "
                               "camera to use this feature. This can be updated in the "
                               "Settings of your device.");
    EXPECT_FALSE(mark(page, "uploading_mc"));
    close_alert();
  }
  EXPECT_EQ(camera->launches, launches);
}

TEST_F(CaptureFormTest, UploadsAreReportedOnceTheBurstTheyBelongToHasEnded) {
  open();
  // Two photos while the first upload is still under way: one report, after both.
  ASSERT_TRUE(tap_tile(1)) << error();
  ASSERT_TRUE(tap_tile(2)) << error();
  images->answer_status(request(Kind::Store, 1), 500);
  driver->settle();
  EXPECT_EQ(alert_title(), "");
  images->complete(request(Kind::Store, 2));
  driver->settle();
  EXPECT_EQ(alert_title(), "Form Photos Failed");
  EXPECT_EQ(alert_message(), "There was a problem saving all of your form photos to the "
                             "server. Please try again.");
  close_alert();
  // The next photo on its own is a burst of its own; the stored pages' fetches count for
  // nothing.
  for (int page = 1; page <= 5; ++page)
    images->fail(request(Kind::Fetch, page));
  ASSERT_TRUE(tap_tile(1)) << error();
  images->complete(request(Kind::Store, 1));
  driver->settle();
  EXPECT_EQ(alert_title(), "Form Photos Uploaded");
  EXPECT_EQ(alert_message(), "Your latest completed form photos have been uploaded. You may "
                             "save them for later and give access to your employer anytime.");
  close_alert();

  // A burst that runs on across a new sign-in and a new fetch of the stored pages still
  // ends in its report, and the next photo is reported on its own again.
  ASSERT_TRUE(tap_tile(1)) << error();
  ASSERT_TRUE(tap_tile(2)) << error();
  images->complete(request(Kind::Store, 1));
  driver->controller<cvn_authentication>()->logout();
  sign_in();
  open();
  images->fail(request(Kind::Store, 2));
  driver->settle();
  EXPECT_EQ(alert_title(), "Form Photos Failed");
  close_alert();
  ASSERT_TRUE(tap_tile(3)) << error();
  images->complete(request(Kind::Store, 3));
  driver->settle();
  EXPECT_EQ(alert_title(), "Form Photos Uploaded");
}

TEST_F(CaptureFormTest, ATransferOverTakenByANewerStateNeverReachesTheTiles) {
  open();
  // A photo taken while the stored page is still coming: the older page does not come back.
  ASSERT_TRUE(tap_tile(2)) << error();
  images->complete(request(Kind::Fetch, 2), filled({1000, 1300}));
  driver->settle();
  EXPECT_EQ(thumbnail(2), QSize(304, 227));
  EXPECT_EQ(full(2), QSize(1150, 862));

  // Signed out with a fetch under way: every tile starts over, and that session's page
  // never shows, not even to the next driver.
  images->complete(request(Kind::Fetch, 3), filled({1000, 1300}));
  driver->settle();
  EXPECT_EQ(thumbnail(3), QSize(304, 395));
  driver->controller<cvn_authentication>()->logout();
  images->complete(request(Kind::Fetch, 4), filled({1000, 1300}));
  driver->settle();
  EXPECT_EQ(thumbnail(4), QSize());
  EXPECT_EQ(full(4), QSize());
  sign_in();
  screens().show_capture_form();
  driver->settle();
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(thumbnail(page), QSize());
    EXPECT_TRUE(mark(page, "icon_empty_mc"));
    EXPECT_FALSE(mark(page, "icon_edit_mc"));
    EXPECT_TRUE(mark(page, "loader_mc"));
    EXPECT_DOUBLE_EQ(bar(page), 0);
  }
}

TEST_F(CaptureFormTest, SendLeadsToTheMotorCarrierScreenAndCloseToTheExamMenu) {
  for (int turn = 0; turn < 2; ++turn) {
    open();
    ASSERT_TRUE(driver->tap(layout() + "/send_btn")) << error();
    EXPECT_EQ(screens().currentView, "send-to-mc");
    open();
    ASSERT_TRUE(driver->tap(layout() + "/close_mc")) << error();
    EXPECT_EQ(screens().currentView, "exam-form");
    rotate();
  }
}

// The desktop's stand-in: a photo picked through the file dialog goes the camera's way.
class DesktopPickerTest : public CaptureFormTest {
protected:
  void SetUp() override {
    DriverOptions options = fixture_options();
    options.camera = DriverOptions::Camera::desktop;
    boot(options);
    camera = nullptr; // the desktop's picker stands in for it
    sign_in();
  }
  QObject *dialog() { return driver->photo_picker()->dialog(); }
};

TEST_F(DesktopPickerTest, APickedFileGoesUpAndADismissedDialogIsACancel) {
#if defined(__SANITIZE_ADDRESS__)
  // Qt 6.4's own drawn file dialog keeps the textures of its icons past the window that
  // drew them (nothing of ours makes a texture), which LeakSanitizer reports at exit.
  GTEST_SKIP() << "Qt's drawn file dialog under LeakSanitizer";
#endif
  open();
  ASSERT_TRUE(driver->photo_picker()->available());
  QTemporaryDir dir;
  const QString file = dir.filePath("page.jpg");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(platform::fixtures::portrait_photo_tagged());
  }
  ASSERT_TRUE(tap_tile(1)) << error();
  ASSERT_TRUE(dialog());
  EXPECT_TRUE(mark(1, "uploading_mc"));
  // Picked as a user picks it: in the dialog Qt draws, which the desktop's own replaces
  // where there is one.
  QObject *drawn = nullptr;
  for (QObject *o : driver->view().findChildren<QObject *>())
    if (o->inherits("QQuickFileDialogImpl")) drawn = o;
  ASSERT_TRUE(drawn);
  drawn->setProperty("currentFolder", QUrl::fromLocalFile(dir.path()));
  drawn->setProperty("selectedFile", QUrl::fromLocalFile(file));
  QMetaObject::invokeMethod(drawn, "accept");
  // The dialog's closing transition runs on real time.
  driver->wait_until([&] { return images->count(Kind::Store) > 0; }, 3000);
  ASSERT_EQ(images->count(Kind::Store), 1u);
  EXPECT_EQ(png_size(images->requests()[request(Kind::Store, 1)].body), QSize(1150, 1533));
  EXPECT_FALSE(mark(1, "uploading_mc"));

  ASSERT_TRUE(tap_tile(2)) << error();
  QMetaObject::invokeMethod(dialog(), "reject");
  driver->settle();
  EXPECT_FALSE(mark(2, "uploading_mc"));
  EXPECT_EQ(images->count(Kind::Store), 1u);
}

TEST(DesktopPhotoFile, FilesThatCannotBeAPhotoAreRefusedBeforeTheyAreRead) {
  QTemporaryDir dir;
  const QString big = dir.filePath("big.jpg");
  {
    QFile out(big);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_TRUE(out.resize(platform::DesktopPhotoPicker::kMaxFileBytes + 1)); // sparse
  }
  for (const QString &path : {QString(), dir.filePath("missing.jpg"), dir.path(), big}) {
    const auto read = platform::DesktopPhotoPicker::read_photo_file(path);
    ASSERT_TRUE(std::holds_alternative<QString>(read)) << path.toStdString();
    EXPECT_FALSE(std::get<QString>(read).isEmpty());
  }
}

} // namespace
} // namespace cvn::testing
