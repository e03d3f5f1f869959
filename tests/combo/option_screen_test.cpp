// The selection list and its option screen, driven through real taps: opening, the tap rule
// that tells a choice from a scroll, the initial scroll, Done, and turning the phone.
#include "app/global.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/cvn_combodetails.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"
#include "tests/combo/combo_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace cvn {
namespace {

using testing::boot_offline;
using testing::expect_scrolling_panes;
using testing::make_control;

// The portrait pane and button have "mobile" in their names, the landscape ones do not. Both
// layouts exist at the same time, and the tests tell them apart by these names.
const QString kPortraitPane = QStringLiteral("combo_details_scrollpane_mobile_sp");
const QString kLandscapePane = QStringLiteral("combo_details_scrollpane_sp");
const QString kPortraitDone = QStringLiteral("combo_details_close_mobile_mc");
const QString kLandscapeDone = QStringLiteral("combo_details_close_mc");

// Row k has the label "Row k" and the value "vk", so a failed check shows at once which row was
// taken. A count of zero gives an empty list.
QList<ComboItem> numbered_rows(int count) {
  QList<ComboItem> rows;
  for (int k = 0; k < count; ++k)
    rows.append({QStringLiteral("Row %1").arg(k), QStringLiteral("v%1").arg(k)});
  return rows;
}

// Counts the events raised on one placed control.
struct EventCount {
  int changed = 0;
  int focus_in = 0;
  // The handlers write to this object, so it must stay in place for as long as the control can
  // raise events. Watching the same control twice would count each event twice.
  void watch(const Control &placed) {
    ComboEvents *events = ComboEvents::of(placed);
    QObject::connect(events, &ComboEvents::comboChanged, [this] { ++changed; });
    QObject::connect(events, &ComboEvents::comboFocusIn, [this] { ++focus_in; });
  }
};

// Places one list of 20 rows on the app root and opens the option screen from it. The tests work
// in portrait unless they resize the stage, and read the rows of both layouts, which are built and
// marked together.
class OptionScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    driver = boot_offline();
    ASSERT_TRUE(driver);
    expect_scrolling_panes(*driver);
    list = place_list(QStringLiteral("test_list_mc"), 300);
    list->load_data(numbered_rows(20));
    // Watching starts after the rows are loaded, so the counters hold only what the test itself
    // causes.
    events.watch(list->control());
  }

  // A list control placed on the app root, over the login view and under the option screen.
  cvn_combo *place_list(const QString &name, qreal y) {
    ScreenContext &root = driver->context();
    QQuickItem *item =
        make_control(*driver, QStringLiteral("SelectionList"), &root.root_item(), name);
    // On a stage 412 units wide, a list of 364 starting at 24 leaves a margin of 24 on the right
    // as well.
    item->setPosition(QPointF(24, y));
    item->setSize(QSizeF(364, 60));
    item->setProperty("text", QStringLiteral("Choose one"));
    // Both items are children of the app root, which stacking needs. The list goes beneath the
    // option screen's background and is covered by it while the screen is open.
    item->stackBefore(root.instance(QStringLiteral("combo_details_bg_mc")).item());
    return new cvn_combo(root, Control(item), &root.root_item());
  }

  static cvn_combodetails *details() { return testing::combo_details(); }
  static cvn_android_screen_manager *manager() { return testing::screen_manager(); }

  bool tap_row(int k, qint64 hold_ms = 50, qreal dy = 0) {
    return testing::tap_option_row(*driver, k, hold_ms, dy);
  }

  // Returns the indexes of the marked rows in list order. On the way it checks that each row's
  // picture agrees with its flag: look 2 when marked, look 1 when not.
  std::vector<int> marked(const std::vector<cvn_combodetails::OptionRow> &rows) const {
    std::vector<int> out;
    for (const auto &row : rows) {
      EXPECT_EQ(row.item.child("selected_mc").look(), row.is_selected ? 2 : 1) << row.i;
      if (row.is_selected) out.push_back(row.i);
    }
    return out;
  }

  qreal scroll_of(const QString &pane) const {
    return driver->control(pane).item()->property("contentY").toReal();
  }

  // The background alone is not enough: one of the two panes must be on screen with it.
  bool option_screen_visible() const {
    return driver->visible("combo_details_bg_mc") &&
           (driver->visible(kPortraitPane) || driver->visible(kLandscapePane));
  }

  std::string error() const { return driver->error().toStdString(); }

  std::unique_ptr<TestDriver> driver;
  cvn_combo *list = nullptr;
  EventCount events;
};

// A touch chooses when it is short enough or still enough, and both limits are inclusive. 130 ms
// over 40 units passes on time alone, 300 ms over 10 units passes on distance alone, and 131 ms
// over 11 units exceeds both and counts as a scroll.
TEST_F(OptionScreenTest, ATouchIsAChoiceWhenQuickOrStillAndAScrollOtherwise) {
  const struct {
    const char *what;
    qint64 hold_ms;
    qreal dy;
    bool marks;
  } cases[] = {
      {"a 500 ms press without moving", 500, 0, true},
      {"a 100 ms flick over 40 units", 100, 40, true},
      {"a 300 ms drag over 40 units", 300, 40, false},
      {"a 130 ms drag over 40 units", 130, 40, true},
      {"a 300 ms press moving 10 units", 300, 10, true},
      {"a 131 ms drag over 11 units", 131, 11, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    list->open_combo();
    driver->settle();
    ASSERT_TRUE(tap_row(2, c.hold_ms, c.dy)) << error();
    const std::vector<int> expected = c.marks ? std::vector<int>{2} : std::vector<int>{};
    EXPECT_EQ(marked(details()->rows_mobile()), expected);
    EXPECT_EQ(marked(details()->rows()), expected);
    const auto &row = details()->rows_mobile()[2];
    // The row forgets the touch once it has ended, whether it was a choice or a scroll, so the
    // next touch starts from clean values.
    EXPECT_EQ(row.timer_start, 0);
    EXPECT_EQ(row.timer_end, 0);
    EXPECT_EQ(row.y_start, 0);
    EXPECT_EQ(row.y_end, 0);
    // Marking alone leaves the control as it was.
    EXPECT_EQ(list->selected_index(), -1);
    ASSERT_TRUE(driver->tap(kPortraitDone)) << error();
    EXPECT_EQ(list->selected_index(), c.marks ? 2 : -1);
    // The property is written directly because set_selected ignores a value that no row has, and
    // so cannot return the list to "nothing chosen". Left as it was, row 2 would open marked in
    // the next case.
    list->control().item()->setProperty("selected_index", -1);
  }
}

TEST_F(OptionScreenTest, ADragOverTheRowsScrollsTheListAndMarksNothing) {
  list->open_combo();
  driver->settle();
  ASSERT_EQ(scroll_of(kPortraitPane), 0);
  // Row 6 starts far enough down the list for the finger to move 250 units upwards from it: six
  // rows of at least 56 units are 336.
  QQuickItem *row = details()->rows_mobile()[6].item.item();
  const QPointF from = row->mapToScene(QPointF(row->width() / 2, 25));
  testing::drag(*driver, from, from - QPointF(0, 250), 300);
  // The finger moves up, so the content offset grows. The check asks for more than 100 of the 250
  // units, as a pane may use up part of a drag before it starts to scroll.
  EXPECT_GT(scroll_of(kPortraitPane), 100);
  EXPECT_TRUE(marked(details()->rows_mobile()).empty());
}

TEST_F(OptionScreenTest, AListNeverChosenOpensUnmarkedAtTheTopAndDoneKeepsItAsItWas) {
  // Without a choice the index is -1, yet value and label fall back to the first row, while the
  // control still shows its prompt. Code that must know whether the user chose has to look at the
  // index.
  EXPECT_EQ(list->selected_value(), "v0");
  EXPECT_EQ(list->selected_label(), "Row 0");
  EXPECT_EQ(list->selected_index(), -1);
  EXPECT_EQ(driver->text("test_list_mc/selected_txt"), "Choose one");

  // Gives a login field the focus first, so that the check after the opening can show that the
  // list takes it away.
  ASSERT_TRUE(driver->type("login_mobile_mc/username_txt", "a")) << error();
  ASSERT_TRUE(driver->tap("test_list_mc/open_mc")) << error();
  EXPECT_FALSE(driver->control("login_mobile_mc/username_txt").has_focus());
  EXPECT_TRUE(option_screen_visible());
  EXPECT_TRUE(driver->visible(kPortraitDone));
  EXPECT_FALSE(driver->visible(kLandscapePane));
  EXPECT_FALSE(driver->visible(kLandscapeDone));
  EXPECT_EQ(events.focus_in, 1);
  EXPECT_EQ(events.changed, 0);
  EXPECT_TRUE(marked(details()->rows_mobile()).empty());
  EXPECT_TRUE(marked(details()->rows()).empty());
  EXPECT_EQ(scroll_of(kPortraitPane), 0);
  EXPECT_EQ(scroll_of(kLandscapePane), 0);

  ASSERT_TRUE(driver->tap(kPortraitDone)) << error();
  EXPECT_FALSE(option_screen_visible());
  EXPECT_FALSE(details()->showing);
  // Done raises the change event even though nothing was marked and the list stays as it was; the
  // event means that the screen was closed with Done, not that the value differs.
  EXPECT_EQ(events.changed, 1);
  EXPECT_EQ(list->selected_value(), "v0");
  EXPECT_EQ(list->selected_index(), -1);
  EXPECT_EQ(driver->text("test_list_mc/selected_txt"), "Choose one");
}

TEST_F(OptionScreenTest, TheBackgroundTakesTouchesMeantForTheScreenBeneath) {
  // The portrait header lies under the option screen's top bar, left of Done.
  Control header = driver->control("header_portrait_mc");
  int reached = 0;
  // Counts the presses that get through to the header, which must stay at zero while the option
  // screen covers it.
  driver->context().touch().on_press(header, [&](const PointerInfo &) { ++reached; });
  list->open_combo();
  driver->settle();
  QQuickItem *bg = driver->control("combo_details_bg_mc").item();
  // The tap takes a point in the control's own coordinates, so the stage point (30, 20) is
  // converted first.
  ASSERT_TRUE(driver->tap("combo_details_bg_mc", 50, bg->mapFromScene(QPointF(30, 20)))) << error();
  EXPECT_EQ(reached, 0);
  EXPECT_TRUE(details()->showing);
}

TEST_F(OptionScreenTest, SetSelectedChoosesTheFirstRowWithTheValueAsText) {
  list->load_data({{"Alpha", "1"}, {"Zero", "0"}, {"Beta", "2"}, {"Zero again", "0"}});
  // The number 0 is compared as the text "0". Rows 1 and 3 both have that value, and the first of
  // them is taken.
  list->set_selected(0);
  EXPECT_EQ(list->selected_index(), 1);
  EXPECT_EQ(list->selected_value(), "0");
  EXPECT_EQ(list->selected_label(), "Zero");
  EXPECT_EQ(driver->text("test_list_mc/selected_txt"), "Zero");

  list->set_selected("2");
  EXPECT_EQ(list->selected_index(), 2);
  // An unknown value, an empty variant and a label in place of a value all match no row, and each
  // leaves the list on row 2.
  for (const QVariant &absent : {QVariant("9"), QVariant(), QVariant("Beta")}) {
    list->set_selected(absent);
    EXPECT_EQ(list->selected_index(), 2);
    EXPECT_EQ(list->selected_label(), "Beta");
    EXPECT_EQ(driver->text("test_list_mc/selected_txt"), "Beta");
  }
  // Neither counter can be negative, so a sum of zero means that setting a list from code raised
  // neither event.
  EXPECT_EQ(events.changed + events.focus_in, 0);
}

// Marks follow the value and not the row: tapping row 3 also marks row 1, since both are "0", and
// tapping row 2 clears the two. Done then stores the first marked row, so the label becomes "Zero"
// although "Zero again" was tapped.
TEST_F(OptionScreenTest, RowsSharingAValueAreMarkedTogetherAndDoneTakesTheFirst) {
  list->load_data({{"Alpha", "1"}, {"Zero", "0"}, {"Beta", "2"}, {"Zero again", "0"}});
  list->open_combo();
  driver->settle();
  ASSERT_TRUE(tap_row(3)) << error();
  EXPECT_EQ(marked(details()->rows_mobile()), (std::vector<int>{1, 3}));
  EXPECT_EQ(marked(details()->rows()), (std::vector<int>{1, 3}));
  ASSERT_TRUE(tap_row(2)) << error();
  EXPECT_EQ(marked(details()->rows_mobile()), std::vector<int>{2});
  ASSERT_TRUE(tap_row(3)) << error();
  ASSERT_TRUE(driver->tap(kPortraitDone)) << error();
  EXPECT_EQ(list->selected_index(), 1);
  EXPECT_EQ(list->selected_label(), "Zero");
}

// The list is scrolled by index minus 3 rows, and never by less than zero: row 4 scrolls one row,
// row 9 scrolls six, and rows 0 to 3 stay at the top.
TEST_F(OptionScreenTest, RowsSpanTheScreenWidthAndTheChosenRowOpensFourthFromTheTop) {
  const struct {
    int index;
    int rows_scrolled;
  } cases[] = {{-1, 0}, {0, 0}, {3, 0}, {4, 1}, {9, 6}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    list->control().item()->setProperty("selected_index", -1);
    // For index -1 this asks for "v-1", which no row has, so the list stays without a choice.
    list->set_selected(QStringLiteral("v%1").arg(c.index));
    list->open_combo();
    driver->settle();
    for (const auto *rows : {&details()->rows(), &details()->rows_mobile()}) {
      const bool portrait = rows == &details()->rows_mobile();
      ASSERT_EQ(rows->size(), 20u);
      const auto &first = rows->front();
      const qreal pitch = first.item.height() + cvn_combodetails::kRowGap;
      EXPECT_DOUBLE_EQ(first.item.width(), portrait ? manager()->get_portrait_width()
                                                    : manager()->get_landscape_width());
      EXPECT_GE(first.item.height(), 56);
      // Row 7 lies at exactly seven times the height and gap of the first row, which shows that
      // the rows are evenly spaced; the scroll check below relies on that.
      EXPECT_DOUBLE_EQ((*rows)[7].item.y(), 7 * pitch);
      // The pane scrolls by whole pixels.
      EXPECT_NEAR(scroll_of(portrait ? kPortraitPane : kLandscapePane), c.rows_scrolled * pitch,
                  0.5);
      EXPECT_EQ(marked(*rows), c.index < 0 ? std::vector<int>{} : std::vector<int>{c.index});
    }
    // The screen must be closed before the next case, because an open request is ignored while it
    // is showing.
    ASSERT_TRUE(driver->tap(kPortraitDone)) << error();
  }
}

TEST_F(OptionScreenTest, AnOpenRequestWhileShowingIsIgnored) {
  cvn_combo *other = place_list(QStringLiteral("other_list_mc"), 400);
  other->load_data({{"Only", "x"}});
  EventCount other_events;
  other_events.watch(other->control());

  list->open_combo();
  driver->settle();
  other->open_combo();
  driver->settle();
  // The second request changed neither the list being served nor its rows, and the other control
  // was not told that it had been opened.
  EXPECT_TRUE(details()->comboRef == list->control());
  EXPECT_EQ(details()->rows_mobile().size(), 20u);
  EXPECT_EQ(events.focus_in, 1);
  EXPECT_EQ(other_events.focus_in, 0);

  ASSERT_TRUE(tap_row(6)) << error();
  ASSERT_TRUE(driver->tap(kPortraitDone)) << error();
  // The mark and Done still go to the list that opened the screen.
  EXPECT_EQ(list->selected_value(), "v6");
  EXPECT_EQ(other->selected_index(), -1);
  EXPECT_EQ(other_events.changed, 0);

  // Closed again, the other list opens on its own rows.
  ASSERT_TRUE(driver->tap("other_list_mc/open_mc")) << error();
  EXPECT_EQ(details()->rows_mobile().size(), 1u);
  EXPECT_EQ(other_events.focus_in, 1);
}

// An empty title falls back to the control's label property; a title that is set wins over it. The
// title is read at each opening, so it is set before open_combo.
TEST_F(OptionScreenTest, TheScreenSaysWhatIsChosenByTheListsTitleOrElseItsLabel) {
  const Control title = driver->control("combo_details_bg_mc/title_txt");
  list->control().item()->setProperty("label", QStringLiteral("State you live in"));
  for (const auto &[given, shown] : {std::pair{"", "State you live in"}, {"State", "State"}}) {
    list->set_title(QString::fromLatin1(given));
    list->open_combo();
    driver->settle();
    EXPECT_EQ(title.text(), shown);
    EXPECT_TRUE(title.item()->isVisible());
    ASSERT_TRUE(driver->tap(kPortraitDone)) << error();
  }
}

TEST_F(OptionScreenTest, EachOpeningRebuildsTheRowsWithTheLabelInTheFieldOfItsLineCount) {
  list->set_title("Question");
  // With two lines the text goes into label2_txt and label1_txt stays empty; with one line it is
  // the other way round. The unused field must be emptied, or both texts would be shown.
  list->set_lines(2);
  list->load_data({{"What was the name of your first pet?", "7"}, {"Select a question", "0"}});
  list->open_combo();
  driver->settle();
  ASSERT_EQ(details()->rows_mobile().size(), 2u);
  EXPECT_EQ(details()->title(), "Question");
  for (const auto *rows : {&details()->rows(), &details()->rows_mobile()}) {
    EXPECT_EQ(rows->front().item.child("label2_txt").text(),
              "What was the name of your first pet?");
    EXPECT_EQ(rows->front().item.child("label1_txt").text(), "");
  }
  ASSERT_TRUE(driver->tap(kPortraitDone)) << error();

  list->set_lines(1);
  list->load_data(numbered_rows(3));
  list->open_combo();
  driver->settle();
  // Three rows, where the previous opening had two, so nothing of the old list is left over.
  ASSERT_EQ(details()->rows_mobile().size(), 3u);
  EXPECT_EQ(details()->rows_mobile()[2].item.child("label1_txt").text(), "Row 2");
  EXPECT_EQ(details()->rows_mobile()[2].item.child("label2_txt").text(), "");
}

// The tap marks row 5 in the rows of both layouts, so after the turn landscape already shows the
// mark and its own Done button can store it.
TEST_F(OptionScreenTest, TurningThePhoneKeepsTheMarkAndDoneThereCommitsIt) {
  list->open_combo();
  driver->settle();
  ASSERT_TRUE(tap_row(5)) << error();

  ASSERT_TRUE(driver->resize(915, 412)) << error();
  EXPECT_TRUE(option_screen_visible());
  EXPECT_TRUE(driver->visible(kLandscapePane));
  EXPECT_FALSE(driver->visible(kPortraitPane));
  EXPECT_FALSE(driver->visible(kPortraitDone));
  EXPECT_EQ(marked(details()->rows()), std::vector<int>{5});

  ASSERT_TRUE(driver->tap(kLandscapeDone)) << error();
  EXPECT_EQ(list->selected_value(), "v5");
  EXPECT_EQ(list->selected_index(), 5);
  EXPECT_EQ(driver->text("test_list_mc/selected_txt"), "Row 5");
  // One event for the whole visit: neither the mark nor the turn counts as a change.
  EXPECT_EQ(events.changed, 1);

  ASSERT_TRUE(driver->resize(412, 915)) << error();
  // Turning back after Done must not bring the closed option screen up again in the other layout.
  EXPECT_FALSE(option_screen_visible());
}

} // namespace
} // namespace cvn
