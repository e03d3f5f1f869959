/*
 * Lets the user pick a photo file in place of taking one. show_in supplies the engine and window,
 * and the dialog is built from the QML text the first time available or launch_still_image needs
 * it. The dialog's accepted and rejected signals lead to chosen and dismissed, so an opened dialog
 * is answered later through image_chosen, cancelled or error. A chosen file is read whole into
 * memory, up to kMaxFileBytes.
 */
#include "desktop_photo_picker.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QWindow>

Q_LOGGING_CATEGORY(lcPhotoPicker, "corvane.camera", QtWarningMsg)

namespace cvn::platform {

namespace {

const QByteArray kDialog = R"qml(
import QtQuick.Dialogs
FileDialog {
    title: "Choose a photo of the page"
    fileMode: FileDialog.OpenFile
    nameFilters: ["Photos (*.jpg *.jpeg *.png)", "All files (*)"]
}
)qml";

} // namespace

void DesktopPhotoPicker::show_in(QQmlEngine &engine, QWindow &window) {
  engine_ = &engine;
  window_ = &window;
  // Allows another attempt at making the dialog, even if an earlier one failed.
  tried_ = false;
}

bool DesktopPhotoPicker::available() const {
  return make_dialog();
}

bool DesktopPhotoPicker::make_dialog() const {
  if (dialog_) return true;
  if (tried_ || !engine_ || !window_) return false;
  // Tried once: a machine without the dialogs module stays without them for the run.
  tried_ = true;
  QQmlComponent component(engine_);
  component.setData(kDialog, QUrl(QStringLiteral("qrc:/platform/PhotoPicker.qml")));
  QObject *dialog = component.create();
  if (!dialog) {
    qCWarning(lcPhotoPicker) << "no file dialog for photos:" << component.errorString();
    return false;
  }
  // Goes with the engine that made it, whichever of the two goes first.
  dialog->setParent(engine_);
  dialog->setProperty("parentWindow", QVariant::fromValue<QWindow *>(window_));
  // The dialog's type is known only to QML, so its signals are connected by name; chosen and
  // dismissed must stay slots to be found.
  connect(dialog, SIGNAL(accepted()), this, SLOT(chosen()));
  connect(dialog, SIGNAL(rejected()), this, SLOT(dismissed()));
  dialog_ = dialog;
  return true;
}

void DesktopPhotoPicker::launch_still_image() {
  if (!make_dialog()) {
    if (events_.error) events_.error(QStringLiteral("Corvane can't open the photo library."));
    return;
  }
  QMetaObject::invokeMethod(dialog_, "open");
}

void DesktopPhotoPicker::chosen() {
  const QUrl picked = dialog_ ? dialog_->property("selectedFile").toUrl() : QUrl();
  // A picked address that is not a local file, or a dialog that is gone, gives an empty path here,
  // which read_photo_file refuses with a message.
  std::variant<QByteArray, QString> read = read_photo_file(picked.toLocalFile());
  if (const auto *why = std::get_if<QString>(&read)) {
    if (events_.error) events_.error(*why);
    return;
  }
  auto photo = std::make_shared<PhotoData>();
  photo->deliver(std::get<QByteArray>(std::move(read)));
  if (events_.image_chosen) events_.image_chosen(photo);
}

void DesktopPhotoPicker::dismissed() {
  if (events_.cancelled) events_.cancelled();
}

std::variant<QByteArray, QString> DesktopPhotoPicker::read_photo_file(const QString &path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile())
    return QStringLiteral("The chosen photo is not a file Corvane can open.");
  if (info.size() > kMaxFileBytes)
    return QStringLiteral("The chosen photo is larger than 64 MB. Please choose a smaller one.");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("Corvane can't open the chosen photo: %1").arg(file.errorString());
  // Read no further than the limit, even if the file grew since it was measured.
  QByteArray bytes = file.read(kMaxFileBytes + 1);
  // The one extra byte tells a file of exactly the limit from a longer one: 67,108,864 bytes pass,
  // 67,108,865 do not.
  if (bytes.size() > kMaxFileBytes)
    return QStringLiteral("The chosen photo is larger than 64 MB. Please choose a smaller one.");
  return bytes;
}

} // namespace cvn::platform
