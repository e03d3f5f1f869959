// The desktop's location service: a fixed position from the settings and a replayed NMEA
// log, each answered from the event loop; a bad setting or a missing log is an error.
#include "platform/desktop/desktop_location.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace cvn::platform {
namespace {

// What the callbacks delivered, in the order it came; positions and errors are kept apart so a
// test can claim that one kind never arrived.
struct Heard {
  std::vector<Position> positions;
  std::vector<QString> errors;
};

// The callbacks hold a reference to `heard`, not a copy, so it must stay alive while the service
// can still deliver.
LocationEvents listen(Heard &heard) {
  LocationEvents e;
  e.position_updated = [&heard](const Position &p) { heard.positions.push_back(p); };
  e.error = [&heard](const QString &why) { heard.errors.push_back(why); };
  return e;
}

// Pumps the event loop until the condition holds or the time is up. The last call decides the
// result, so a condition met in the final pass still counts.
bool wait_for(const std::function<bool()> &done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(DesktopLocationTest, AFixedPositionIsAnsweredFromTheEventLoop) {
  // The stray blanks around both numbers must be tolerated: the checks below expect the exact
  // values.
  DesktopLocation location(QStringLiteral(" 41.8781 , -87.6298"), QString());
  Heard heard;
  EXPECT_TRUE(location.supported());
  location.initialise();
  location.subscribe(listen(heard));
  location.start_monitoring({});
  EXPECT_TRUE(heard.positions.empty()) << "never from inside the start";
  ASSERT_TRUE(wait_for([&] { return !heard.positions.empty(); }));
  EXPECT_DOUBLE_EQ(heard.positions[0].latitude, 41.8781);
  EXPECT_DOUBLE_EQ(heard.positions[0].longitude, -87.6298);
  // Stopped before the answer: nothing comes.
  heard.positions.clear();
  // The start leaves its answer waiting in the event loop, and the stop must cancel it, or the
  // pass below would deliver it.
  location.start_monitoring({});
  location.stop_monitoring();
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard.positions.empty());
}

TEST(DesktopLocationTest, ABadFixedPositionIsRefused) {
  // In turn: one number, no numbers, a latitude above 90, a longitude above 180, a third field,
  // and NaN, which a plain comparison with the limits would let through because it compares false
  // with both.
  for (const char *text : {"41.8", "north,west", "91,0", "0,181", "1,2,3", "nan,1"}) {
    SCOPED_TRACE(text);
    DesktopLocation location(QString::fromLatin1(text), QString());
    EXPECT_THROW(location.initialise(), PlatformError);
  }
}

TEST(DesktopLocationTest, AnNmeaLogIsReplayedFromItsStartOnEveryStart) {
  DesktopLocation location(QString(), QStringLiteral(CORVANE_FINDER_FIXTURES "/springfield.nmea"));
  Heard heard;
  ASSERT_TRUE(location.supported());
  location.initialise();
  location.subscribe(listen(heard));
  // The second run must open on the log's first position again; a replay that resumed where the
  // stop left it would begin further along.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    heard.positions.clear();
    location.start_monitoring({});
    ASSERT_TRUE(wait_for([&] { return !heard.positions.empty(); })) << "no position replayed";
    EXPECT_NEAR(heard.positions[0].latitude, 39.7817, 1e-4);
    EXPECT_NEAR(heard.positions[0].longitude, -89.6501, 1e-4);
    location.stop_monitoring();
  }
  EXPECT_TRUE(heard.errors.empty());
}

TEST(DesktopLocationTest, AMissingLogIsAnErrorOfTheStart) {
  DesktopLocation location(QString(), QStringLiteral("/nonexistent/route.nmea"));
  EXPECT_TRUE(location.supported());
  // A missing log passes `supported` and `initialise` without complaint; it surfaces only when
  // monitoring starts.
  location.initialise();
  EXPECT_THROW(location.start_monitoring({}), PlatformError);
}

} // namespace
} // namespace cvn::platform
