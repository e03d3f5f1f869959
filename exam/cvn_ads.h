// Drives the dashboard banner: one image from the website, loaded once at start-up and shown
// in both layouts' banner place. A load that fails, or bytes that are not a sane image, leave
// the place empty; nothing is said and nothing is tried again.
#pragma once

#include "shell/screen_controller.h"

#include <QImage>
#include <optional>

class QNetworkReply;

class cvn_ads : public cvn::ScreenController {
  Q_OBJECT
public:
  explicit cvn_ads(cvn::ScreenContext &context);

  // Where the banner lies on the website.
  static constexpr const char *kBannerPath =
      "/wp-content/uploads/2017/02/advertise-here-banner1-1.jpg";
  // What a banner may be: its bytes, and its sides in pixels.
  static constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
  static constexpr int kMaxSide = 4096;
  static constexpr int kDeadlineMs = 30000;

  // The image these bytes hold, when they are one of a sane size.
  static std::optional<QImage> decode_banner(const QByteArray &bytes);

private:
  void load_banner();
  void banner_loaded(QNetworkReply *reply);
};
