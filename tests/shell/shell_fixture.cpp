#include "shell_fixture.h"

#include "app/global.h"
#include "shell/cvn_android_screen_manager.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace cvn::testing {

cvn_android_screen_manager &screens() {
  return *Global::getInstance().object<cvn_android_screen_manager>(
      QStringLiteral("cvn_android_screen_manager"));
}

QRectF drawn(const Control &control) {
  QQuickItem *item = control.item();
  if (!item) return {};
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void ShellTest::SetUp() {
  driver = boot_offline();
  ASSERT_TRUE(driver);
  // The start-up calls fail against the closed port; let them end now, so their fault
  // handling (which hides the busy indicator) cannot land in the middle of a test.
  ASSERT_TRUE(driver->wait_for_call(QStringLiteral("get_eula")));
  ASSERT_TRUE(driver->wait_for_call(QStringLiteral("get_security_questions")));
}

void ShellTest::rotate() {
  const QSize now = driver->view().size();
  ASSERT_TRUE(driver->resize(now.height(), now.width())) << error();
}

} // namespace cvn::testing
