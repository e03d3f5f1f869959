// A LocationPermission for tests: reports the status it is given, records every call in
// order, can throw from any step, and raises a status change when the test says so (or at
// once from request_access, with `answer_request`).
#pragma once

#include "platform/location_permission.h"

#include <optional>
#include <vector>

namespace cvn::platform {

class FakeLocationPermission final : public LocationPermission {
public:
  void initialise() override {
    log.push_back(QStringLiteral("initialise"));
    if (throw_on_initialise) throw PlatformError("the permission service did not start");
  }
  bool supported() const override {
    log.push_back(QStringLiteral("supported"));
    return supported_;
  }
  void set_permissions(const QStringList &names) override {
    log.push_back(QStringLiteral("set_permissions"));
    permissions = names;
  }
  PermissionStatus status() const override {
    log.push_back(QStringLiteral("status"));
    if (throw_on_status) throw PlatformError("the permission status could not be read");
    return status_;
  }
  void request_access() override {
    log.push_back(QStringLiteral("request_access"));
    if (throw_on_request) throw PlatformError("the permission could not be asked for");
    if (answer_request) raise_status_changed(*answer_request);
  }
  void on_status_changed(std::function<void()> changed) override { listener = std::move(changed); }

  // The user answered, or the settings changed: the status becomes `status` and the
  // listener hears of it.
  void raise_status_changed(PermissionStatus status) {
    status_ = status;
    if (listener) listener();
  }
  int requests() const {
    int n = 0;
    for (const QString &call : log)
      n += call == QLatin1String("request_access");
    return n;
  }

  PermissionStatus status_ = PermissionStatus::Authorised;
  bool supported_ = true;
  bool throw_on_initialise = false, throw_on_status = false, throw_on_request = false;
  // When set, request_access answers at once with this status.
  std::optional<PermissionStatus> answer_request;

  mutable std::vector<QString> log; // every call, by its name, in order
  QStringList permissions;
  std::function<void()> listener;
};

} // namespace cvn::platform
