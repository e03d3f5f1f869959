// Boots the whole app offscreen for the screen manager's tests, and names what they ask of
// it: the manager, the layout of a screen in the orientation in force, drawn rectangles.
#pragma once

#include "app/driver/test_driver.h"
#include "shell/control.h"
#include "tests/driver/offline_settings.h"

#include <QRectF>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>

class cvn_android_screen_manager;

namespace cvn::testing {

inline constexpr QSize kPortrait{412, 915};
inline constexpr QSize kLandscape{915, 412};

cvn_android_screen_manager &screens();

// The rectangle a control is drawn in, in scene coordinates.
QRectF drawn(const Control &control);

// The test driver on a phone that starts in portrait.
class ShellTest : public ::testing::Test {
protected:
  void SetUp() override;
  // Turns the phone: width and height swap.
  void rotate();
  bool visible(const QString &path) const { return driver->visible(path); }
  std::string error() const { return driver->error().toStdString(); }

  std::unique_ptr<TestDriver> driver;
};

} // namespace cvn::testing
