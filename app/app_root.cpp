#include "app_root.h"

#include "account/cvn_authentication.h"
#include "account/cvn_eula.h"
#include "account/cvn_push_notifications.h"
#include "account/cvn_register.h"
#include "app/device_identity.h"
#include "app/global.h"
#include "app/us_states.h"
#include "exam/cvn_ads.h"
#include "exam/cvn_capture_form.h"
#include "exam/cvn_certification.h"
#include "exam/cvn_dashboard.h"
#include "exam/cvn_get_form.h"
#include "exam/cvn_medical_history.h"
#include "exam/cvn_pass_qa_new.h"
#include "exam/cvn_personal.h"
#include "exam/cvn_send_to_cme.h"
#include "exam/cvn_send_to_mc.h"
#include "exam/cvn_signature.h"
#include "finder/cvn_find_cme.h"
#include "guidance/cvn_about_new.h"
#include "guidance/cvn_things_you_should_know_new.h"
#include "letters/cvn_clearance.h"
#include "net/client/cvn_amfphp.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combodetails.h"
#include "shell/cvn_exam_menu.h"
#include "shell/cvn_floating_links.h"
#include "shell/cvn_loading.h"
#include "shell/cvn_mobile_menu.h"
#include "shell/screen_table.h"
#include "shell/timeout_manager.h"
#include "shell/touch_input.h"

#include <QQuickItem>
#include <QQuickWindow>

using cvn::Global;

app_root::app_root(cvn::Settings settings, cvn::platform::PlatformServices platform,
                   QQuickWindow &stage, QQuickItem &root_item)
    : settings_(std::move(settings)), platform_(platform), stage_(stage), root_item_(root_item),
      touch_(std::make_unique<cvn::TouchInput>(stage, *platform.clock)) {
  root_item_.setObjectName(QStringLiteral("app_root"));
}

app_root::~app_root() {
  // Controllers go before the touch router they registered with.
  controllers_.clear();
}

cvn::Control app_root::instance(const QString &name) const {
  if (name.isEmpty()) return {};
  for (QQuickItem *child : root_item_.childItems())
    if (child->objectName() == name) return cvn::Control(child);
  return {};
}

void app_root::start() {
  if (started_) return;
  started_ = true;
  Global &global = Global::getInstance(); // 1
  global.set(QStringLiteral("stage"), QVariant::fromValue<QObject *>(&stage_));
  // 2: Qt Quick draws no focus rectangle of its own, and single touches reach the
  // controls as synthesized press/release/click, which is the gesture mode the app wants.
  hide_every_screen(); // 3
  global.set(QStringLiteral("states"), cvn::us_states_variant()); // 4
  create_controllers(); // 5
  TimeoutManager::init(                                         // 6
      &stage_, [this] { timeout_reset(); },
      [this](const QString &seconds) { myDialogBoxFunction(seconds); });
  TimeoutManager::setKioskTimeoutEnabled(false);
  touch_->on_click(instance(QStringLiteral("activity_alert_mc")), // 7
                   [this](const cvn::PointerInfo &) { extend_session(); });
  global.object<cvn_android_screen_manager>(QStringLiteral("cvn_android_screen_manager"))
      ->show_login(); // 8
  global.set(QStringLiteral("device_id"), cvn::settle_device_id(*platform_.secure_store)); // 9
  global.object<cvn_eula>(QStringLiteral("eula"))
      ->maybe_load(cvn::read_eula_version(*platform_.secure_store)); // 10
  global.object<cvn_amfphp>(QStringLiteral("amfphp"))->get_security_questions(); // 11
  // 12: layouts are drawn one to one from the top-left corner; the screen manager
  // sizes every layout itself.
}

void app_root::hide_every_screen() {
  for (const auto *table : {&cvn::views(), &cvn::popups()})
    for (const cvn::ScreenDef &def : *table)
      for (const QString &name :
           {def.landscape, def.portrait, def.background, def.landscape_pane, def.portrait_pane})
        instance(name).hide();
  for (const QString &name : cvn::overlay_instances()) instance(name).hide();
  // The landscape exam menu is a panel inside the dashboard layout.
  instance(QStringLiteral("dashboard_mc")).child(QStringLiteral("exam_menu_mc")).hide();
}

void app_root::create_controllers() {
  Global &global = Global::getInstance();
  auto keep = [&](const char *key, QObject *controller) {
    controllers_.emplace_back(controller);
    global.set(QString::fromLatin1(key), QVariant::fromValue(controller));
  };
  keep("exam_menu", new cvn_exam_menu(*this));
  keep("ads", new cvn_ads(*this));
  keep("alerts", new alerts(*this));
  keep("about_new", new cvn_about_new(*this));
  keep("authentication", new cvn_authentication(*this));
  keep("amfphp", new cvn_amfphp(*platform_.network, settings_.gateway_url,
                                settings_.signing_constant));
  keep("capture_form", new cvn_capture_form(*this));
  keep("certification", new cvn_certification(*this));
  keep("clearance", new cvn_clearance(*this));
  keep("combo_details", new cvn_combodetails(*this));
  keep("dashboard", new cvn_dashboard(*this));
  keep("eula", new cvn_eula(*this));
  keep("find_cme", new cvn_find_cme(*this));
  keep("floating_links", new cvn_floating_links(*this));
  keep("get_form", new cvn_get_form(*this));
  keep("loading", new cvn_loading(*this));
  keep("medical_history", new cvn_medical_history(*this));
  keep("pass_qa_new", new cvn_pass_qa_new(*this));
  keep("personal", new cvn_personal(*this));
  keep("register", new cvn_register(*this));
  keep("send_to_cme", new cvn_send_to_cme(*this));
  keep("send_to_mc", new cvn_send_to_mc(*this));
  keep("signature", new cvn_signature(*this));
  keep("things_you_should_know_new", new cvn_things_you_should_know_new(*this));
  keep("push_notifications", new cvn_push_notifications(*this));
  keep("mobile_menu", new cvn_mobile_menu(*this));
  keep("cvn_android_screen_manager", new cvn_android_screen_manager(*this, stage_));
}

void app_root::timeout_reset() {
  TimeoutManager::setKioskTimeoutEnabled(false);
  if (auto *auth = Global::getInstance().object<cvn_authentication>(QStringLiteral("authentication")))
    auth->logout();
}

void app_root::myDialogBoxFunction(const QString &seconds_left) {
  instance(QStringLiteral("activity_alert_mc"))
      .child(QStringLiteral("timeout_txt"))
      .set_text(QStringLiteral("Expires in ") + seconds_left + QStringLiteral(" Seconds"));
  if (auto *screens = Global::getInstance().object<cvn_android_screen_manager>(
          QStringLiteral("cvn_android_screen_manager")))
    screens->show_activity_alert();
}

void app_root::extend_session() {
  if (auto *screens = Global::getInstance().object<cvn_android_screen_manager>(
          QStringLiteral("cvn_android_screen_manager")))
    screens->hide_activity_alert();
  TimeoutManager::clearKioskTimeout2();
}
