#include "screen_gallery.h"

#include "app/app_root.h"
#include "app/driver/test_driver.h"
#include "app/global.h"
#include "app/us_states.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combodetails.h"
#include "shell/screen_table.h"

#include <QDir>
#include <QQuickView>

#include <functional>
#include <vector>

namespace cvn {

namespace {
struct Orientation {
  const char *name;
  bool portrait;
};
constexpr Orientation kOrientations[] = {{"portrait", true}, {"landscape", false}};

// The overlays that screens raise over themselves: each is shown over the personal
// information view, shot and taken away again.
struct Overlay {
  const char *id;
  std::function<void(cvn_android_screen_manager &)> show, hide;
};

std::vector<Overlay> overlays() {
  auto *options = Global::getInstance().object<cvn_combodetails>("combo_details");
  return {
      {"busy-indicator", [](auto &m) { m.show_loading(); }, [](auto &m) { m.hide_loading(); }},
      {"session-warning",
       [](auto &m) {
         m.ref.myDialogBoxFunction(QStringLiteral("30"));
       },
       [](auto &m) { m.hide_activity_alert(); }},
      {"option-screen",
       [options](auto &m) {
         QList<ComboItem> rows;
         for (const UsState &state : us_states()) rows.append({state.state_name, state.state_code});
         const Control field =
             m.ref.instance(m.portrait ? QStringLiteral("personal_mobile_mc")
                                          : QStringLiteral("personal_mc"))
                 .child(QStringLiteral("state_cb"));
         if (options) options->load_combo(rows, field, 4, QStringLiteral("State"));
       },
       [options](auto &) {
         if (options) options->hide_combo();
       }},
  };
}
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
    screens->show_view(QStringLiteral("personal"));
    for (const Overlay &overlay : overlays()) {
      overlay.show(*screens);
      driver.settle();
      const bool shot = shoot(QString::fromLatin1(overlay.id), o);
      overlay.hide(*screens);
      if (!shot) return false;
    }
  }
  screens->show_view(QStringLiteral("login"));
  return driver.resize(start.width(), start.height());
}

} // namespace cvn
