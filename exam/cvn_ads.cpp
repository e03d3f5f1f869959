#include "cvn_ads.h"

#include "shell/picture_item.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

// A missing banner is an ordinary outcome: told only when asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcBanner, "corvane.banner", QtWarningMsg)

cvn_ads::cvn_ads(cvn::ScreenContext &context)
    : ScreenController(context, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")) {
  // The banner's place in each dashboard layout.
  ref = context.instance(QStringLiteral("dashboard_mc")).child(QStringLiteral("ad_container_mc"));
  mobileRef = context.instance(QStringLiteral("dashboard_mobile_mc"))
                  .child(QStringLiteral("ad_container_mc"));
  register_buttons();
  load_banner();
}

void cvn_ads::load_banner() {
  // One download serves both layouts: the same picture goes into each place.
  QNetworkAccessManager *network = context_.platform().network;
  if (!network) return;
  const QUrl url(context_.settings().website_host + QString::fromLatin1(kBannerPath));
  if (url.scheme() != QLatin1String("https")) return; // the website is reached over https only
  QNetworkRequest request(url);
  request.setTransferTimeout(kDeadlineMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply *reply = network->get(request);
  // A body over the limit is not read to its end.
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
    if (received > kMaxBytes || total > kMaxBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { banner_loaded(reply); });
}

void cvn_ads::banner_loaded(QNetworkReply *reply) {
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError || status != 200) {
    qCInfo(lcBanner) << "no banner:" << reply->error() << "status" << status;
    return;
  }
  const std::optional<QImage> image = decode_banner(reply->readAll());
  if (!image) {
    qCInfo(lcBanner) << "no banner: the reply is not an image of a sane size";
    return;
  }
  cvn::show_picture(ref, *image);
  cvn::show_picture(mobileRef, *image);
}

std::optional<QImage> cvn_ads::decode_banner(const QByteArray &bytes) {
  if (bytes.isEmpty() || bytes.size() > kMaxBytes) return std::nullopt;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The size the header declares is checked before any pixel is decoded; a format that
  // declares none is decoded within the reader's allocation limit and checked after.
  const QSize declared = reader.size();
  if (declared.isValid() && (declared.width() > kMaxSide || declared.height() > kMaxSide))
    return std::nullopt;
  QImage image = reader.read();
  if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return std::nullopt;
  return image;
}
