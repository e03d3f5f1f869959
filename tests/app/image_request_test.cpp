// The signed image addresses: the encoding of their values, the parameters of each endpoint
// and the hash, computed here independently over the documented text.
#include "net/client/image_request.h"

#include <QCryptographicHash>
#include <QUrlQuery>
#include <gtest/gtest.h>

using cvn::net::ImageEndpoint;
using cvn::net::ImageIdentity;

namespace {

const QString kHost = QStringLiteral("https://127.0.0.1:8443");
const QString kConstant = QStringLiteral("test-constant");
const ImageIdentity kDriver{QStringLiteral("812"), QStringLiteral("pat.lee@example.com"),
                            QStringLiteral("Haul road+7!"),
                            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123")};

QString expected_hash(const ImageIdentity &id, const char *app_type) {
  const QString text = kConstant + "user_id:" + id.user_id + "username:" + id.username +
                       "password:" + id.password + "device_id:" + id.device_id +
                       "app_type:" + QString::fromLatin1(app_type) + kConstant;
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The query's parameters in order, the values as they stand on the wire (still encoded).
QList<std::pair<QString, QString>> parameters(const QString &address) {
  const QString query = address.mid(address.indexOf('?') + 1);
  QList<std::pair<QString, QString>> out;
  for (const QString &pair : query.split('&', Qt::SkipEmptyParts)) {
    const qsizetype eq = pair.indexOf('=');
    out.push_back({pair.left(eq), pair.mid(eq + 1)});
  }
  return out;
}

QString parameter(const QString &address, const QString &key) {
  for (const auto &[k, v] : parameters(address))
    if (k == key) return v;
  return QStringLiteral("(absent)");
}

} // namespace

TEST(ImageRequestTest, ValuesAreEncodedByTheImageScriptsRule) {
  const std::pair<QString, QString> cases[] = {
      {"Azaz09", "Azaz09"},
      {"@*_+-./", "@*_+-./"}, // the seven that stay, "+" among them
      {"a b", "a%20b"},
      {QString::fromUtf8("é"), "%E9"},
      {QString::fromUtf8("€"), "%u20AC"},
      {QString::fromUtf8("ÿĀ"), "%FF%u0100"}, // the last one-byte code and the first above it
      {"%&=?#", "%25%26%3D%3F%23"},
      {"~!'()", "%7E%21%27%28%29"},
      {QString(QChar(0x01)) + "\n", "%01%0A"},
      {QString::fromUtf8("😀"), "%uD83D%uDE00"}, // beyond the BMP: each UTF-16 unit
      {"", ""},
  };
  for (const auto &[value, encoded] : cases)
    EXPECT_EQ(cvn::net::encode_image_query_value(value), encoded) << value.toStdString();
}

TEST(ImageRequestTest, EachEndpointCarriesItsPathParametersAndAppType) {
  struct Row {
    ImageEndpoint endpoint;
    int page;
    const char *path, *filename, *page_num, *app_type;
  };
  const Row rows[] = {
      {ImageEndpoint::StoreSignature, 0, "/scripts/store-signature.php", "signature-812",
       "(absent)", "cvn-android"},
      {ImageEndpoint::GetSignature, 0, "/scripts/get-signature.php", "signature-812", "(absent)",
       "cvn-android"},
      {ImageEndpoint::StoreFormPage, 3, "/scripts/store-form.php", "page-3-812", "3", "cvn-iphone"},
      {ImageEndpoint::GetFormPage, 5, "/scripts/get-form.php", "page-5-812", "5", "cvn-iphone"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.path);
    const QString text =
        cvn::net::image_request_text(kHost, kConstant, row.endpoint, kDriver, row.page);
    EXPECT_TRUE(text.startsWith(kHost + row.path + "?")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("&"));
    EXPECT_FALSE(text.contains("&&"));
    EXPECT_EQ(parameter(text, "format"), "png");
    EXPECT_EQ(parameter(text, "filename"), row.filename);
    EXPECT_EQ(parameter(text, "page_num"), row.page_num);
    EXPECT_EQ(parameter(text, "user_id"), "812");
    EXPECT_EQ(parameter(text, "username"), "pat.lee@example.com"); // "@" and "." unencoded
    EXPECT_EQ(parameter(text, "password"), "Haul%20road+7%21");
    EXPECT_EQ(parameter(text, "device_id"), kDriver.device_id);
    EXPECT_EQ(parameter(text, "app_type"), row.app_type);
    EXPECT_EQ(parameter(text, "hash"), expected_hash(kDriver, row.app_type));
    QStringList keys = [&] {
      QStringList k;
      for (const auto &p : parameters(text))
        k << p.first;
      return k;
    }();
    EXPECT_EQ(keys.size(), row.page ? 9 : 8);
    EXPECT_EQ(keys.removeDuplicates(), 0);
    // The URL goes on the wire byte for byte as the text reads.
    const QUrl url =
        cvn::net::image_request_address(kHost, kConstant, row.endpoint, kDriver, row.page);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.toEncoded(), text.toLatin1());
  }
}

TEST(ImageRequestTest, TheHashSignsTheIdentityAndAppTypeOnlyOverUnencodedValues) {
  using cvn::net::image_request_hash;
  // Values with characters the query encodes go into the hash as they are, over UTF-8.
  const ImageIdentity accented{"812", QString::fromUtf8("josé@example.com"),
                               QString::fromUtf8("Prix+€ 20"), kDriver.device_id};
  EXPECT_EQ(image_request_hash(kConstant, ImageEndpoint::GetSignature, accented),
            expected_hash(accented, "cvn-android"));
  EXPECT_EQ(image_request_hash(kConstant, ImageEndpoint::StoreFormPage, accented),
            expected_hash(accented, "cvn-iphone"));
  // Store and fetch of one kind sign alike; the page and the file name are not signed.
  EXPECT_EQ(image_request_hash(kConstant, ImageEndpoint::StoreSignature, kDriver),
            image_request_hash(kConstant, ImageEndpoint::GetSignature, kDriver));
  EXPECT_NE(image_request_hash(kConstant, ImageEndpoint::GetSignature, kDriver),
            image_request_hash(kConstant, ImageEndpoint::GetFormPage, kDriver));
  const QString page1 = parameter(
      cvn::net::image_request_text(kHost, kConstant, ImageEndpoint::GetFormPage, kDriver, 1),
      "hash");
  const QString page4 = parameter(
      cvn::net::image_request_text(kHost, kConstant, ImageEndpoint::GetFormPage, kDriver, 4),
      "hash");
  EXPECT_EQ(page1, page4);
  // Every part of the identity is signed.
  for (QString ImageIdentity::*field : {&ImageIdentity::user_id, &ImageIdentity::username,
                                        &ImageIdentity::password, &ImageIdentity::device_id}) {
    ImageIdentity changed = kDriver;
    changed.*field += "x";
    EXPECT_NE(image_request_hash(kConstant, ImageEndpoint::GetSignature, changed),
              image_request_hash(kConstant, ImageEndpoint::GetSignature, kDriver));
  }
}

TEST(ImageRequestTest, TheHostIsTakenAsTheSettingsKeepIt) {
  for (const QString &host :
       {QStringLiteral("https://127.0.0.1:8443/"), QStringLiteral("127.0.0.1:8443")}) {
    const QString text =
        cvn::net::image_request_text(host, kConstant, ImageEndpoint::GetSignature, kDriver);
    EXPECT_TRUE(text.startsWith("https://127.0.0.1:8443/scripts/get-signature.php?"))
        << text.toStdString();
  }
}

TEST(ImageRequestTest, AValueAboveOneByteGivesAnAddressNoURLCanCarry) {
  // The text holds the documented "%u" form; as a URL it is refused rather than sent with
  // its query re-encoded ("%25u20AC", "%2520").
  ImageIdentity euro = kDriver;
  euro.password = QString::fromUtf8("Haul road €7");
  const QString text =
      cvn::net::image_request_text(kHost, kConstant, ImageEndpoint::StoreSignature, euro);
  EXPECT_EQ(parameter(text, "password"), "Haul%20road%20%u20AC7");
  EXPECT_FALSE(
      cvn::net::image_request_address(kHost, kConstant, ImageEndpoint::StoreSignature, euro)
          .isValid());
}
