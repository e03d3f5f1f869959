// Figures for the screen manager and start-up, offscreen with the software renderer:
//  - the re-show after a rotation (update_current_view) for every view, and for the
//    heaviest one the whole way from the resize to the rendered frame;
//  - start-up to the first frame of the login view with every layout loaded, from process
//    start and from just before the layouts load, in fresh processes;
//  - the loading of the layouts split into its two halves, in fresh processes: loading the
//    types (compiled units, imports) and creating every object of the root layout.
// Run: build/<dir>/bench/app/cvn_bench_app [--runs N] [--startup-only]
//      build/<dir>/bench/app/cvn_bench_app --census ['Item { ... }' ...]
//        (the root's objects counted by type, each instance's cost and each shared
//        component's; given QML objects, the cost of one of each of those alone)
// (--startup-only leaves out the re-show figures: the fresh-process start-up and layout runs
// alone, for comparing changes to the layouts.)
#include "app/app_window.h"
#include "app/driver/test_driver.h"
#include "app/global.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/memory_secure_store.h"
#include "platform/fake/recording_browser.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <tuple>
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
  for (const cvn::ScreenDef &view : m.ref.catalog().views()) {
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
  cvn::platform::RecordingBrowser browser;
  cvn::AppWindow window(offline_settings(), {&store, &clock, &network, &browser}, QSize(412, 915));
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
  window.start();
  const qint64 t_started = monotonic_ns();
  if (!wait_for_frame(swapped)) return 2;
  const bool login_shown =
      window.context().instance(QStringLiteral("login_mobile_mc")).visible() &&
      !window.context().instance(QStringLiteral("dashboard_mobile_mc")).visible();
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

// One QML object (a shared component with its properties) made 200 times, each in a
// creation of its own as the root makes its instances: the cost of one, the fastest of 15
// rounds (the machine may be shared). The cost of creating a bare Item is included.
void print_shared_cost(QQmlEngine &engine, const char *item) {
  const QByteArray qml = QByteArray("import QtQuick\nimport \"../../shell/qml\"\n"
                                    "import \"../../shell/qml/Theme.js\" as Theme\n") +
                         item + "\n";
  QQmlComponent c(&engine);
  c.setData(qml, QUrl(QStringLiteral("qrc:/app/qml/SharedBench.qml")));
  std::vector<double> times;
  for (int run = 0; run < 15; ++run) {
    std::vector<std::unique_ptr<QObject>> made;
    const qint64 t0 = monotonic_ns();
    for (int i = 0; i < 200; ++i)
      made.emplace_back(c.create());
    times.push_back(ms(monotonic_ns() - t0) * 1000 / 200);
    if (!made.front()) {
      std::printf("    %s: %s\n", item, qPrintable(c.errorString()));
      return;
    }
  }
  std::printf("  %8.1f us  %s\n", stats_of(times).min, item);
}

// The root layout's tree by type, most frequent first: where the objects of the creation are.
int census(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  cvn::load_bundled_fonts();
  QQmlEngine engine;
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/app/qml/AppRoot.qml")));
  std::unique_ptr<QObject> root(component.create());
  if (!root) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return 1;
  }
  if (argc > 2) {
    for (int i = 2; i < argc; ++i)
      print_shared_cost(engine, argv[i]);
    return 0;
  }
  QHash<QByteArray, int> by_type;
  for (QObject *o : root->findChildren<QObject *>()) {
    QByteArray name = o->metaObject()->className();
    // "CvnText_QMLTYPE_12" and the like: one row per QML type, whatever its cache number.
    if (const qsizetype cut = name.indexOf("_QML"); cut > 0) name.truncate(cut);
    ++by_type[name];
  }
  std::vector<std::pair<int, QByteArray>> rows;
  for (auto it = by_type.cbegin(); it != by_type.cend(); ++it)
    rows.emplace_back(it.value(), it.key());
  std::sort(rows.begin(), rows.end(),
            [](const auto &a, const auto &b) { return a.first > b.first; });
  for (const auto &[count, name] : rows)
    std::printf("%7d  %s\n", count, name.constData());

  // Each instance made again on its own (after the first round, so its types are warm):
  // the median of a few creations, heaviest first.
  QQmlListReference instances(root.get(), "instances");
  std::vector<std::tuple<double, qsizetype, QString>> made;
  for (qsizetype i = 0; i < instances.count(); ++i) {
    auto *c = qobject_cast<QQmlComponent *>(instances.at(i));
    if (!c) continue;
    std::vector<double> times;
    qsizetype objects = 0;
    QString name;
    for (int run = 0; run < 5; ++run) {
      const qint64 t0 = monotonic_ns();
      std::unique_ptr<QObject> o(c->create());
      times.push_back(ms(monotonic_ns() - t0));
      if (!o) break;
      objects = o->findChildren<QObject *>().size() + 1;
      name = o->objectName();
    }
    made.emplace_back(stats_of(times).median, objects, name);
  }
  std::sort(made.begin(), made.end(),
            [](const auto &a, const auto &b) { return std::get<0>(a) > std::get<0>(b); });
  double total = 0;
  for (const auto &[t, objects, name] : made) {
    total += t;
    std::printf("  %8.3f ms %6lld objects  %s\n", t, (long long)objects, qPrintable(name));
  }
  std::printf("  %8.3f ms in all, made again one by one\n", total);

  // The shared components, 200 of each made in one creation: the cost of one instance.
  const char *shared[] = {
      "CvnText { text: \"Two words\" }",
      "Text { text: \"Two words\" }",
      "Rectangle { border.width: 2 }",
      "Icon { name: \"tick\" }",
      "CvnButton { text: \"Go\" }",
      "CvnTextField { }",
      "RuleRow { text: \"Rule\" }",
      "InlineNote { text: \"Note\" }",
      "StatusMark { }",
      "MenuItem { text: \"Item\" }",
      "Checkbox { text: \"Box\" }",
      "SelectionList { }",
      "Card { }",
      "CvnLink { text: \"Link\" }",
      "CloseButton { }",
      "ChoiceButton { text: \"Yes\" }",
      "CvnScrollPane { }",
      "BulletList { items: [\"One\", \"Two\"] }",
      "ErrorMark { }",
      "Rectangle { color: Theme.ink }",
      "Rectangle { color: \"#1B1F24\" }",
      "Text { text: \"Two words\"; font.family: \"Roboto\"; font.pixelSize: 30; wrapMode: "
      "Text.WordWrap; textFormat: Text.PlainText; lineHeight: 1.2 }",
      "Text { text: \"Two words\"; font.family: Theme.font; font.pixelSize: Theme.bodySize; "
      "wrapMode: Text.WordWrap; textFormat: Text.PlainText; lineHeight: 1.2 }",
      "Text { text: \"Two words\"; font { family: \"Roboto\"; pixelSize: 30 } }",
      "Text { text: \"Two words\"; font: Qt.font({family: \"Roboto\", pixelSize: 30}) }",
      "Item { Accessible.role: Accessible.Button; Accessible.name: \"x\" }",
      "Item { activeFocusOnTab: true }",
      "Item { Rectangle { visible: parent.activeFocus } }",
      "Item { property int a: 1; property string b: \"x\"; property bool c: false; property var d: "
      "[] }",
      "Row { Item {} }",
      "Item { Item { anchors.centerIn: parent } }"};
  std::printf(
      "One instance of each shared component (each made alone, fastest of 15 rounds of 200):\n");
  for (const char *item : shared)
    print_shared_cost(engine, item);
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
  if (argc >= 2 && std::strcmp(argv[1], "--census") == 0) return census(argc, argv);
  int runs = 40;
  bool startup_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(3, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--startup-only") == 0) startup_only = true;
  }
  if (!startup_only) {
    QGuiApplication app(argc, argv);
    cvn::load_bundled_fonts();
    bench_reshow(runs);
  }
  bench_startup(argv[0], std::max(5, runs / 4));
  bench_layouts(argv[0], std::max(5, runs / 4));
  return 0;
}
