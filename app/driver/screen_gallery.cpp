#include "screen_gallery.h"

#include "app/driver/test_driver.h"
#include "app/global.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_table.h"

#include <QDir>
#include <QQuickView>

namespace cvn {

namespace {
struct Orientation {
  const char *name;
  bool portrait;
};
constexpr Orientation kOrientations[] = {{"portrait", true}, {"landscape", false}};
} // namespace

bool render_every_screen(TestDriver &driver, const QString &dir, QStringList *written,
                         QString *error) {
  auto *screens =
      Global::getInstance().object<cvn_android_screen_manager>("cvn_android_screen_manager");
  if (!screens || !QDir().mkpath(dir)) {
    if (error) *error = screens ? QStringLiteral("cannot make %1").arg(dir) : "no screen manager";
    return false;
  }
  const QSize start = driver.view().size();
  const int longer = std::max(start.width(), start.height());
  const int shorter = std::min(start.width(), start.height());
  auto shoot = [&](const QString &id, const Orientation &o) {
    const QString file = QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(id, o.name));
    if (!driver.screenshot(file)) {
      if (error) *error = driver.error();
      return false;
    }
    if (written) *written << file;
    return true;
  };
  for (const Orientation &o : kOrientations) {
    if (!driver.resize(o.portrait ? shorter : longer, o.portrait ? longer : shorter)) {
      if (error) *error = driver.error();
      return false;
    }
    for (const ScreenDef &view : views()) {
      screens->hide_popups(); // a reply may have opened one meanwhile
      screens->show_view(view.id);
      driver.settle();
      if (!shoot(view.id, o)) return false;
    }
    // Popups over the dashboard, where most of them open.
    screens->show_view(QStringLiteral("dashboard"));
    for (const ScreenDef &popup : popups()) {
      if (popup.id == QLatin1String("alert"))
        Global::getInstance().object<alerts>("alerts")->showalert(
            QStringLiteral("Email Sent"),
            QStringLiteral("A link to your completed form was sent to <b>driver@example.com</b>."));
      else
        screens->show_popup(popup.id);
      driver.settle();
      if (!shoot(popup.id, o)) return false;
    }
    screens->hide_popups();
  }
  screens->show_view(QStringLiteral("login"));
  return driver.resize(start.width(), start.height());
}

} // namespace cvn
