// The dashboard banner under the test driver: one request at start-up, answered by the
// driver's network with a canned reply; an image of a sane size shows in both layouts, and
// anything else leaves both places empty.
#include "app/driver/recording_network.h"
#include "exam/cvn_ads.h"
#include "shell/picture_item.h"
#include "signed_in_fixture.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

QByteArray encoded(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QByteArray banner_jpeg() {
  QImage image(728, 90, QImage::Format_RGB32);
  image.fill(QColor("#0B4F8A"));
  return encoded(image, "JPG");
}

const QString kContainers[] = {QStringLiteral("dashboard_mc/ad_container_mc"),
                               QStringLiteral("dashboard_mobile_mc/ad_container_mc")};

class BannerScreenTest : public ::testing::Test {
protected:
  // Boots with the banner's path answered by `answer`, and lets the answer arrive.
  void boot(WebAnswer answer) {
    driver.reset(); // one driver at a time
    DriverOptions options;
    options.settings = offline_settings();
    options.fake_gateway = true;
    options.web_answers = {{QString::fromLatin1(cvn_ads::kBannerPath), std::move(answer)}};
    QString error;
    driver = TestDriver::boot(options, &error);
    ASSERT_TRUE(driver) << error.toStdString();
    ASSERT_TRUE(driver->wait_until([this] { return driver->network().canned_finished() == 1; }));
    driver->settle();
  }
  // The size of the picture in the container, or an empty size when it has none.
  QSize picture_size(const QString &container) const {
    const Control picture = driver->control(container + "/" + PictureItem::kName);
    return picture.exists() ? picture.item()->property("imageSize").toSize() : QSize();
  }
  std::size_t banner_requests() const {
    std::size_t n = 0;
    for (const QUrl &url : driver->network().requested())
      if (url.path() == QLatin1String(cvn_ads::kBannerPath)) ++n;
    return n;
  }

  std::unique_ptr<TestDriver> driver;
};

TEST_F(BannerScreenTest, AnImageShowsInBothLayoutsFromOneLoad) {
  boot({200, banner_jpeg()});
  for (const QString &container : kContainers)
    EXPECT_EQ(picture_size(container), QSize(728, 90)) << container.toStdString();
  ASSERT_EQ(banner_requests(), 1u);
  EXPECT_EQ(driver->network().requested().front().toString(),
            driver->context().settings().website_host + cvn_ads::kBannerPath);
  ASSERT_TRUE(driver->resize(915, 412)) << driver->error().toStdString();
  driver->context().screens().show_dashboard();
  driver->settle();
  EXPECT_EQ(banner_requests(), 1u) << "loaded once per run";
  EXPECT_TRUE(driver->visible(kContainers[0] + "/" + PictureItem::kName));
}

TEST_F(BannerScreenTest, AnythingButASaneImageLeavesBothPlacesEmpty) {
  QByteArray trailing = banner_jpeg();
  trailing.append(QByteArray(cvn_ads::kMaxBytes, '\0')); // decodable, but too many bytes
  const struct {
    const char *what;
    WebAnswer answer;
  } cases[] = {
      {"not found", {404, QByteArrayLiteral("<html>Not Found</html>")}},
      {"a server error with an image", {500, banner_jpeg()}},
      {"garbage", {200, QByteArrayLiteral("\xff\xd8\xff\xe0 this is not a picture")}},
      {"nothing", {200, {}}},
      {"too wide", {200, encoded(QImage(cvn_ads::kMaxSide + 1, 4, QImage::Format_RGB32), "PNG")}},
      {"too many bytes", {200, trailing}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    boot(c.answer);
    for (const QString &container : kContainers)
      EXPECT_FALSE(driver->exists(container + "/" + PictureItem::kName)) << container.toStdString();
    EXPECT_EQ(banner_requests(), 1u) << "no retry";
    EXPECT_FALSE(driver->context().screens().currentPopup == "alert") << "nothing is said";
  }
}

} // namespace
} // namespace cvn::testing
