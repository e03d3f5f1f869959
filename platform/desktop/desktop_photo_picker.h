// The desktop's stand-in for the camera: a desktop has no camera app to hand a still photo
// back, so the photo is picked from the photo files through the platform's file dialog
// (Qt Quick's FileDialog: the system's own where the desktop offers one, else Qt's).
#pragma once

#include "platform/camera.h"

#include <QObject>
#include <QPointer>

class QQmlEngine;
class QWindow;

namespace cvn::platform {

class DesktopPhotoPicker final : public QObject, public Camera {
  Q_OBJECT
public:
  // A photo file larger than this is refused before it is read.
  static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

  // The dialog is made in the app's engine and opens over its window; until then the
  // picker is not available.
  void show_in(QQmlEngine &engine, QWindow &window);

  void request_permission() override {} // a picked file needs no permission of its own
  bool available() const override;
  void subscribe(CameraEvents events) override { events_ = std::move(events); }
  void launch_still_image() override;

  // The file's bytes, or why they cannot be had, in words for the driver.
  static std::variant<QByteArray, QString> read_photo_file(const QString &path);
  // The dialog once made (tests answer it as a user would).
  QObject *dialog() const { return dialog_; }

private slots:
  void chosen();
  void dismissed();

private:
  bool make_dialog() const;

  QPointer<QQmlEngine> engine_;
  QPointer<QWindow> window_;
  mutable QPointer<QObject> dialog_;
  mutable bool tried_ = false;
  CameraEvents events_;
};

} // namespace cvn::platform
