// Drives the photographing of the completed paper form: five page tiles in each layout, the
// pages already stored fetched when the screen is first opened after start-up or a logout,
// a camera photo per tap that becomes the page's thumbnail and goes up at once.
#pragma once

#include "shell/screen_controller.h"

#include <QByteArray>
#include <QImage>
#include <array>
#include <memory>

namespace cvn::platform {
class Camera;
class PhotoData;
} // namespace cvn::platform

class cvn_capture_form : public cvn::ScreenController {
  Q_OBJECT
public:
  static constexpr int kPages = 5;
  static constexpr qreal kBarWidth = 284; // the progress bar of a stored page, full

  explicit cvn_capture_form(cvn::ScreenContext &context);

  void show() override;
  void hide() override;
  // Every tile back to its first state; the next opening fetches the stored pages again.
  void reset();

  // The page (1 to 5) whose tile was tapped last.
  int currImage = 1;
  // The stored pages have been asked for since start-up or the last reset.
  bool initLoadComplete = false;

  // The upload report (see record_upload): uploads of the burst under way, and how many of
  // them have ended and failed.
  int uploadsStarted = 0;
  int totalUploaded = 0;
  int totalUploadedError = 0;

protected:
  void register_buttons() override;

private:
  void load_images();
  void load_page(int page);
  void page_fetched(int page, const QImage &image);
  void page_not_fetched(int page, const QString &reason);
  void update_photo();
  void camera_closed();
  void camera_failed(const QString &why);
  void photo_chosen(int page, const std::shared_ptr<cvn::platform::PhotoData> &photo);
  void photo_bytes(int page, const QByteArray &bytes);
  void show_page(int page, const QImage &held);
  void handle_image_upload(int page, const QByteArray &png);
  void record_upload(bool failed);

  // Both tiles of a page, as its steps change them together.
  void page_first_state(int page);
  void set_page_marks(int page, bool present);
  void set_uploading(int page, bool shown);
  void set_progress(int page, qreal share);
  cvn::Control tile(const cvn::Control &layout, int page) const;

  cvn::platform::Camera *camera_;
  // Bumped when a page's tiles start over (a fetch, a new photo, a reset): the events of a
  // transfer started before then no longer reach the tiles.
  std::array<int, kPages + 1> page_round_{};
};
