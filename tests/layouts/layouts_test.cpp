// The layouts of the app: every view and popup in both orientations, the watched fields of
// every form in both layouts, and the account, guidance and shell screens rendered at phone
// size in both orientations and held to the design rules (48 dp targets with accessible
// names, text sizes, nothing named off screen). Set CORVANE_LAYOUT_SHOTS to a directory to
// keep the pictures.
#include "app/driver/test_driver.h"
#include "app/global.h"
#include "exam/cvn_send_to_cme.h"
#include "exam/cvn_send_to_mc.h"
#include "finder/cvn_find_cme.h"
#include "letters/cvn_clearance.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combodetails.h"
#include "shell/cvn_notice.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"
#include "shell/us_states.h"
#include "tests/driver/offline_settings.h"
#include "tests/layouts/layout_checks.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace cvn {
namespace {

// The same 915 by 412 as the phone-landscape row of kSurfaces. The tests tell orientation by
// comparing width with height, so this has to stay wider than it is tall.
constexpr QSize kPhoneLandscape{915, 412};

// Boots the app with the offline settings on a surface of the given size. The tests that call it
// assert the pointer before they use it, since the rest of a test means nothing without a running
// app.
std::unique_ptr<TestDriver> boot(QSize surface = TestDriver::kPhonePortrait) {
  return testing::boot_offline(surface);
}

// Looks the manager up by name at every call, so no reference to it is kept from one test's driver
// to the next. The result is dereferenced at once, so a driver has to be up first; every use in
// these tests comes after a boot or from inside a Shot, which is handed one.
cvn_android_screen_manager &screens() {
  return *Global::getInstance().object<cvn_android_screen_manager>(
      QStringLiteral("cvn_android_screen_manager"));
}

// A layout by instance name: top-level in the root, or (the landscape exam menu) deeper.
QQuickItem *layout_item(const TestDriver &driver, const QString &name) {
  // The direct lookup goes first because it settles the common case; the second line then looks
  // below the root item. Either may find nothing, so the result can be null and callers assert it
  // before reading a size or a property.
  if (QQuickItem *top = driver.control(name).item()) return top;
  return Control(&driver.context().root_item()).child(name).item();
}

// How many colours the picture holds, counting up to `cap`.
int distinct_colours(const QImage &image, int cap) {
  // Reads every third pixel both ways, which is at most 138 by 305 samples on a 412 by 915
  // picture. Both loops stop once `cap` colours are found, so the result never exceeds `cap` and a
  // busy picture costs little. A caller can therefore ask for "at least 16" by passing 16 and
  // comparing with 16.
  QSet<QRgb> seen;
  for (int y = 0; y < image.height() && seen.size() < cap; y += 3)
    for (int x = 0; x < image.width() && seen.size() < cap; x += 3)
      seen.insert(image.pixel(x, y));
  return int(seen.size());
}

// The separator starts each further line with two spaces, to line up with the first one, which the
// callers print after a line break and two spaces of their own.
std::string joined(const QStringList &lines) {
  return lines.join(QStringLiteral("\n  ")).toStdString();
}

// Walks both tables of the screen catalog, so a screen added there is covered with no change here.
// A missing item ends the test, because its size is read next; a missing pane is only recorded and
// the walk goes on.
TEST(LayoutsTest, EveryViewAndPopupHasBothLayoutsAndABackgroundWithASize) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  // Pointers are listed so that neither table is copied. It works because both tables have the
  // same type, which `auto` needs for a braced list.
  for (const auto *table : {&screens().ref.catalog().views(), &screens().ref.catalog().popups()}) {
    for (const ScreenDef &def : *table) {
      for (const QString &name : {def.landscape, def.portrait, def.background}) {
        SCOPED_TRACE(def.id.toStdString() + " " + name.toStdString());
        // The lookup that also goes below the root is needed here: the landscape exam menu is not
        // a top-level item and a plain control lookup would miss it.
        const QQuickItem *item = layout_item(*driver, name);
        ASSERT_NE(item, nullptr);
        EXPECT_GT(item->width(), 0);
        EXPECT_GT(item->height(), 0);
      }
      for (const QString &pane : {def.landscape_pane, def.portrait_pane}) {
        // A pane is optional: an empty name means that the screen has none in that orientation, so
        // there is nothing to look for.
        if (pane.isEmpty()) continue;
        EXPECT_NE(layout_item(*driver, pane), nullptr) << pane.toStdString();
      }
    }
  }
}

// One rule for every popup: the header is dimmed under it as under any other. The send
// screens open on a confirmation popup of their own, and the about screen's learn-more
// panels lie inside it; they count as popups here.
TEST(LayoutsTest, EveryPopupDimsTheHeaderAlike) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  QTemporaryDir temp;
  const QString file = temp.filePath(QStringLiteral("shot.png"));
  // One driver serves both orientations, so whatever a pass shows it has to hide again before the
  // next one starts.
  for (const QSize surface : {TestDriver::kPhonePortrait, kPhoneLandscape}) {
    SCOPED_TRACE(surface.width() > surface.height() ? "landscape" : "portrait");
    ASSERT_TRUE(driver->resize(surface.width(), surface.height()));
    // A point of the header's plain brand fill, clear of the name and the links.
    const QPoint header(surface.width() * 2 / 5, 3);
    // Waits for the screen to come to rest, takes a picture and reads one pixel of it. Each call
    // overwrites the same file. At 915 by 412 the point is x = 366, y = 3. Without the settling, a
    // picture could catch a screen that is still changing.
    auto header_colour = [&] {
      driver->settle();
      EXPECT_TRUE(driver->screenshot(file));
      return QImage(file).pixel(header);
    };
    screens().show_view(QStringLiteral("dashboard"));
    // The undimmed colour, taken over the dashboard with nothing above it. It is measured again
    // for each orientation because the two headers are different items.
    const QRgb plain = header_colour();
    const bool portrait = surface.height() > surface.width();
    // The pointers refer to the catalog's own rows, so the catalog must not change while the list
    // is in use. The flag decides how a row is shown and hidden, and whether it may be skipped as
    // covering the header.
    std::vector<std::pair<const ScreenDef *, bool>> shown; // the row, is a view
    for (const ScreenDef &def : screens().ref.catalog().popups())
      shown.emplace_back(&def, false);
    for (const char *id : {"send-to-cme", "send-to-mc"})
      shown.emplace_back(screens().ref.catalog().find_view(QString::fromLatin1(id)), true);
    // Set by the first row that is measured, then held as the colour that the later rows must
    // match. It is declared inside the loop so that each orientation gets its own reference.
    std::optional<QRgb> dimmed;
    for (const auto &[def, is_view] : shown) {
      SCOPED_TRACE(def->id.toStdString());
      if (is_view) {
        screens().show_view(def->id);
      } else {
        // The dashboard is put back under each popup, so that what lies behind the dimming is the
        // same as when `plain` was measured.
        screens().show_view(QStringLiteral("dashboard"));
        screens().show_popup(def->id);
      }
      driver->settle();
      // A popup that stands over the header hides it rather than dims it.
      const QQuickItem *layout = layout_item(*driver, portrait ? def->portrait : def->landscape);
      ASSERT_NE(layout, nullptr);
      // The layout's own rectangle is mapped to the screen, scale and position included, and
      // tested against the sampled point. A popup that contains the point would show its own fill
      // there, not the header. Views are exempt from this test: the send screens lie over the
      // header and still have to be measured.
      const bool covers =
          !is_view &&
          layout->mapRectToScene(QRectF(0, 0, layout->width(), layout->height())).contains(header);
      if (covers) {
        // The hiding at the end of the loop body is not reached after `continue`, so it is done
        // here; otherwise this popup would still be up when the next row is measured.
        screens().hide_popups();
        continue;
      }
      const QRgb seen = header_colour();
      // Checked apart from the comparison below, because rows that all failed to dim would still
      // agree with each other.
      EXPECT_NE(seen, plain) << "the header is not dimmed";
      if (!dimmed) dimmed = seen;
      // Compared as "#rrggbb" text, which leaves alpha out and makes a failure show both colours
      // in readable form. For the row that has just set `dimmed` the comparison holds by itself.
      EXPECT_EQ(QColor(seen).name().toStdString(), QColor(*dimmed).name().toStdString());
      if (is_view)
        screens().hide_view(def->id);
      else
        screens().hide_popups();
    }
    // The about screen's learn-more panels lie inside the view, over its own dim.
    const QString about =
        portrait ? QStringLiteral("about_new_mobile_mc/") : QStringLiteral("about_new_mc/");
    // These panels are not rows of the popups table, so they are shown by their paths inside the
    // layout. The dimming item and the panel are two separate controls and both are needed to get
    // the state under test.
    screens().show_view(QStringLiteral("about"));
    for (const char *part : {"popupbg_mc", "about_learn_more_mc"})
      driver->control(about + QString::fromLatin1(part)).show();
    // `value_or` keeps the expression defined even if each popup was skipped and no reference
    // colour was ever set.
    EXPECT_EQ(QColor(header_colour()).name().toStdString(),
              QColor(dimmed.value_or(plain)).name().toStdString())
        << "the header is not dimmed under the about screen's panels";
    for (const char *part : {"popupbg_mc", "about_learn_more_mc"})
      driver->control(about + QString::fromLatin1(part)).hide();
  }
  // Dimmed, the header still answers: the send screens lie over it but take none of its taps.
  ASSERT_TRUE(
      driver->resize(TestDriver::kPhonePortrait.width(), TestDriver::kPhonePortrait.height()));
  // The loop ended in landscape, and the icon tapped below belongs to the portrait header, hence
  // the return to the portrait size just above.
  screens().show_view(QStringLiteral("send-to-cme"));
  driver->settle();
  const QString icon = QStringLiteral("header_portrait_mc/mobile_menu_icon_mc");
  int taps = 0;
  // The handler only counts. A count of 0 would mean that the send screen took the tap or that it
  // was lost, and 2 that it was delivered twice.
  driver->context().touch().on_click(driver->control(icon), [&](const PointerInfo &) { ++taps; });
  ASSERT_TRUE(driver->tap(icon)) << driver->error().toStdString();
  EXPECT_EQ(taps, 1);
}

// A popup that lies inside its view (the send screens' confirmation, the about screen's
// panels) dims the whole screen as a popup's own background does, at every size: on a tablet
// the send screens are scaled to the screen's height and stand in a column, and the screen
// runs on below them. Each point near the screen's edges is the undimmed colour under
// black at 40 %.
TEST(LayoutsTest, APopupInsideItsViewDimsTheWholeScreenAtEverySize) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  QTemporaryDir temp;
  const QString file = temp.filePath(QStringLiteral("shot.png"));
  // Pictures are written to one file and read back into memory, so an earlier image stays intact
  // when the next picture overwrites the file.
  auto shot = [&] {
    driver->settle();
    EXPECT_TRUE(driver->screenshot(file));
    return QImage(file);
  };
  const struct {
    const char *view;
    const char *popup; // under the layout
  } cases[] = {
      {"send-to-cme", "ssn_popup_mc"},
      {"send-to-mc", "ssn_popup_mc"},
      {"about", "popupbg_mc"},
  };
  // Three screens, each held both ways. The tall and narrow ones and the tablets have different
  // proportions, which matters because a layout fitted to one dimension can leave part of the
  // screen uncovered in the other.
  for (const QSize size : {QSize(412, 915), QSize(915, 412), QSize(360, 640), QSize(640, 360),
                           QSize(800, 1280), QSize(1280, 800)}) {
    ASSERT_TRUE(driver->resize(size.width(), size.height())) << driver->error().toStdString();
    const bool portrait = size.height() > size.width();
    const int w = size.width(), h = size.height();
    // At 412 by 915 these are (2, 457), (409, 457), (2, 912), (409, 912) and (206, 912): both
    // sides at mid-height, both lower corners and the middle of the bottom edge. An overlay that
    // stops short of a side or of the bottom leaves at least one of them undimmed.
    const QPoint points[] = {
        {2, h / 2}, {w - 3, h / 2}, {2, h - 3}, {w - 3, h - 3}, {w / 2, h - 3}};
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.view) + " at " + std::to_string(w) + "x" + std::to_string(h));
      const ScreenDef *def = screens().ref.catalog().find_view(QString::fromLatin1(c.view));
      ASSERT_NE(def, nullptr);
      screens().show_view(QStringLiteral("login")); // takes every other view away
      screens().show_view(def->id);
      Control popup = driver->control((portrait ? def->portrait : def->landscape) + '/' + c.popup);
      ASSERT_TRUE(popup.exists());
      // The undimmed picture has to come from the same screen with nothing but the popup taken
      // away, so that a difference between the two pictures is the popup's doing. The send screens
      // open with theirs already up, so it is hidden explicitly first.
      popup.hide();
      const QImage plain = shot();
      popup.show();
      const QImage dimmed = shot();
      for (const QPoint &p : points) {
        // Black at 40 % leaves 60 % of each channel: 200 becomes 120, and 118 to 122 pass. The
        // margin absorbs rounding in the blend. A point that was already black passes either way,
        // since 60 % of 0 is 0.
        const QColor was(plain.pixel(p)), now(dimmed.pixel(p));
        SCOPED_TRACE(std::to_string(p.x()) + "," + std::to_string(p.y()));
        EXPECT_NEAR(now.red(), was.red() * 0.6, 2.5);
        EXPECT_NEAR(now.green(), was.green() * 0.6, 2.5);
        EXPECT_NEAR(now.blue(), was.blue() * 0.6, 2.5);
      }
      // Left hidden, so that the next view, or the same view at the next size, does not start with
      // this overlay in place.
      popup.hide();
    }
  }
}

// A rounded box drawn under a layout's fractional scale is one piece: where a corner meets
// the straight edges, every pixel is the box's own fill, never what lies behind it. Checked
// on a filled button (the alert's Close) and a white one on the brand colour (the about
// screen's), in both orientations.
TEST(LayoutsTest, RoundedBoxesShowNothingBehindThemWhereTheirCornersMeetTheirEdges) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  QTemporaryDir temp;
  const QString file = temp.filePath(QStringLiteral("shot.png"));
  for (const QSize surface : {TestDriver::kPhonePortrait, kPhoneLandscape}) {
    const bool portrait = surface.height() > surface.width();
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    ASSERT_TRUE(driver->resize(surface.width(), surface.height()));
    // Built anew in each pass because the paths depend on the orientation. The lambda that raises
    // the alert refers to the local driver, so it is run inside the pass and not kept.
    const struct {
      std::function<void()> show;
      QString box;
    } cases[] = {
        {[&] {
           driver->controller<alerts>()->showalert(QStringLiteral("E-mail sent"),
                                                   QStringLiteral("Sent."));
         },
         portrait ? QStringLiteral("alert_mobile_mc/close_btn")
                  : QStringLiteral("alert_mc/close_btn")},
        {[] { screens().show_view(QStringLiteral("about")); },
         portrait ? QStringLiteral("about_new_mobile_mc/register_mc")
                  : QStringLiteral("about_new_mc/register_mc")},
    };
    for (const auto &c : cases) {
      SCOPED_TRACE(c.box.toStdString());
      c.show();
      driver->settle();
      ASSERT_TRUE(driver->screenshot(file));
      const QImage image(file);
      QQuickItem *box = driver->control(c.box).item();
      ASSERT_NE(box, nullptr);
      // The expected colour is read from the box itself, so a change of theme needs no change
      // here. What is tested is that the drawn pixels agree with the property.
      const QRgb fill = box->property("color").value<QColor>().rgb();
      const QRectF drawn = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
      // The radius is in the item's own units while the picture is in screen pixels, so it is
      // multiplied by the scale the box is drawn at. A radius of 10 on a box 200 wide that is
      // drawn 150 wide gives 10 * 150 / 200 = 7.5 pixels.
      const qreal corner = box->property("radius").toReal() * drawn.width() / box->width();
      // The columns on either side of each corner's inner edge, over the corner's rows.
      int stray = 0;
      // Three columns are read around each seam. With the left edge at 20.3 and a corner of 7.5
      // the seam is at 27.8, so columns 26, 27 and 28 are read. The rows start and stop short of
      // the top and bottom, where the outline blends with the background and would count as stray.
      // The comparison is exact, so a single blended pixel in the columns fails the test.
      for (const qreal edge : {drawn.left() + corner, drawn.right() - corner})
        for (int x = int(edge) - 1; x <= int(edge) + 1; ++x)
          for (int y = int(std::ceil(drawn.top())) + 2; y < int(drawn.bottom()) - 2; ++y)
            if (image.pixel(x, y) != fill) ++stray;
      EXPECT_EQ(stray, 0) << "pixels not of the box's fill where its corners meet its edges";
      // Both cases run on one driver, so the alert is taken down before the about screen is shown
      // and photographed.
      screens().hide_popups();
    }
  }
}

// The watched fields of one form (the names are the same in both layouts).
struct Form {
  // Becomes the test's name once its other characters are replaced, so it has to differ from the
  // other forms' names after that too.
  const char *name;
  const char *landscape;
  const char *portrait;
  // A path can go through a container, as in "ssn_popup_mc/last4_txt". The ending is more than a
  // label: the test picks its checks by it.
  std::vector<const char *> fields; // paths below the layout; *_cb are selection lists
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const Form &form, std::ostream *os) {
  *os << form.name;
}

// All forms share one running app, which saves a boot per form. That is sound because the test
// only looks controls up and reads them; a test that changed a control would leak its change into
// the forms after it and would need a driver of its own.
class FormFieldsTest : public ::testing::TestWithParam<Form> {
protected:
  // Ownership passes to the static pointer and comes back in TearDownTestSuite. A failed boot
  // leaves null here, which each test then reports through its own assertion.
  static void SetUpTestSuite() { driver_ = boot().release(); }
  static void TearDownTestSuite() {
    delete driver_;
    driver_ = nullptr;
  }
  // A plain pointer, deleted when the suite ends, so the app is gone before static objects are
  // destroyed at exit.
  static TestDriver *driver_;
};
TestDriver *FormFieldsTest::driver_ = nullptr;

// Neither layout is shown and the screen is never turned: the items of both orientations can be
// looked up whichever one is in use. The path's ending then selects what kind of control is
// expected.
TEST_P(FormFieldsTest, EveryWatchedFieldIsInBothLayouts) {
  ASSERT_TRUE(driver_);
  const Form &form = GetParam();
  for (const char *layout : {form.landscape, form.portrait}) {
    for (const char *field : form.fields) {
      const QString path = QString::fromLatin1(layout) + '/' + QString::fromLatin1(field);
      SCOPED_TRACE(path.toStdString());
      const Control c = driver_->control(path);
      ASSERT_TRUE(c.exists());
      // For example "login_mobile_mc/username_txt" has to be the text input or text edit itself.
      // An item that merely wraps one would fail, although it has the right name.
      if (path.endsWith(QStringLiteral("_txt"))) {
        // The field itself carries the name: its text, focus and keys are the control's.
        EXPECT_TRUE(c.item()->inherits("QQuickTextInput") || c.item()->inherits("QQuickTextEdit"))
            << c.item()->metaObject()->className();
      } else if (path.endsWith(QStringLiteral("_cb")) &&
                 !path.endsWith(QStringLiteral("terms_cb"))) {
        // A selection list needs both parts, the text of the current choice and the part that
        // opens the list. `terms_cb` is kept out of this branch by name: it has the ending of a
        // list but is a checkbox, so it falls through to the last check.
        EXPECT_TRUE(c.child(QStringLiteral("selected_txt")).exists());
        EXPECT_TRUE(c.child(QStringLiteral("open_mc")).exists());
      } else {
        // An undeclared property reads back as an invalid value, so this fails when the item has
        // no `look` at all, whatever value it holds otherwise.
        EXPECT_TRUE(c.item()->property("look").isValid()) << "a checkbox has looks";
      }
    }
  }
}

// Each row becomes one test that covers both layouts. A field added to a form belongs in its list
// here, since the test knows of no field that is not listed.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormFieldsTest,
    ::testing::Values(
        Form{"login", "login_mc", "login_mobile_mc", {"username_txt", "password_txt"}},
        Form{"registration",
             "register_mc",
             "register_mobile_mc",
             {"name_txt", "email_txt", "password_txt", "confirm_password_txt", "terms_cb"}},
        Form{"e-mail verification",
             "verify_email_panel_mc",
             "verify_email_panel_mobile_mc",
             {"verification_code_txt"}},
        Form{"password reset",
             "reset_password_mc",
             "reset_password_mobile_mc",
             {"password_txt", "retype_password_txt"}},
        Form{"account reactivation",
             "reactivate_account_mc",
             "reactivate_account_mobile_mc",
             {"answer1_txt", "answer2_txt"}},
        Form{"medical certificate",
             "certification_mc",
             "certification_mobile_mc",
             {"last_exam_day_txt", "last_exam_month_txt", "last_exam_year_txt",
              "expiration_day_txt", "expiration_month_txt", "expiration_year_txt",
              "examiner_name_txt", "examiner_address_txt", "examiner_city_txt",
              "examiner_state_txt", "examiner_zip_txt", "examiner_phone_txt"}},
        Form{"personal information",
             "personal_mc",
             "personal_mobile_mc",
             {"first_name_txt", "middle_initial_txt", "last_name_txt", "address_txt", "city_txt",
              "zip_txt", "dob_day_txt", "dob_month_txt", "dob_year_txt", "phone1_txt", "phone2_txt",
              "phone3_txt", "license_number_txt", "state_cb", "issuing_state_cb", "gender_cb",
              "certificate_2years_cb", "clp_cdl_cb"}},
        Form{"medical history",
             "medical_history_mc",
             "medical_history_mobile_mc",
             {"medications_mc/medications_txt", "surgeries_mc/surgeries_txt", "other_mc/other_txt",
              "treating_providers_mc/treating_providers_txt"}},
        Form{"send to examiner",
             "send_to_cme_mc",
             "send_to_cme_mobile_mc",
             {"ssn_popup_mc/last4_txt"}},
        Form{"send to motor carrier",
             "send_to_mc_mc",
             "send_to_mc_mobile_mc",
             {"ssn_popup_mc/last4_txt"}},
        Form{"questionnaire", "q_a_new_mc", "q_a_new_mobile_mc", {"number_entry_txt"}},
        Form{"questionnaire explanation",
             "qa_more_info_mc",
             "qa_more_info_mobile_mc",
             {"answer_txt"}},
        Form{"examiner search location",
             "find_cme_list_change_location_mc",
             "find_cme_list_change_location_mobile_mc",
             {"location_panel_mc/city_txt", "location_panel_mc/state_cb"}},
        Form{"security questions",
             "security_questions_mc",
             "security_questions_mobile_mc",
             {"answer1_txt", "answer2_txt", "answer3_txt", "question1_cb", "question2_cb",
              "question3_cb"}}),
    [](const ::testing::TestParamInfo<Form> &p) {
      // GoogleTest accepts only letters, digits and underscores here, so "e-mail verification"
      // becomes "e_mail_verification". The cast matters because `isalnum` is undefined for
      // negative values, which a plain `char` can hold.
      std::string name;
      for (const char *c = p.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// One picture of a screen: how to bring it up, and the layout the rules are checked on.
struct Shot {
  // Used for the test's name and the picture's file name, so it must be unique. It also steers
  // other code: a catalog screen counts as covered only if a shot bears its exact id, names that
  // start with "about" or "things-you-should-know" also go to the large-text test, and those that
  // start with "mobile-menu" are limited to portrait.
  std::string name;
  // Brings the screen up in the current orientation; returns the instance to check.
  std::function<QString(TestDriver &, bool portrait)> show;
  // Makes ScreenShotTest pass over the landscape sizes. LargeTextTest does not look at it, which
  // is fine as long as no guidance shot sets it.
  bool portrait_only = false; // the mobile menu opens only from the portrait header
};

void PrintTo(const Shot &shot, std::ostream *os) {
  *os << shot.name;
}

// The id has to be in the catalog, since the row found is used without a test. `portrait` must
// agree with the size the driver has at that moment, or the name returned is that of the layout
// that is not in use. The driver parameter is unused and marks that one must be running.
QString view(TestDriver &, const QString &id, bool portrait) {
  screens().show_view(id);
  const ScreenDef *def = screens().ref.catalog().find_view(id);
  return portrait ? def->portrait : def->landscape;
}

// Works as `view` does, but from the popups table. No view is chosen first, so the popup comes up
// over whatever the driver was already showing.
QString popup(TestDriver &, const QString &id, bool portrait) {
  screens().show_popup(id);
  const ScreenDef *def = screens().ref.catalog().find_popup(id);
  return portrait ? def->portrait : def->landscape;
}

// Builds a description only; nothing is shown until the test calls `show`. That delay is needed
// because the list of shots is made for registering the tests, when there is no driver yet. The
// lambda keeps the bare pointer, so `id` has to be a string literal or something else that lives
// as long.
Shot view_shot(const char *id) {
  return {std::string(id), [id](TestDriver &d, bool p) { return view(d, id, p); }};
}
// The plain id is the name, which is what EveryViewAndPopupHasAShot looks for; the variants built
// below add a suffix and so do not count as the screen's own shot.
Shot popup_shot(const char *id) {
  return {std::string(id), [id](TestDriver &d, bool p) { return popup(d, id, p); }};
}
// The screen with these controls shown as well: notes that one submit or one reply can
// raise together, or the password rules while the password is typed.
Shot with_shown(Shot shot, const char *state, QStringList names) {
  // Copied out so that the new lambda owns the inner one. The `shot` parameter is gone by the time
  // the test runs.
  auto show = shot.show;
  // The name grows by the state: "login" with "refused-submit" gives "login-refused-submit". The
  // inner `show` runs first because it both brings the screen up and says which layout the names
  // are to be looked up in.
  return {shot.name + "-" + state, [show, names](TestDriver &d, bool p) {
            const QString layout = show(d, p);
            for (const QString &name : names) {
              Control c = d.control(layout + '/' + name);
              // Makes a renamed or removed note fail under its own name, where the picture would
              // otherwise just lack it.
              EXPECT_TRUE(c.exists()) << name.toStdString();
              c.show();
            }
            return layout;
          }};
}
// The screen with the place of the service's data in one of its looks (`state` "loading",
// "empty" or "ready"), set on the layout, or on the named list pane that is then checked.
Shot with_data_state(Shot shot, const char *state, const char *pane = nullptr,
                     const char *pane_portrait = nullptr) {
  auto show = shot.show;
  // With a pane the name also gets "-rows": "find-cme-list-empty-rows" against "qa-empty" for a
  // state set on the layout itself.
  return {shot.name + "-" + state + (pane ? "-rows" : ""),
          [show, state, pane, pane_portrait](TestDriver &d, bool p) {
            QString layout = show(d, p);
            // The pane replaces the layout both as the item that takes the state and as the one
            // that is checked. The two pane names go together: with only the landscape one given,
            // portrait would have no name to look up.
            if (pane) layout = QString::fromLatin1(p ? pane_portrait : pane);
            d.control(layout).item()->setProperty("dataState", QString::fromLatin1(state));
            return layout;
          }};
}
// A learn-more panel of a guidance screen opened the way its controller opens it.
Shot with_panel(Shot shot, QStringList shown, QStringList hidden = {}) {
  auto show = shot.show;
  // The part after the last slash of the first shown path goes into the name, so `shown` must not
  // be empty and its first entry should be the panel: "about" with "about_learn_more_mc" gives
  // "about-about_learn_more_mc".
  return {shot.name + "-" + shown.first().section('/', -1).toStdString(),
          [show, shown, hidden](TestDriver &d, bool p) {
            // Showing comes before hiding, so a path that stood in both lists would end up hidden.
            const QString layout = show(d, p);
            for (const QString &path : shown)
              d.control(layout + '/' + path).show();
            for (const QString &path : hidden)
              d.control(layout + '/' + path).hide();
            return layout;
          }};
}
// An overlay shown by hand; its instance may differ by orientation.
Shot overlay_shot(const char *name, std::function<void(TestDriver &)> show, const char *landscape,
                  const char *portrait = nullptr) {
  // Without a portrait name the one instance serves both orientations, as for "loading_mc" and
  // "activity_alert_mc".
  return {name, [show, landscape, portrait](TestDriver &d, bool p) {
            show(d);
            return QString::fromLatin1(p && portrait ? portrait : landscape);
          }};
}

// The clearance letters popup with a few letters, for a buyer or a member; the rows lie in
// the pane under the layout, which is what is checked.
Shot clearance_shot(const char *state, bool member, int letters) {
  // No popup is opened here. The reply is handed straight to the controller, and ScreenShotTest
  // then expects the pane to be visible, so bringing it up is left to the handler.
  return {std::string("clearance-") + state, [member, letters](TestDriver &d, bool p) {
            // The user record is replaced before the letters arrive, so the handler already finds
            // the right kind of user. The flag is the text "1" or "0", not a number or a boolean.
            amf::Object user;
            user.set("is_plus_member", amf::Value(member ? "1" : "0"));
            d.context().user_record().replace(amf::Value(std::move(user)));
            const char *titles[] = {
                "Sleep apnea: a letter for a driver treated with CPAP, for the sleep doctor",
                "Brain bleed", "Diabetes mellitus treated with insulin", "Hypertension",
                "Vision: a letter for the eye doctor"};
            // The titles mix very short ones with ones long enough to wrap, so rows of different
            // heights are checked together. They repeat after five. With `letters` at 0 the reply
            // still carries the list, only empty, which is a different case from a reply without
            // one.
            amf::Array list;
            for (int k = 0; k < letters; ++k) {
              amf::Object letter;
              letter.set("product_id", amf::integer(k + 24));
              letter.set("title", amf::Value(titles[k % 5]));
              list.dense.emplace_back(std::move(letter));
            }
            amf::Object reply;
            reply.set("letters", amf::Value(std::move(list)));
            d.controller<cvn_clearance>()->handle_get_clearance_letters(
                amf::Value(std::move(reply)));
            return QString::fromLatin1(p ? "clearance_scrollpane_mobile_sp"
                                         : "clearance_scrollpane_sp");
          }};
}

// Examiners as the service lists them: a long name, a second address line or none.
amf::Value examiner_record(const char *title, const char *address2, double miles) {
  // Only the values that change the row's shape vary, namely the name, the second address line and
  // the distance; the rest is the same for each examiner. An absent second line is an empty
  // string, not a missing field.
  amf::Object o;
  o.set("title", amf::Value(title));
  o.set("address", amf::Value("1200 South Sixth Street"));
  o.set("address2", amf::Value(address2));
  o.set("city", amf::Value("Springfield"));
  o.set("state", amf::Value("IL"));
  o.set("zip", amf::Value("62703"));
  o.set("distance", amf::Value(miles));
  o.set("phone", amf::Value("(217) 555-0142"));
  o.set("office_hours", amf::Value("Monday to Friday 7 am to 5 pm, Saturday 8 am to noon"));
  return amf::Value(std::move(o));
}
// The order matters: find_cme_details_shot opens index 1, the longest name, which also has no
// second address line. The distances run from 0.04 to 25.5 so that small and two-digit values both
// appear.
amf::Value examiner_list() {
  amf::Array list;
  list.dense = {examiner_record("Route 66 Occupational Health", "Suite 400", 3.46),
                examiner_record("Capitol City DOT Physicals and Drug Testing for Commercial "
                                "Drivers",
                                "", 12.04),
                examiner_record("Prairie Clinic", "Building B", 0.04),
                examiner_record("Lincoln Land Medical Examiners", "", 25.5)};
  return amf::Value(std::move(list));
}

Shot find_cme_shot() {
  // The view is shown first and the reply handed over after it, so the rows arrive in a list that
  // is already on screen. The pane is returned, not the view's layout, because the rows are what
  // is to be checked.
  return {"find-cme-list-examiners", [](TestDriver &d, bool p) {
            screens().show_view(QStringLiteral("find-cme-list"));
            d.controller<cvn_find_cme>()->handle_get_cme_list(examiner_list());
            return QString::fromLatin1(p ? "find_cme_scrollpane_mobile_sp"
                                         : "find_cme_scrollpane_sp");
          }};
}
Shot find_cme_details_shot() {
  // Goes through the list, as a user would, before opening one examiner. The record comes from a
  // second, temporary list that lives until the end of that statement, so it is there for the
  // whole of the call but no pointer to it may be kept here.
  return {"find-cme-details-examiner", [](TestDriver &d, bool p) {
            screens().show_view(QStringLiteral("find-cme-list"));
            auto *finder = d.controller<cvn_find_cme>();
            finder->handle_get_cme_list(examiner_list());
            finder->show_details(examiner_list().get<amf::Array>()->dense[1]);
            return QString::fromLatin1(p ? "find_cme_details_mobile_mc" : "find_cme_details_mc");
          }};
}
// A send screen with its access code, as the service's reply leaves it.
template <class Screen> Shot code_shot(const char *id, const char *landscape, const char *mobile) {
  // Plays one whole request on the controller without the service: `reset` clears what an earlier
  // size left behind, `submit` puts the screen in the state of having asked, and the made-up reply
  // is handed in before the screen is shown. 3600 seconds is an hour. The screen type must offer
  // these four calls.
  return {std::string(id) + "-code", [landscape, mobile](TestDriver &d, bool p) {
            auto *screen = d.controller<Screen>();
            screen->reset();
            screen->submit();
            amf::Object reply;
            reply.set("access_code", amf::Value("QX7-2291"));
            reply.set("seconds_left", amf::integer(3600));
            screen->handle_show(amf::Value(std::move(reply)));
            screen->show();
            return QString::fromLatin1(p ? mobile : landscape);
          }};
}

// Called when the two shot suites are registered and again by the coverage test, so it must not
// need a driver; whatever does need one sits inside the lambdas. The explicit list comes first,
// and the panels of the two guidance screens are added after it.
std::vector<Shot> shots() {
  const Shot about = view_shot("about"), tysk = view_shot("things-you-should-know");
  // These two belong together on each screen where a password is chosen or typed, so login,
  // registration and password reset share the pair.
  const QStringList rules = {"password_note_mc", "password_error_mc"};
  std::vector<Shot> all = {
      view_shot("login"),
      with_shown(view_shot("login"), "refused-submit", {"username_error_mc", "password_error_mc"}),
      with_shown(view_shot("login"), "refused-login", {"login_error_mc"}),
      with_shown(view_shot("login"), "password-rules", rules),
      view_shot("register"),
      with_shown(view_shot("register"), "refused-submit",
                 {"name_error_mc", "email_error_mc", "password_error_mc",
                  "confirm_password_error_mc", "terms_error_mc"}),
      with_shown(view_shot("register"), "duplicate-email",
                 {"email_error_mc", "duplicate_email_error_mc"}),
      with_shown(view_shot("register"), "password-rules", rules),
      popup_shot("verify-email"),
      with_shown(popup_shot("verify-email"), "no-code", {"error_mc"}),
      with_shown(popup_shot("verify-email"), "refused-after-resend",
                 {"verification_failed_mc", "verification_resent_mc"}),
      popup_shot("login-locked"),
      popup_shot("reset-password"),
      with_shown(popup_shot("reset-password"), "refused-submit",
                 {"password_error_mc", "retype_password_error_mc"}),
      with_shown(popup_shot("reset-password"), "refused-by-service",
                 {"expired_password_error_mc", "invalid_password_error_mc"}),
      with_shown(popup_shot("reset-password"), "password-rules", rules),
      popup_shot("reactivate-account"),
      with_shown(popup_shot("reactivate-account"), "refused-submit",
                 {"answer1_error_mc", "answer2_error_mc"}),
      with_shown(popup_shot("reactivate-account"), "refused-answers", {"error_mc"}),
      popup_shot("security-questions"),
      with_shown(popup_shot("security-questions"), "refused-submit",
                 {"question1_error_mc", "question2_error_mc", "question3_error_mc",
                  "unique_error2_mc", "unique_error3_mc", "answer1_error_mc", "answer2_error_mc",
                  "answer3_error_mc"}),
      {"eula",
       [](TestDriver &d, bool p) {
         // Twelve numbered paragraphs, so that the text is longer than its box and the scrolling
         // layout is tried with real length.
         QString text;
         for (int i = 1; i <= 12; ++i)
           text += QStringLiteral("%1. The service and this app are provided to help you prepare "
                                  "for the medical examination. You agree to use them lawfully "
                                  "and to keep your sign-in details private.\n\n")
                       .arg(i);
         // Both layouts are filled whichever one is about to be shown, so the text does not depend
         // on the orientation. The state is set to ready as well, since the text alone is not what
         // these calls rely on to clear the loading look.
         for (const char *layout : {"eula_mc", "eula_mobile_mc"}) {
           d.control(layout).child("eula_txt").set_text(text);
           d.control(layout).set_data_state(DataState::Ready);
         }
         return popup(d, "eula", p);
       }},
      with_data_state(popup_shot("eula"), "loading"),
      with_data_state(popup_shot("eula"), "empty"),
      with_data_state(popup_shot("security-questions"), "empty"),
      with_data_state(view_shot("qa"), "empty"),
      with_data_state(popup_shot("find-cme-details"), "empty"),
      with_data_state(view_shot("find-cme-list"), "empty", "find_cme_scrollpane_sp",
                      "find_cme_scrollpane_mobile_sp"),
      with_data_state(view_shot("find-cme-list"), "loading", "find_cme_scrollpane_sp",
                      "find_cme_scrollpane_mobile_sp"),
      with_data_state(popup_shot("clearance"), "empty", "clearance_scrollpane_sp",
                      "clearance_scrollpane_mobile_sp"),
      with_data_state(popup_shot("clearance"), "loading", "clearance_scrollpane_sp",
                      "clearance_scrollpane_mobile_sp"),
      about,
      tysk,
      view_shot("dashboard"),
      view_shot("certification"),
      view_shot("personal"),
      view_shot("medical-history"),
      view_shot("signature"),
      view_shot("send-to-cme"),
      view_shot("get-form"),
      view_shot("capture-form"),
      view_shot("send-to-mc"),
      view_shot("qa"),
      view_shot("qa-completed"),
      view_shot("qa-more-info"),
      view_shot("exam-form"),
      view_shot("find-cme-list"),
      popup_shot("find-cme-change-location"),
      popup_shot("find-cme-details"),
      popup_shot("clearance"),
      find_cme_shot(),
      find_cme_details_shot(),
      code_shot<cvn_send_to_cme>("send-to-cme", "send_to_cme_mc", "send_to_cme_mobile_mc"),
      code_shot<cvn_send_to_mc>("send-to-mc", "send_to_mc_mc", "send_to_mc_mobile_mc"),
      clearance_shot("buyer", false, 5),
      clearance_shot("member", true, 3),
      clearance_shot("empty", false, 0),
      overlay_shot(
          "alert",
          [](TestDriver &d) {
            // The message is long enough to wrap and carries a bold run, so marked-up text is
            // measured too and not just plain words.
            d.controller<alerts>()->showalert(
                QStringLiteral("Helpful security tips"),
                QStringLiteral("Corvane does everything we can to keep your personal data "
                               "safe and secure. <b>Use a passcode</b> to lock your "
                               "device and set a time limit that locks it after a "
                               "period of inactivity."));
          },
          "alert_mc", "alert_mobile_mc"),
      overlay_shot(
          "busy", [](TestDriver &) { screens().show_loading(); }, "loading_mc"),
      overlay_shot(
          "notice",
          [](TestDriver &d) {
            d.context().notice().show_notice(
                QStringLiteral("Corvane can't make a secure connection to the service."));
          },
          "notice_mc", "notice_mobile_mc"),
      overlay_shot(
          "session-warning", [](TestDriver &d) { d.show_session_warning("30"); },
          "activity_alert_mc"),
      overlay_shot(
          "option-screen",
          [](TestDriver &d) {
            QList<ComboItem> rows;
            for (const UsState &state : us_states())
              rows.append({state.state_name, state.state_code});
            // The option list opens for a field, so the view that holds the field is shown first.
            // The field is then taken from the layout of the current orientation; the other layout
            // has one of the same name that is not on screen.
            screens().show_view(QStringLiteral("personal"));
            const Control field = d.control(screens().is_portrait() ? "personal_mobile_mc/state_cb"
                                                                    : "personal_mc/state_cb");
            d.context().combo_details().load_combo(rows, field, 4, QStringLiteral("State"));
          },
          "combo_details_scrollpane_sp", "combo_details_scrollpane_mobile_sp"),
      overlay_shot(
          "headers", [](TestDriver &) { screens().show_view(QStringLiteral("login")); },
          "floating_links_mc", "header_portrait_mc"),
      overlay_shot(
          "mobile-menu", [](TestDriver &d) { d.control("mobile_menu_mc").show(); },
          "mobile_menu_mc"),
      overlay_shot(
          "mobile-menu-signed-in",
          [](TestDriver &d) {
            // The signed-out and signed-in parts are two children of the same menu. One is hidden
            // as the other is shown, or both would be drawn in the same shot.
            d.control("mobile_menu_mc").show();
            d.control("mobile_menu_mc/menu_logged_out_mc").hide();
            d.control("mobile_menu_mc/menu_logged_in_mc").show();
          },
          "mobile_menu_mc"),
  };
  // `rfind` with position 0 tests the start of the name only, so this catches "mobile-menu" and
  // "mobile-menu-signed-in" and nothing that merely contains the words.
  for (Shot &shot : all)
    if (shot.name.rfind("mobile-menu", 0) == 0) shot.portrait_only = true;
  // The about screen's panels need their dimming item shown with them. The panel comes first in
  // the list because the shot is named after the first entry; the other way round, all five would
  // bear the same name.
  for (const char *panel :
       {"about_learn_more_mc", "medical_info_learn_more_mc", "helpful_reminders_learn_more_mc",
        "website_learn_more_mc", "disclaimer_learn_more_mc"})
    all.push_back(with_panel(about, {panel, "popupbg_mc"}));
  for (const char *panel :
       {"driver_certification_popup_mc", "medical_clearance_popup_mc", "waiting_periods_popup_mc",
        "required_testing_popup_mc", "waivers_popup_mc", "medication_popup_mc", "bring_popup_mc"})
    all.push_back(with_panel(tysk, {panel}));
  // Keeps its trailing slash so that the parts can be appended to it; `chopped(1)` takes the slash
  // off again to name the panel itself.
  const QString how = QStringLiteral("how_to_fill_out_the_form_popup_mc/");
  all.push_back(with_panel(tysk, {how.chopped(1)}));
  // Swaps the first step's parts for the second's. Each part is a separate control, so the
  // introduction, step, subheading and link of step 1 must all be hidden or they would lie under
  // the words of step 2.
  Shot step2 = with_panel(
      tysk,
      {how.chopped(1), how + "step2_mc", how + "subheader2_mc", how + "goto_step3_mc",
       how + "back_to_step1_mc"},
      {how + "intro_mc", how + "step1_mc", how + "subheader1_mc", how + "goto_step2_mc"});
  // All three shots of this panel start with the same path and so get the same name from
  // with_panel. The suffix keeps the test names and the picture files apart.
  step2.name += "-step2";
  all.push_back(step2);
  // Starts from the panel as first opened, not from step 2, so it is again step 1's parts that are
  // hidden. It has a way back and no way on.
  Shot step3 = with_panel(
      tysk, {how.chopped(1), how + "step3_mc", how + "subheader3_mc", how + "back_to_step2_mc"},
      {how + "intro_mc", how + "step1_mc", how + "subheader1_mc", how + "goto_step2_mc"});
  step3.name += "-step3";
  all.push_back(step3);
  return all;
}

// The screens the rules are checked at: a phone, a small phone and a tablet, each held both
// ways. Each is a new screen size, so every layout is fitted again for it.
struct Surface {
  // Goes into the picture's file name and the failure trace, so it has to differ between the rows.
  const char *name;
  QSize size;
};
constexpr Surface kSurfaces[] = {
    {"phone-portrait", {412, 915}},   {"phone-landscape", {915, 412}},
    {"small-portrait", {360, 640}},   {"small-landscape", {640, 360}},
    {"tablet-portrait", {800, 1280}}, {"tablet-landscape", {1280, 800}},
};

// Has no shared driver: each shot boots its own, so notes, replies and panels left on by one shot
// cannot show up in another. Within one shot the driver does go through all the sizes.
class ScreenShotTest : public ::testing::TestWithParam<Shot> {};

TEST_P(ScreenShotTest, ReadsAtEverySizeInBothOrientations) {
  const Shot &shot = GetParam();
  QTemporaryDir temp;
  // With the variable unset the pictures go to the temporary directory, which is removed with its
  // contents when the test ends.
  const QString kept = qEnvironmentVariable("CORVANE_LAYOUT_SHOTS");
  const QString dir = kept.isEmpty() ? temp.path() : kept;
  QDir().mkpath(dir);
  auto driver = boot();
  ASSERT_TRUE(driver);
  for (const Surface &surface : kSurfaces) {
    const bool portrait = surface.size.height() > surface.size.width();
    if (!portrait && shot.portrait_only) continue;
    SCOPED_TRACE(surface.name);
    ASSERT_TRUE(driver->resize(surface.size.width(), surface.size.height()))
        << driver->error().toStdString();
    // Has to come after the resize: both the item shown and the name returned depend on the
    // orientation.
    const QString instance = shot.show(*driver, portrait);
    driver->settle();
    QQuickItem *layout = layout_item(*driver, instance);
    ASSERT_NE(layout, nullptr) << instance.toStdString();
    // Guards against checking a layout that exists but is not on screen, for instance the other
    // orientation's, whose rules might hold or break with no bearing on what is seen.
    EXPECT_TRUE(layout->isVisible()) << instance.toStdString() << " is not shown";

    const QString file =
        QStringLiteral("%1/%2-%3.png")
            .arg(dir, QString::fromStdString(shot.name), QString::fromLatin1(surface.name));
    ASSERT_TRUE(driver->screenshot(file)) << driver->error().toStdString();
    const QImage image(file);
    // The rules are given the surface's size, so the picture must match it pixel for pixel; a
    // scaled picture would no longer show what the numbers describe.
    ASSERT_EQ(image.size(), surface.size);
    // The count stops at 16, so this reads as "16 or more". A blank or single-colour picture falls
    // far below that, while text with smoothed edges reaches it easily.
    EXPECT_GE(distinct_colours(image, 16), 16) << "a blank picture";

    const QStringList findings = testing::design_findings(*layout, surface.size);
    EXPECT_TRUE(findings.isEmpty()) << instance.toStdString() << ":\n  " << joined(findings);
  }
}

// The guidance screens follow the system's font scale: at twice the standard size every
// section, panel and step still shows all its words at every size, in both orientations,
// within the design rules, and its headings are announced as headings.
class LargeTextTest : public ::testing::TestWithParam<Shot> {};

TEST_P(LargeTextTest, GuidanceReadsWholeAtTwiceTheTextSize) {
  const Shot &shot = GetParam();
  // Booted here and not through `boot`, which takes only a surface size. The scale has to be among
  // the options the app starts with.
  DriverOptions options;
  options.settings = testing::offline_settings();
  options.text_scale = 2;
  QString error;
  auto driver = TestDriver::boot(options, &error);
  ASSERT_TRUE(driver) << error.toStdString();
  const QString kept = qEnvironmentVariable("CORVANE_LAYOUT_SHOTS");
  for (const Surface &surface : kSurfaces) {
    SCOPED_TRACE(surface.name);
    const bool portrait = surface.size.height() > surface.size.width();
    ASSERT_TRUE(driver->resize(surface.size.width(), surface.size.height()))
        << driver->error().toStdString();
    const QString instance = shot.show(*driver, portrait);
    driver->settle();
    driver->view().grabWindow(); // laid out at the new size
    QQuickItem *layout = layout_item(*driver, instance);
    ASSERT_NE(layout, nullptr) << instance.toStdString();
    // The pictures are an extra here and are not asserted; with the variable unset none is taken.
    // "-large-" in the name keeps them from overwriting those of ScreenShotTest when both use one
    // directory.
    if (!kept.isEmpty())
      driver->screenshot(
          QStringLiteral("%1/%2-large-%3.png")
              .arg(kept, QString::fromStdString(shot.name), QString::fromLatin1(surface.name)));
    // All three sets are gathered before the one check, so a failure lists everything wrong at
    // that size. The 2 passed to heading_findings is the same scale as in the options above and
    // has to change with it, since the size that counts as a heading depends on it.
    QStringList findings = testing::design_findings(*layout, surface.size);
    findings << testing::cut_off_text_findings(*layout) << testing::heading_findings(*layout, 2);
    EXPECT_TRUE(findings.isEmpty()) << instance.toStdString() << ":\n  " << joined(findings);
  }
}

// Picks by the start of the name, so panels and steps come along with their screens: 6 shots of
// the about screen and 11 of the other, 17 in all. A new panel built from either screen joins
// without a change here.
std::vector<Shot> guidance_shots() {
  std::vector<Shot> out;
  for (const Shot &shot : shots())
    if (shot.name.rfind("about", 0) == 0 || shot.name.rfind("things-you-should-know", 0) == 0)
      out.push_back(shot);
  return out;
}

// Where a screen whose controller does not yet set the data state shows the service's
// data, the layout's own default says what is there: the loading look while the data's
// place is empty, none once the data is in (a list pane: once it holds a row).
TEST(LayoutsTest, APlaceOfTheServicesDataShowsALookUntilItsDataIsIn) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  // A null `data` marks a list pane, which gets a row in place of a text. The layouts are the
  // portrait ones because the test never leaves the size it boots at.
  const struct {
    const char *screen;
    bool popup;
    const char *layout, *data, *look;
    const char *before; // the look before the data
  } cases[] = {
      {"find-cme-details", true, "find_cme_details_mobile_mc", "title_txt", "details_state_mc",
       "loading"},
      {"find-cme-list", false, "find_cme_scrollpane_mobile_sp", nullptr, "list_state_mc", "empty"},
      {"clearance", true, "clearance_scrollpane_mobile_sp", nullptr, "list_state_mc", "empty"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.layout);
    c.popup ? screens().show_popup(QString::fromLatin1(c.screen))
            : screens().show_view(QString::fromLatin1(c.screen));
    driver->settle();
    Control layout = driver->control(QString::fromLatin1(c.layout));
    const Control look = layout.child(QString::fromLatin1(c.look));
    EXPECT_EQ(layout.item()->property("dataState").toString().toStdString(), c.before);
    EXPECT_TRUE(look.visible());
    // The loading words must be there even for the panes that start on the empty look, so that
    // they are in place if the state changes to loading.
    EXPECT_FALSE(look.item()->property("loadingText").toString().isEmpty());
    // Declared outside the branch so that the row is still there when the state is checked.
    // setParentItem gives it a place in the pane but not an owner, so this pointer is what deletes
    // it, at the end of the pass.
    std::unique_ptr<QQuickItem> row;
    if (c.data) {
      layout.child(QString::fromLatin1(c.data)).set_text(QStringLiteral("Dr. Ana Ruiz"));
    } else {
      row = std::make_unique<QQuickItem>();
      row->setParentItem(layout.item()->property("contentItem").value<QQuickItem *>());
    }
    // Gives the layout time to react to the new text or row. Nothing here sets the state, so
    // "ready" can come only from the layout's own rule.
    driver->settle();
    EXPECT_EQ(layout.item()->property("dataState").toString(), QStringLiteral("ready"));
    EXPECT_FALSE(look.visible());
    screens().hide_popups();
  }
}

// A screen declared without a shot would go unchecked.
TEST(LayoutsTest, EveryViewAndPopupHasAShot) {
  auto driver = boot();
  ASSERT_TRUE(driver);
  // Collects the names only; no shot is run. The app is booted just to read the catalog, and each
  // id in it must then equal a name exactly, so a variant such as "login-refused-submit" does not
  // stand in for "login".
  std::set<std::string> shot;
  for (const Shot &s : shots())
    shot.insert(s.name);
  for (const auto *table : {&screens().ref.catalog().views(), &screens().ref.catalog().popups()})
    for (const ScreenDef &def : *table)
      EXPECT_TRUE(shot.count(def.id.toStdString())) << def.id.toStdString() << " has no shot";
}

INSTANTIATE_TEST_SUITE_P(Guidance, LargeTextTest, ::testing::ValuesIn(guidance_shots()),
                         [](const ::testing::TestParamInfo<Shot> &p) {
                           // "about-about_learn_more_mc" becomes "about_about_learn_more_mc". Two
                           // names that differ only in a hyphen and an underscore would collide,
                           // and GoogleTest refuses duplicates within a suite.
                           std::string name;
                           for (char c : p.param.name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
INSTANTIATE_TEST_SUITE_P(Screens, ScreenShotTest, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<Shot> &p) {
                           // The same replacement for the full list. The picture files keep the
                           // unchanged name, so "send-to-cme-code" is the file and
                           // "send_to_cme_code" the test to filter for.
                           std::string name;
                           for (char c : p.param.name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

} // namespace
} // namespace cvn
