// What a screen controller may use, handed to it by start-up: its controls by instance
// name, touch input, the drawing surface, the screen manager and the shell's shared parts,
// the gateway, the image transfers, the platform services, the settings and the clock.
#pragma once

#include "net/client/image_request.h"
#include "platform/platform_services.h"
#include "platform/settings.h"
#include "shell/control.h"
#include "shell/user_record.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

class QQuickItem;
class QQuickWindow;
class alerts;
class cvn_amfphp;
class cvn_android_screen_manager;
class cvn_combodetails;
class cvn_loading;
class cvn_mobile_menu;
class cvn_notice;
class cvn_floating_links;

namespace cvn {

class ScreenCatalog;
class TouchInput;
namespace net {
class ImageTransfers;
}

namespace platform {
class Clock;
class SecureStore;
} // namespace platform

class ScreenContext {
public:
  // `root` holds every layout under its instance name; all are borrowed and outlive the
  // context.
  ScreenContext(QQuickItem &root, QQuickWindow &stage, TouchInput &touch, cvn_amfphp &gateway,
                net::ImageTransfers &images, ScreenCatalog &catalog, const Settings &settings,
                platform::PlatformServices platform);
  ScreenContext(const ScreenContext &) = delete;
  ScreenContext &operator=(const ScreenContext &) = delete;

  // The top-level instance of this name (layouts, backgrounds, headers, overlays); a null
  // handle when there is none.
  Control instance(const QString &name) const;
  QQuickItem &root_item() const { return root_; }
  QQuickWindow &stage() const { return stage_; }
  TouchInput &touch() const { return touch_; }
  cvn_amfphp &gateway() const { return gateway_; }
  // The website's image scripts: the signature and the form pages.
  net::ImageTransfers &images() const { return images_; }
  // Where screens declare their views, popups and mirrored forms as they are made.
  ScreenCatalog &catalog() const { return catalog_; }
  const Settings &settings() const { return settings_; }
  const platform::PlatformServices &platform() const { return platform_; }
  platform::Clock &clock() const { return *platform_.clock; }
  platform::SecureStore &secure_store() const { return *platform_.secure_store; }
  // Opens a page of the website (`path` such as "/privacy-policy/") in the system browser,
  // in a new window; false when nothing opened it.
  bool open_website_page(const QString &path) const;

  // The signed-in user's record (see user_record.h); the login writes it.
  UserRecord &user_record() const { return user_record_; }

  // The installation's identifier, settled by start-up before the first remote call.
  const QString &device_id() const { return device_id_; }
  void set_device_id(const QString &id) { device_id_ = id; }

  // The user name and password as typed at the sign-in that opened the session, which the
  // image requests carry; the login binds where they are kept.
  using SignInDetails = std::pair<QString, QString>;
  void bind_sign_in_details(std::function<SignInDetails()> details) {
    sign_in_details_ = std::move(details);
  }
  // Who asks in an image request: the user record's id, the sign-in details, the device.
  net::ImageIdentity image_identity() const;
  // The signed address of an image request for the signed-in user, on the website host.
  QUrl image_address(net::ImageEndpoint endpoint, int page_num = 0) const;

  // The shell's shared parts. Start-up makes them in its fixed order, and each attaches
  // itself here as it is made; they are reached at the moment of use.
  cvn_android_screen_manager &screens() const { return need(screens_, "the screen manager"); }
  alerts &alert_box() const { return need(alerts_, "the alert box"); }
  cvn_loading &loading() const { return need(loading_, "the busy indicator"); }
  cvn_combodetails &combo_details() const { return need(combo_details_, "the option screen"); }
  cvn_mobile_menu &mobile_menu() const { return need(mobile_menu_, "the mobile menu"); }
  cvn_notice &notice() const { return need(notice_, "the notice line"); }
  cvn_floating_links &header_links() const { return need(header_links_, "the header links"); }
  bool has_screens() const { return screens_ != nullptr; }

  void attach(cvn_android_screen_manager &m) { screens_ = &m; }
  void attach(alerts &a) { alerts_ = &a; }
  void attach(cvn_loading &l) { loading_ = &l; }
  void attach(cvn_combodetails &c) { combo_details_ = &c; }
  void attach(cvn_mobile_menu &m) { mobile_menu_ = &m; }
  void attach(cvn_notice &n) { notice_ = &n; }
  void attach(cvn_floating_links &l) { header_links_ = &l; }

private:
  template <class T> static T &need(T *part, const char *what) {
    if (!part) throw std::logic_error(std::string(what) + " was used before start-up made it");
    return *part;
  }

  QQuickItem &root_;
  QQuickWindow &stage_;
  TouchInput &touch_;
  cvn_amfphp &gateway_;
  net::ImageTransfers &images_;
  ScreenCatalog &catalog_;
  const Settings &settings_;
  platform::PlatformServices platform_;
  QString device_id_;
  std::function<SignInDetails()> sign_in_details_;
  mutable UserRecord user_record_;
  cvn_android_screen_manager *screens_ = nullptr;
  alerts *alerts_ = nullptr;
  cvn_loading *loading_ = nullptr;
  cvn_combodetails *combo_details_ = nullptr;
  cvn_mobile_menu *mobile_menu_ = nullptr;
  cvn_notice *notice_ = nullptr;
  cvn_floating_links *header_links_ = nullptr;
};

} // namespace cvn
