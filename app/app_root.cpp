#include "app_root.h"

#include "account/cvn_authentication.h"
#include "account/cvn_eula.h"
#include "account/cvn_push_notifications.h"
#include "account/cvn_register.h"
#include "account/eula_version.h"
#include "app/device_identity.h"
#include "app/global.h"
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
#include "net/client/https_image_transfers.h"
#include "net/client/remoting_connection.h"
#include "shell/alerts.h"
#include "shell/content_texts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combodetails.h"
#include "shell/cvn_exam_menu.h"
#include "shell/cvn_floating_links.h"
#include "shell/cvn_loading.h"
#include "shell/cvn_mobile_menu.h"
#include "shell/cvn_notice.h"
#include "shell/screen_context.h"
#include "shell/timeout_manager.h"
#include "shell/touch_input.h"
#include "shell/us_states.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

using cvn::Global;

namespace {
const QString kDataNotKept =
    QStringLiteral("Corvane can't save its data on this device. It works now, but won't "
                   "remember this device next time.");
} // namespace

app_root::app_root(cvn::Settings settings, cvn::platform::PlatformServices platform,
                   QQuickWindow &stage, QQuickItem &root_item,
                   cvn::net::RemotingTransport *remoting, cvn::net::ImageTransfers *images)
    : settings_(std::move(settings)), platform_(platform), stage_(stage), root_item_(root_item),
      touch_(std::make_unique<cvn::TouchInput>(stage, *platform.clock)) {
  root_item_.setObjectName(QStringLiteral("app_root"));
  // No purchase reaches a screen as bought unless the store public key vouches for it.
  if (platform_.billing) {
    billing_ = std::make_unique<cvn::platform::VerifiedBilling>(*platform_.billing);
    platform_.billing = billing_.get();
  }
  if (!remoting) {
    connection_ = std::make_unique<cvn::net::RemotingConnection>(*platform_.network,
                                                                 QUrl(settings_.gateway_url));
    remoting = connection_.get();
  }
  // Made before the controllers, which receive it through their context; kept in the
  // registry in its place of the order. Each call reads the device identifier afresh.
  gateway_ = std::make_unique<cvn_amfphp>(*remoting, settings_.signing_constant,
                                          [this] { return context_->device_id(); });
  if (!images) {
    own_images_ = std::make_unique<cvn::net::HttpsImageTransfers>(*platform_.network);
    images = own_images_.get();
  }
  context_ = std::make_unique<cvn::ScreenContext>(root_item_, stage_, *touch_, *gateway_, *images,
                                                  catalog_, settings_, platform_);
}

app_root::~app_root() {
  // The timeout's timers run on the platform clock, which goes away with the app.
  TimeoutManager::reset();
  // Controllers go before the touch router they registered with.
  controllers_.clear();
}

cvn::Control app_root::instance(const QString &name) const {
  return context_->instance(name);
}

std::vector<QObject *> app_root::controllers() const {
  std::vector<QObject *> out;
  for (const auto &c : controllers_)
    out.push_back(c.get());
  return out;
}

void app_root::start() {
  if (started_) return;
  started_ = true;
  Global &global = Global::getInstance(); // 1
  global.set(QStringLiteral("stage"), QVariant::fromValue<QObject *>(&stage_));
  // 2: Qt Quick draws no focus rectangle of its own, and single touches reach the
  // controls as synthesized press/release/click, which is the gesture mode the app wants.
  hide_every_screen();                                            // 3
  global.set(QStringLiteral("states"), cvn::us_states_variant()); // 4
  create_controllers();                                           // 5
  TimeoutManager::init(                                           // 6
      *touch_, *platform_.clock, [this] { timeout_reset(); },
      [this](const QString &seconds) { myDialogBoxFunction(seconds); });
  TimeoutManager::setKioskTimeoutEnabled(false);
  touch_->on_click(instance(QStringLiteral("activity_alert_mc")), // 7
                   [this](const cvn::PointerInfo &) { extend_session(); });
  context_->screens().show_login(); // 8
  bool kept = true;                 // 9
  context_->set_device_id(cvn::settle_device_id(*platform_.secure_store, &kept));
  global.set(QStringLiteral("device_id"), context_->device_id());
  // The app runs on with the identifier it made; the driver is told once.
  if (!kept) context_->notice().show_notice(kDataNotKept);
  controller<cvn_eula>()->maybe_load(cvn::read_eula_version(*platform_.secure_store)); // 10
  gateway_->get_security_questions();                                                  // 11
  // 12: layouts are drawn one to one from the top-left corner; the screen manager
  // sizes every layout itself.
}

void app_root::hide_every_screen() {
  // Every top-level instance but the two headers and the header links.
  static const QStringList kStayVisible = {QStringLiteral("header_portrait_mc"),
                                           QStringLiteral("logo_mc"),
                                           QStringLiteral("floating_links_mc")};
  for (QQuickItem *child : root_item_.childItems())
    if (!kStayVisible.contains(child->objectName())) child->setVisible(false);
  // The landscape exam menu is a panel inside the dashboard layout.
  instance(QStringLiteral("dashboard_mc")).child(QStringLiteral("exam_menu_mc")).hide();
}

void app_root::create_controllers() {
  Global &global = Global::getInstance();
  cvn::ScreenContext &ctx = *context_;
  auto keep = [&](const char *key, auto *controller) {
    controllers_.emplace_back(controller);
    global.set(QString::fromLatin1(key), QVariant::fromValue<QObject *>(controller));
    return controller;
  };
  auto *exam_menu = keep("exam_menu", new cvn_exam_menu(ctx));
  keep("ads", new cvn_ads(ctx));
  keep("alerts", new alerts(ctx));
  auto *about = keep("about_new", new cvn_about_new(ctx));
  auto *authentication = keep("authentication", new cvn_authentication(ctx));
  // What every sign-out control does: the dashboard's, the header link and the menu item.
  const auto sign_out = [authentication] { authentication->logout(); };
  ctx.bind_sign_in_details([authentication] {
    return cvn::ScreenContext::SignInDetails{authentication->login_username,
                                             authentication->login_password};
  });
  global.set(QStringLiteral("amfphp"), QVariant::fromValue<QObject *>(gateway_.get()));
  auto *capture_form = keep("capture_form", new cvn_capture_form(ctx));
  auto *certification = keep("certification", new cvn_certification(ctx));
  auto *clearance = keep("clearance", new cvn_clearance(ctx));
  keep("combo_details", new cvn_combodetails(ctx));
  auto *dashboard = keep("dashboard", new cvn_dashboard(ctx, *exam_menu, sign_out));
  auto *eula = keep("eula", new cvn_eula(ctx));
  auto *find_cme = keep("find_cme", new cvn_find_cme(ctx));
  keep("floating_links", new cvn_floating_links(ctx, sign_out));
  keep("get_form", new cvn_get_form(ctx));
  auto *loading = keep("loading", new cvn_loading(ctx));
  auto *medical_history = keep("medical_history", new cvn_medical_history(ctx));
  auto *questionnaire = keep("pass_qa_new", new cvn_pass_qa_new(ctx));
  questionnaire->bind_clearance_letters(
      [clearance](int category) { clearance->show_clearance_letters(category); });
  auto *personal = keep("personal", new cvn_personal(ctx));
  auto *registration = keep("register", new cvn_register(ctx, *authentication));
  auto *send_to_cme = keep("send_to_cme", new cvn_send_to_cme(ctx));
  auto *send_to_mc = keep("send_to_mc", new cvn_send_to_mc(ctx));
  auto *signature = keep("signature", new cvn_signature(ctx, *dashboard));
  auto *things_to_know =
      keep("things_you_should_know_new", new cvn_things_you_should_know_new(ctx));
  auto *push = keep("push_notifications", new cvn_push_notifications(ctx));
  authentication->bind_device_tagging([push] { push->set_user_data(); });
  auto *mobile_menu = keep("mobile_menu", new cvn_mobile_menu(ctx, *about, sign_out));
  const auto find_examiners = [find_cme] { find_cme->show(); };
  dashboard->bind_find_examiners(find_examiners);
  mobile_menu->bind_find_examiners(find_examiners);
  bind_texts(*questionnaire, *about, *things_to_know);
  // Not one of the registry's entries: the shell's line for what the app could not do.
  controllers_.emplace_back(new cvn_notice(ctx));
  // Last: it lays out every screen the others declared, and shows the current view.
  keep("cvn_android_screen_manager", new cvn_android_screen_manager(ctx));

  // What signing in fills and signing out clears, in their order; the send screens join as
  // they come.
  authentication->bind_user_screens(
      {.load = {[certification] { certification->load_data(); },
                [personal] { personal->load_data(); },
                [medical_history] { medical_history->load_data(); },
                [dashboard] { dashboard->load_dashboard(); },
                [questionnaire] { questionnaire->init_data(); }},
       .reset = {[capture_form] { capture_form->reset(); },
                 [certification] { certification->reset(); }, [personal] { personal->reset(); },
                 [medical_history] { medical_history->reset(); },
                 [questionnaire] { questionnaire->reset(); }, [signature] { signature->clear(); },
                 [send_to_cme] { send_to_cme->reset(); }, [send_to_mc] { send_to_mc->reset(); },
                 [find_cme] { find_cme->reset(); }}});

  gateway_->route_replies_to({.eula = *eula,
                              .registration = *registration,
                              .authentication = *authentication,
                              .personal = *personal,
                              .medical_history = *medical_history,
                              .certification = *certification,
                              .clearance = *clearance,
                              .send_to_cme = *send_to_cme,
                              .send_to_mc = *send_to_mc,
                              .find_cme = *find_cme,
                              .loading = *loading,
                              .notices = ctx.notice()});
}

void app_root::bind_texts(cvn_pass_qa_new &questionnaire, cvn_about_new &about,
                          cvn_things_you_should_know_new &things_to_know) {
  // The texts are compiled in and checked by the tests; a file that does not load leaves
  // the pages without texts rather than stopping the app, and says why in the log.
  cvn::ContentLoad loaded = cvn::ContentTexts::load(QStringLiteral("en"));
  if (!loaded.ok()) {
    qCritical("content: %s", qPrintable(loaded.error.text()));
    return;
  }
  auto texts = std::make_shared<const cvn::ContentTexts>(std::move(*loaded.texts));
  questionnaire.bind_texts({[texts](int n) { return texts->question(n).help; },
                            [texts](int n) { return texts->question(n).more_info; }});
  questionnaire.goto_page();
  about.bind_texts(*texts);
  things_to_know.bind_texts(*texts);
}

void app_root::timeout_reset() {
  TimeoutManager::setKioskTimeoutEnabled(false);
  controller<cvn_authentication>()->logout();
}

void app_root::myDialogBoxFunction(const QString &seconds_left) {
  instance(QStringLiteral("activity_alert_mc"))
      .child(QStringLiteral("timeout_txt"))
      .set_text(QStringLiteral("Expires in ") + seconds_left + QStringLiteral(" seconds"));
  context_->screens().show_activity_alert();
}

void app_root::extend_session() {
  context_->screens().hide_activity_alert();
  TimeoutManager::clearKioskTimeout2();
}
