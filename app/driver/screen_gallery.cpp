/*
 * Saves a picture of each catalogued view and popup, the guidance panels and the overlays, first
 * in portrait and then in landscape. render_every_screen() drives the running app through its
 * screen manager and controllers, and the helpers above it supply the lists to walk, the order and
 * the sample content. Each step opens something, lets the app settle and takes the shot. All steps
 * share one live app, so what an earlier step leaves open can show in a later picture. The first
 * failed shot ends the run.
 */
#include "screen_gallery.h"

#include "app/app_root.h"
#include "app/driver/test_driver.h"
#include "guidance/cvn_about_new.h"
#include "guidance/cvn_things_you_should_know_new.h"
#include "letters/cvn_clearance.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combodetails.h"
#include "shell/cvn_notice.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"
#include "shell/us_states.h"

#include <QDir>
#include <QQuickView>

#include <algorithm>
#include <functional>
#include <vector>

namespace cvn {

namespace {
struct Orientation {
  // Becomes the last part of the file name, as in "login-portrait.png".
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

// The entries keep `root` by reference, so they must not outlive it. `options` is a local pointer
// and is captured by value, since a reference to it would dangle once the list is returned.
std::vector<Overlay> overlays(app_root &root) {
  cvn_combodetails *options = &root.context().combo_details();
  return {
      {"busy-indicator", [](auto &m) { m.show_loading(); }, [](auto &m) { m.hide_loading(); }},
      {"session-warning", [&root](auto &) { root.myDialogBoxFunction(QStringLiteral("30")); },
       [](auto &m) { m.hide_activity_alert(); }},
      {"notice-line",
       [&root](auto &) {
         // shoot() hides the notice before every picture except the one with this entry's id, so
         // renaming the id in one place only would give a shot without the notice.
         root.context().notice().show_notice(
             QStringLiteral("Corvane can't make a secure connection to the service."));
       },
       [&root](auto &) { root.context().notice().hide_notice(); }},
      {"option-screen",
       [options](auto &m) {
         QList<ComboItem> rows;
         for (const UsState &state : us_states())
           rows.append({state.state_name, state.state_code});
         // The personal view has a separate instance for each orientation, and the list is opened
         // for the state field of the one in use. The personal view therefore has to be the one on
         // show when this entry runs.
         const Control field = m.ref
                                   .instance(m.portrait ? QStringLiteral("personal_mobile_mc")
                                                        : QStringLiteral("personal_mc"))
                                   .child(QStringLiteral("state_cb"));
         options->load_combo(rows, field, 4, QStringLiteral("State"));
       },
       [options](auto &) { options->hide_combo(); }},
  };
}
// The order of the shots: a view hides only its own group, so what shows under a view
// depends on the views before it. Screens not named here come after, in declared order.
const QStringList kViewOrder = {"login",
                                "register",
                                "about",
                                "dashboard",
                                "things-you-should-know",
                                "certification",
                                "personal",
                                "medical-history",
                                "signature",
                                "send-to-cme",
                                "get-form",
                                "capture-form",
                                "send-to-mc",
                                "find-cme-list",
                                "exam-form",
                                "qa",
                                "qa-completed",
                                "qa-more-info"};
// Popups go through the same sort as the views: these first, in this order, then the others as
// declared.
const QStringList kPopupOrder = {"eula",
                                 "alert",
                                 "verify-email",
                                 "login-locked",
                                 "reset-password",
                                 "reactivate-account",
                                 "find-cme-change-location",
                                 "find-cme-details",
                                 "clearance",
                                 "security-questions"};

// The clearance letters popup opens with a category's letters: a few, one title long.
amf::Value sample_letters() {
  const std::pair<int, const char *> letters[] = {
      {25, "Sleep Apnea Clearance Letter for a driver treated with CPAP"},
      {55, "Brain Bleed Clearance Letter"},
      {11, "Diabetes Clearance Letter"},
      {33, "Seizure Clearance Letter"}};
  // Builds the shape the letters handler is given: an object whose "letters" is a dense array of
  // objects, each with a product_id and a title.
  amf::Array list;
  for (const auto &[id, title] : letters) {
    amf::Object letter;
    letter.set("product_id", amf::integer(id));
    letter.set("title", amf::Value(title));
    list.dense.emplace_back(std::move(letter));
  }
  amf::Object reply;
  reply.set("letters", amf::Value(std::move(list)));
  return amf::Value(std::move(reply));
}

// The guidance screens' panels, each opened over its view the way its controller opens it:
// the shot's id and the steps to open it.
struct GuidancePanel {
  const char *view;
  QString id;
  std::function<void()> open, close;
};

// The steps call straight through the controllers fetched here, so start-up must have created them
// before a panel is opened.
std::vector<GuidancePanel> guidance_panels(TestDriver &driver) {
  std::vector<GuidancePanel> out;
  auto *things = driver.controller<cvn_things_you_should_know_new>();
  const char *panels[] = {"how_to_fill_out_the_form_popup_mc",
                          "driver_certification_popup_mc",
                          "medical_clearance_popup_mc",
                          "waiting_periods_popup_mc",
                          "required_testing_popup_mc",
                          "waivers_popup_mc",
                          "medication_popup_mc",
                          "bring_popup_mc"};
  // The shot's id joins the view and the panel, for example
  // "things-you-should-know-waivers_popup_mc". `panel` is copied into the step and points at a
  // string literal, so it stays valid after this function returns.
  for (const char *panel : panels)
    out.push_back({"things-you-should-know",
                   QStringLiteral("things-you-should-know-") + QString::fromLatin1(panel),
                   [things, panel] { things->open_panel(QString::fromLatin1(panel)); },
                   [things] { things->close_panel(); }});
  // The how-to panel has further steps, which get shots of their own. The panel is opened first
  // and then moved to the step, because the shot before it closed the panel.
  for (int step : {2, 3})
    out.push_back({"things-you-should-know",
                   QStringLiteral("things-you-should-know-how-to-step%1").arg(step),
                   [things, step] {
                     things->open_panel(QStringLiteral("how_to_fill_out_the_form_popup_mc"));
                     things->show_step(step);
                   },
                   [things] { things->close_panel(); }});
  auto *about = driver.controller<cvn_about_new>();
  // Each panel is paired with the member function that opens it; hide_panels() closes whichever
  // one is open, so one closing step serves all five.
  const std::pair<const char *, void (cvn_about_new::*)()> learn_more[] = {
      {"about_learn_more_mc", &cvn_about_new::show_about_panel},
      {"medical_info_learn_more_mc", &cvn_about_new::show_medical_info},
      {"helpful_reminders_learn_more_mc", &cvn_about_new::show_reminders},
      {"website_learn_more_mc", &cvn_about_new::show_website},
      {"disclaimer_learn_more_mc", &cvn_about_new::show_disclaimer}};
  // `show = show` makes a real copy of the member pointer: before C++20 a lambda cannot capture a
  // structured binding by its plain name.
  for (const auto &[panel, show] : learn_more)
    out.push_back({"about", QStringLiteral("about-") + QString::fromLatin1(panel),
                   [about, show = show] { (about->*show)(); }, [about] { about->hide_panels(); }});
  return out;
}

// Sorts a copy, so the catalogue keeps its declared order. The sort must be stable: ids missing
// from `order` all get the same rank, and only stability keeps them as declared.
std::vector<ScreenDef> in_gallery_order(const std::deque<ScreenDef> &declared,
                                        const QStringList &order) {
  std::vector<ScreenDef> rows(declared.begin(), declared.end());
  std::stable_sort(rows.begin(), rows.end(), [&](const ScreenDef &a, const ScreenDef &b) {
    auto rank = [&](const ScreenDef &d) {
      // "login" ranks 0 and "personal" 6 in kViewOrder; an id that is not among its 18 entries
      // ranks 18, after all of them.
      const qsizetype i = order.indexOf(d.id);
      return i < 0 ? order.size() : i;
    };
    return rank(a) < rank(b);
  });
  return rows;
}
} // namespace

// True means that every picture was saved and the window got its starting size back. After a
// failure `written` still lists the pictures saved so far, while the window stays in the size and
// on the screen it had reached.
bool render_every_screen(TestDriver &driver, const QString &dir, QStringList *written,
                         QString *error) {
  ScreenContext &context = driver.root().context();
  cvn_android_screen_manager *screens = &context.screens();
  if (!QDir().mkpath(dir)) {
    if (error) *error = QStringLiteral("cannot make %1").arg(dir);
    return false;
  }
  const QSize start = driver.view().size();
  // The two sides are sorted so that the starting orientation does not matter: a window of 1280 by
  // 800 or of 800 by 1280 gives portrait shots 800 wide and landscape shots 1280 wide.
  const int longer = std::max(start.width(), start.height());
  const int shorter = std::min(start.width(), start.height());
  auto shoot = [&](const QString &id, const Orientation &o) {
    // A failed start-up call raises the connection notice; each screen is shot without it,
    // and the notice has a shot of its own.
    if (id != QLatin1String("notice-line")) {
      // The app has to settle again after the notice is hidden, or the picture could still show
      // it.
      context.notice().hide_notice();
      driver.settle();
    }
    const QString file = QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(id, o.name));
    if (!driver.screenshot(file)) {
      if (error) *error = driver.error();
      return false;
    }
    if (written) *written << file;
    return true;
  };
  for (const Orientation &o : kOrientations) {
    // Resizing comes before anything is opened, as some content, such as the option list, picks
    // its instance by the current orientation.
    if (!driver.resize(o.portrait ? shorter : longer, o.portrait ? longer : shorter)) {
      if (error) *error = driver.error();
      return false;
    }
    for (const ScreenDef &view : in_gallery_order(context.catalog().views(), kViewOrder)) {
      screens->hide_popups(); // a reply may have opened one meanwhile
      screens->show_view(view.id);
      driver.settle();
      if (!shoot(view.id, o)) return false;
    }
    for (const GuidancePanel &panel : guidance_panels(driver)) {
      screens->show_view(QString::fromLatin1(panel.view));
      panel.open();
      driver.settle();
      // The result is held until the panel is closed, so a failed shot does not leave the panel
      // open over its view.
      const bool shot = shoot(panel.id, o);
      panel.close();
      if (!shot) return false;
    }
    // Popups over the dashboard, where most of them open.
    screens->show_view(QStringLiteral("dashboard"));
    for (const ScreenDef &popup : in_gallery_order(context.catalog().popups(), kPopupOrder)) {
      // The alert and the letters popup are opened through the code that fills them, with sample
      // content, since show_popup() is given only an id and no text or letters to show.
      if (popup.id == QLatin1String("alert"))
        context.alert_box().showalert(
            QStringLiteral("E-mail sent"),
            QStringLiteral("A link to your completed form was sent to <b>driver@example.com</b>."));
      else if (popup.id == QLatin1String("clearance"))
        driver.controller<cvn_clearance>()->handle_get_clearance_letters(sample_letters());
      else
        screens->show_popup(popup.id);
      driver.settle();
      if (!shoot(popup.id, o)) return false;
    }
    // The last popup is still open here and would otherwise cover the overlay shots.
    screens->hide_popups();
    screens->show_view(QStringLiteral("personal"));
    for (const Overlay &overlay : overlays(driver.root())) {
      overlay.show(*screens);
      driver.settle();
      // As with the panels, the overlay is taken down before a failure is returned, and before the
      // next one goes up.
      const bool shot = shoot(QString::fromLatin1(overlay.id), o);
      overlay.hide(*screens);
      if (!shot) return false;
    }
  }
  // Leaves the app on the login view at its starting size, so the caller can go on using the same
  // driver.
  screens->show_view(QStringLiteral("login"));
  return driver.resize(start.width(), start.height());
}

} // namespace cvn
