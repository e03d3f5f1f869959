// The shared registry: identity on assignment, removal, listing and events.
#include "app/global.h"

#include <QObject>
#include <gtest/gtest.h>

using cvn::Global;
using cvn::GlobalEvent;
using cvn::HashMap;

namespace {

// Checks the process-wide registry, its change events and the map type with the same treatment of
// null. The registry is one shared instance, so the fixture empties it before each test and then
// attaches a listener that notes the name of each changed entry. Tests write entries and compare
// that list with what they expect: set raises the event, while put, take and remove stay silent.
// The tests of the event and the map need no fixture and build their own objects.
class GlobalTest : public ::testing::Test {
protected:
  void SetUp() override {
    global().reset_for_tests();
    global().addEventListener(GlobalEvent::PROPERTY_CHANGED, listener);
  }
  static Global &global() { return Global::getInstance(); }

  QStringList changed;
  // Held by a shared pointer because removal is asked for with the same pointer that was added.
  Global::Listener listener = std::make_shared<std::function<void(const GlobalEvent &)>>(
      [this](const GlobalEvent &e) { changed << e.property(); });
};

TEST_F(GlobalTest, ConstructionOutsideGetInstanceFailsAndLeavesTheInstanceAlone) {
  // Written first, so the failed construction below can be shown to leave existing entries in
  // place.
  global().put("kept", 7);
  try {
    Global other;
    FAIL() << "constructed a second Global";
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(),
                 "Error: Instantiation failed: Use Global.getInstance() instead of new Global().");
  }
  EXPECT_EQ(global().get("kept").toInt(), 7);
  EXPECT_EQ(&Global::getInstance(), &global());
}

TEST_F(GlobalTest, AssignmentRaisesTheEventUnlessTheValueIsIdentical) {
  QObject controller;
  const QVariant object = QVariant::fromValue(&controller);
  struct Step {
    const char *what;
    QVariant value;
    bool raises;
  };
  // The steps build on each other: each value is compared with the one the step before left in the
  // entry, so their order matters. Numbers are identical by value, 1 and 1.0 alike, but a text, a
  // number and a truth value never match each other.
  const Step steps[] = {
      {"first object", object, true},
      {"the very same object", object, false},
      {"a text holding 1", QVariant(QStringLiteral("1")), true},
      {"the number 1 over the text 1", QVariant(1), true},
      {"the number 1.0 over the number 1", QVariant(1.0), false},
      {"true over 1", QVariant(true), true},
      {"null over a value", cvn::null_value(), true},
      {"null over null (reads as nothing)", cvn::null_value(), true},
  };
  for (const Step &s : steps) {
    changed.clear();
    global().set("entry", s.value);
    EXPECT_EQ(changed.size(), s.raises ? 1 : 0) << s.what;
    if (s.raises && !changed.isEmpty()) {
      EXPECT_EQ(changed.first(), "entry") << s.what;
    }
  }
  changed.clear();
  // Null reads the same as an absent entry, yet writing it to a new name still raises the event.
  global().set("never_written", cvn::null_value());
  EXPECT_EQ(changed, QStringList{"never_written"});
}

TEST_F(GlobalTest, PutTakeAndRemoveRaiseNoEvent) {
  global().put("a", 1);
  EXPECT_EQ(global().take("a").toInt(), 1);
  global().remove("a");
  EXPECT_TRUE(changed.isEmpty());
}

TEST_F(GlobalTest, RemovedEntriesAreAbsentButStillListed) {
  global().put("stage", QStringLiteral("surface"));
  global().put("device_id", QStringLiteral("ABC"));
  global().put("count", 3);
  global().remove("device_id");
  EXPECT_FALSE(global().containsKey("device_id"));
  EXPECT_FALSE(global().get("device_id").isValid());
  // Three entries were put and one removed, so two count, although toString below still lists the
  // removed name in its old place with null.
  EXPECT_EQ(global().length(), 2);
  EXPECT_TRUE(global().containsValue(QStringLiteral("3"))) << "loose equality, number and text";
  EXPECT_FALSE(global().containsValue(QStringLiteral("ABC")));
  EXPECT_EQ(global().toString(), "{stage:surface},{device_id:null},{count:3}");
}

TEST_F(GlobalTest, FunctionsAreCalledByName) {
  global().set("twice", QVariant::fromValue(cvn::GlobalFunction(
                            [](const QVariantList &args) { return args.value(0).toInt() * 2; })));
  EXPECT_EQ(global().call("twice", {21}).toInt(), 42);
  // A name with no entry gives an invalid value rather than an error.
  EXPECT_FALSE(global().call("missing").isValid());
}

TEST_F(GlobalTest, ListenersCanBeRemovedAndTheEventNamesItsTarget) {
  const Global *target = nullptr;
  auto second = std::make_shared<std::function<void(const GlobalEvent &)>>(
      [&](const GlobalEvent &e) { target = e.target(); });
  global().addEventListener(GlobalEvent::PROPERTY_CHANGED, second);
  EXPECT_TRUE(global().hasEventListener("globalPropertyChanged"));
  EXPECT_TRUE(global().willTrigger("globalPropertyChanged"));
  global().set("x", 1);
  EXPECT_EQ(target, &global());
  global().removeEventListener(GlobalEvent::PROPERTY_CHANGED, second);
  // The fixture's own listener has to go as well, or the type would still count as having one.
  global().removeEventListener(GlobalEvent::PROPERTY_CHANGED, listener);
  EXPECT_FALSE(global().hasEventListener("globalPropertyChanged"));
  changed.clear();
  global().set("x", 2);
  EXPECT_TRUE(changed.isEmpty());
}

TEST(GlobalEventTest, ACopyKeepsTypeAndPropertyAndNeitherBubblesNorCancels) {
  const GlobalEvent e(GlobalEvent::PROPERTY_CHANGED, "states");
  const GlobalEvent copy = e.clone();
  EXPECT_EQ(copy.type(), "globalPropertyChanged");
  EXPECT_EQ(copy.property(), "states");
  EXPECT_FALSE(copy.bubbles());
  EXPECT_FALSE(copy.cancelable());
}

// A null value keeps its name in the map but counts as absent for lookups and for size: three puts
// here give a size of 2.
TEST(HashMapTest, NullValuesCountAsAbsent) {
  HashMap map;
  map.put("a", 1);
  map.put("b", cvn::null_value());
  map.put("c", QStringLiteral("x"));
  EXPECT_TRUE(map.containsKey("a"));
  EXPECT_FALSE(map.containsKey("b"));
  EXPECT_FALSE(map.containsKey("never"));
  EXPECT_EQ(map.size(), 2);
  // The search by value compares loosely, so the text "1" finds the number 1 stored under a.
  EXPECT_EQ(map.getKey(QStringLiteral("1")).toString(), "a");
  EXPECT_FALSE(map.getKey(42).isValid());
  EXPECT_FALSE(map.getValue("b").isValid());
  map.clear();
  EXPECT_TRUE(map.isEmpty());
  // Clearing drops the values but not the names, which stay listed in the order they were first
  // put.
  EXPECT_EQ(map.keys(), (QStringList{"a", "b", "c"}));
}

} // namespace
