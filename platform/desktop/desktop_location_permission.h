// The desktop's permission service: a desktop asks no permission of its own for the
// position, so the permission is always granted and the location service decides.
#pragma once

#include "platform/location_permission.h"

namespace cvn::platform {

class DesktopLocationPermission final : public LocationPermission {
public:
  void initialise() override {}
  bool supported() const override { return true; }
  void set_permissions(const QStringList &) override {}
  PermissionStatus status() const override { return PermissionStatus::Authorised; }
  void request_access() override {}
  void on_status_changed(std::function<void()>) override {}
};

} // namespace cvn::platform
