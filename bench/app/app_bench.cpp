// Figures for the screen manager and start-up, offscreen with the software renderer:
//  - the re-show after a rotation (update_current_view) for every view, and for the
//    heaviest one the whole way from the resize to the rendered frame;
//  - start-up to the first frame of the login view with every layout loaded, from process
//    start and from just before the layouts load, in fresh processes;
//  - the loading of the layouts split into its two halves, in fresh processes: loading the
//    types (compiled units, imports) and creating every object of the root layout.
// Run: build/<dir>/bench/app/cvn_bench_app [--runs N]
#include "app/app_window.h"
#include "app/driver/test_driver.h"
#include "app/global.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/memory_secure_store.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// CLOCK_MONOTONIC is one clock for every process, so a child can measure from the moment
// its parent started it.
qint64 monotonic_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double ms(qint64 ns) {
  return double(ns) / 1e6;
}

struct Stats {
  double median = 0, p90 = 0, min = 0, max = 0;
};

Stats stats_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {};
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 9 / 10)], v.front(), v.back()};
}

void print_row(const char *what, const Stats &s, const char *goal = "") {
  std::printf("  %-44s median %7.3f ms  p90 %7.3f  min %7.3f  max %7.3f %s\n", what, s.median,
              s.p90, s.min, s.max, goal);
}

cvn::Settings offline_settings() {
  cvn::Settings s = cvn::Settings::defaults();
  // A closed loopback port: the start-up calls fail at once and change nothing on screen.
  s.gateway_url = QStringLiteral("https://127.0.0.1:9/amfphp/Amfphp/index.php");
  s.ca_file.clear();
  return s;
}

cvn_android_screen_manager &screens() {
  return *cvn::Global::getInstance().object<cvn_android_screen_manager>(
      QStringLiteral("cvn_android_screen_manager"));
}

// Waits for the next frame the window renders and swaps; false after a second without one.
bool wait_for_frame(const bool &swapped) {
  QElapsedTimer guard;
  guard.start();
  while (!swapped && guard.elapsed() < 1000)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  return swapped;
}

// ---- re-show after a rotation ----

// Notes when a resize event reaches the window.
class ResizeStamp : public QObject {
public:
  QElapsedTimer *at = nullptr;
  qint64 ns = 0;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Resize && at) ns = at->nsecsElapsed();
    return false;
  }
};

void bench_reshow(int runs) {
  cvn::DriverOptions options;
  options.settings = offline_settings();
  auto driver = cvn::TestDriver::boot(options);
  if (!driver) {
    std::printf("the app could not be booted\n");
    return;
  }
  cvn_android_screen_manager &m = screens();
  std::printf("Re-show after a rotation, update_current_view alone (goal <= 8 ms), %d turns:\n",
              runs);
  QString heaviest;
  double heaviest_median = -1;
  for (const cvn::ScreenDef &view : cvn::views()) {
    m.hide_popups();
    m.show_view(view.id);
    driver->settle();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      i % 2 ? m.portraitView() : m.landscapeView();
      times.push_back(ms(t.nsecsElapsed()));
    }
    m.portraitView();
    const Stats s = stats_of(times);
    print_row(qPrintable(view.id), s);
    if (s.median > heaviest_median) {
      heaviest_median = s.median;
      heaviest = view.id;
    }
  }

  // The heaviest view, with a popup and the busy indicator up as well: everything the
  // re-show shows again.
  m.show_view(heaviest);
  m.show_alert();
  m.show_loading();
  driver->settle();
  QQuickView &window = driver->view();
  bool swapped = false;
  QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
  // Installed after the screen manager's, so it sees each resize event first.
  ResizeStamp stamp;
  window.installEventFilter(&stamp);
  qint64 reshow_end = 0;
  QElapsedTimer t;
  QObject::connect(&m, &cvn_android_screen_manager::current_view_updated,
                   [&] { reshow_end = t.nsecsElapsed(); });
  std::vector<double> reshow, to_frame;
  for (int i = 0; i < runs; ++i) {
    swapped = false;
    stamp.at = nullptr;
    t.start();
    stamp.at = &t;
    window.resize(window.size().transposed());
    if (!wait_for_frame(swapped)) {
      std::printf("  no frame after a rotation\n");
      return;
    }
    to_frame.push_back(ms(t.nsecsElapsed()));
    reshow.push_back(ms(reshow_end - stamp.ns));
  }
  std::printf("Heaviest view \"%s\" with the alert and the busy indicator up, %d turns:\n",
              qPrintable(heaviest), runs);
  print_row("re-show inside the resize event", stats_of(reshow), "(goal <= 8 ms)");
  print_row("resize to the rendered frame (frameSwapped)", stats_of(to_frame));
}

// ---- start-up, in a fresh process each time ----

// The child: as the app's own main does it, with in-memory platform services.
int startup_child(int argc, char **argv, qint64 parent_t0) {
  const qint64 t_main = monotonic_ns();
  QGuiApplication app(argc, argv);
  cvn::load_bundled_fonts();
  cvn::platform::MemorySecureStore store;
  cvn::platform::FakeClock clock;
  QNetworkAccessManager network;
  cvn::AppWindow window(offline_settings(), {&store, &clock, &network}, QSize(412, 915));
  const qint64 t_load = monotonic_ns();
  QString error;
  if (!window.load(&error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  const qint64 t_loaded = monotonic_ns();
  bool swapped = false;
  qint64 t_frame = 0;
  QObject::connect(&window.view(), &QQuickWindow::frameSwapped, [&] {
    if (!swapped) t_frame = monotonic_ns();
    swapped = true;
  });
  window.view().show();
  window.root().start();
  const qint64 t_started = monotonic_ns();
  if (!wait_for_frame(swapped)) return 2;
  const bool login_shown = window.root().instance(QStringLiteral("login_mobile_mc")).visible() &&
                           !window.root().instance(QStringLiteral("dashboard_mobile_mc")).visible();
  std::printf("%lld %lld %lld %lld %lld %d\n", (long long)(t_main - parent_t0),
              (long long)(t_load - parent_t0), (long long)(t_loaded - parent_t0),
              (long long)(t_started - parent_t0), (long long)(t_frame - parent_t0),
              login_shown ? 1 : 0);
  return 0;
}

void bench_startup(const char *self, int runs) {
  std::vector<double> to_main, before_load, loading, starting, first_frame, proc_to_frame,
      load_to_frame;
  bool all_login = true;
  for (int i = 0; i < runs; ++i) {
    QProcess child;
    child.setProgram(QString::fromLocal8Bit(self));
    const qint64 t0 = monotonic_ns();
    child.setArguments({QStringLiteral("--startup-child"), QString::number(t0)});
    child.start();
    if (!child.waitForFinished(10000) || child.exitCode() != 0) {
      std::printf("start-up run failed: %s\n", child.readAllStandardError().constData());
      return;
    }
    long long main_ns, load_ns, loaded_ns, started_ns, frame_ns;
    int login = 0;
    const QByteArray out = child.readAllStandardOutput();
    if (std::sscanf(out.constData(), "%lld %lld %lld %lld %lld %d", &main_ns, &load_ns, &loaded_ns,
                    &started_ns, &frame_ns, &login) != 6) {
      std::printf("start-up run printed %s\n", out.constData());
      return;
    }
    all_login = all_login && login == 1;
    to_main.push_back(ms(main_ns));
    before_load.push_back(ms(load_ns));
    loading.push_back(ms(loaded_ns - load_ns));
    starting.push_back(ms(started_ns - loaded_ns));
    first_frame.push_back(ms(frame_ns - started_ns));
    proc_to_frame.push_back(ms(frame_ns));
    load_to_frame.push_back(ms(frame_ns - load_ns));
  }
  std::printf("Start-up to the first frame of the login view, every layout loaded, %d fresh "
              "processes%s:\n",
              runs, all_login ? "" : " (the login view was NOT the one shown)");
  print_row("process start to the first frame", stats_of(proc_to_frame), "(goal <= 150 ms)");
  print_row("before AppWindow::load to the first frame", stats_of(load_to_frame),
            "(goal <= 150 ms)");
  print_row("  process start to main", stats_of(to_main));
  print_row("  main to before load (app, fonts, window)", [&] {
    std::vector<double> v;
    for (std::size_t i = 0; i < to_main.size(); ++i)
      v.push_back(before_load[i] - to_main[i]);
    return stats_of(v);
  }());
  print_row("  loading every layout", stats_of(loading));
  print_row("  start-up routine (controllers, sizing)", stats_of(starting));
  print_row("  start-up routine's end to the first frame", stats_of(first_frame));
}

// The child: the root layout's types loaded, then its objects created, each timed alone.
int layouts_child(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  cvn::load_bundled_fonts();
  QQmlEngine engine;
  const qint64 t0 = monotonic_ns();
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/app/qml/AppRoot.qml")));
  const qint64 t_loaded = monotonic_ns();
  if (!component.isReady()) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return 1;
  }
  std::unique_ptr<QObject> root(component.create());
  const qint64 t_created = monotonic_ns();
  if (!root) return 2;
  const qsizetype objects = root->findChildren<QObject *>().size() + 1;
  std::printf("%lld %lld %lld\n", (long long)(t_loaded - t0), (long long)(t_created - t_loaded),
              (long long)objects);
  return 0;
}

void bench_layouts(const char *self, int runs) {
  std::vector<double> loading, creating;
  long long objects = 0;
  for (int i = 0; i < runs; ++i) {
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--layouts-child")});
    long long load_ns = 0, create_ns = 0;
    if (!child.waitForFinished(10000) || child.exitCode() != 0 ||
        std::sscanf(child.readAllStandardOutput().constData(), "%lld %lld %lld", &load_ns,
                    &create_ns, &objects) != 3) {
      std::printf("layouts run failed: %s\n", child.readAllStandardError().constData());
      return;
    }
    loading.push_back(ms(load_ns));
    creating.push_back(ms(create_ns));
  }
  std::printf("The root layout alone (%lld QObjects in its tree), %d fresh processes:\n", objects,
              runs);
  print_row("loading its types (compiled units, imports)", stats_of(loading));
  print_row("creating every object", stats_of(creating));
}

} // namespace

int main(int argc, char **argv) {
  // Offscreen with the software renderer, and no frame pacing: the figures are the work.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0)
    return startup_child(argc, argv, std::atoll(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "--layouts-child") == 0) return layouts_child(argc, argv);
  int runs = 40;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(3, std::atoi(argv[i + 1]));
  {
    QGuiApplication app(argc, argv);
    cvn::load_bundled_fonts();
    bench_reshow(runs);
  }
  bench_startup(argv[0], std::max(5, runs / 4));
  bench_layouts(argv[0], std::max(5, runs / 4));
  return 0;
}
