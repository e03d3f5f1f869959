// The checkbox: its two looks, the tap that toggles it, and check/uncheck.
#include "shell/checkbox_mc.h"
#include "shell/screen_context.h"
#include "tests/combo/combo_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace cvn {
namespace {

class CheckboxTest : public ::testing::Test {
protected:
  void SetUp() override {
    driver = testing::boot_offline();
    ASSERT_TRUE(driver);
    ScreenContext &root = driver->context();
    QQuickItem *item = testing::make_control(*driver, QStringLiteral("Checkbox"), &root.root_item(),
                                             "test_box_mc");
    item->setPosition(QPointF(40, 400));
    item->setProperty("look", 2); // whatever the layout shows, a new box starts unchecked
    box = new checkbox_mc(root, Control(item), &root.root_item());
  }

  std::string error() const { return driver->error().toStdString(); }

  std::unique_ptr<TestDriver> driver;
  checkbox_mc *box = nullptr;
};

TEST_F(CheckboxTest, EachTapTogglesTheBox) {
  EXPECT_FALSE(box->is_checked());
  EXPECT_EQ(driver->look("test_box_mc"), 1);
  ASSERT_TRUE(driver->tap("test_box_mc")) << error();
  EXPECT_TRUE(box->is_checked());
  EXPECT_EQ(driver->look("test_box_mc"), 2);
  ASSERT_TRUE(driver->tap("test_box_mc")) << error();
  EXPECT_FALSE(box->is_checked());
  EXPECT_EQ(driver->look("test_box_mc"), 1);
}

TEST_F(CheckboxTest, CheckAndUncheckSetTheStateWhateverItWas) {
  box->check();
  box->check();
  EXPECT_TRUE(box->is_checked());
  EXPECT_EQ(driver->look("test_box_mc"), 2);
  box->uncheck();
  box->uncheck();
  EXPECT_FALSE(box->is_checked());
  EXPECT_EQ(driver->look("test_box_mc"), 1);
  // A press that slides off the box is no tap.
  ASSERT_TRUE(driver->tap("test_box_mc", 50, QPointF(10, 10), QPointF(10, 400))) << error();
  EXPECT_FALSE(box->is_checked());
}

} // namespace
} // namespace cvn
