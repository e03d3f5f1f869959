/*
 * Carries out a driver script from its file to an exit code. The whole script is parsed before the
 * app boots, so a typing mistake on the last line is reported before any step has run. ScriptRun
 * then boots a driver and maps each step to a driver call or a check of the app's state. The first
 * step that returns false ends the run, and its reason, kept in why_, is printed with the file and
 * line. The store and options outlive the driver, which a reboot step replaces.
 */
#include "script_runner.h"

#include "app/driver/screen_gallery.h"

#include "app/app_window.h"
#include "app/driver/script_parser.h"
#include "app/driver/test_driver.h"
#include "platform/desktop/desktop_location.h"
#include "platform/desktop/desktop_text_scale.h"

#include <QFile>
#include <QQuickView>
#include <cstdio>

namespace cvn {

namespace {

// Exit code when the app did not boot or a step failed.
constexpr int kStepFailed = 1;
// Exit code when the script could not be read or parsed, in which case no app was booted.
constexpr int kBadScript = 2;

void print_line(std::FILE *to, const QString &text) {
  std::fprintf(to, "%s\n", text.toUtf8().constData());
  // Flushed line by line, so results on stdout and errors on stderr keep their order when both go
  // to one place.
  std::fflush(to);
}

// Text in quotes on one line, so an expected-versus-actual message stays readable.
QString quoted(const QString &text) {
  QString out = text;
  // Backslashes go first; done later, the step would double those just added before the quotes. A
  // text a"b comes out as "a\"b".
  out.replace('\\', QLatin1String("\\\\")).replace('"', QLatin1String("\\\""));
  out.replace('\n', QLatin1String("\\n")).replace('\r', QLatin1String("\\r"));
  return '"' + out + '"';
}

// Runs the steps of one script against the driver, booting it again on request.
class ScriptRun {
public:
  ScriptRun(const Settings &settings, QString file) : file_(std::move(file)) {
    options_.settings = settings;
    // A pointer to a member, so each boot gets the same store and finds what the earlier one
    // saved.
    options_.store = &store_;
    // The device's position, for a script's examiner search: the setting's, when it has one.
    if (const auto at = platform::DesktopLocation::parse_position(settings.fixed_position))
      options_.position = *at;
    options_.text_scale = platform::desktop_text_scale();
  }

  int run(const std::vector<ScriptStep> &steps) {
    QString error;
    if (!boot(&error)) {
      print_line(stderr, QStringLiteral("script %1: the app did not boot: %2").arg(file_, error));
      return kStepFailed;
    }
    for (const ScriptStep &step : steps) {
      if (do_step(step)) continue;
      // Gives messages such as "script FILE:3: tap a/b: reason", or just the command name when it
      // has no arguments.
      const QString subject = step.word.isEmpty() ? step.name : step.name + ' ' + step.word;
      print_line(
          stderr,
          QStringLiteral("script %1:%2: %3: %4").arg(file_).arg(step.line).arg(subject, why_));
      return kStepFailed;
    }
    return 0;
  }

private:
  // On failure driver_ is left null. That is fine as long as a failed boot ends the run, since
  // do_step dereferences it unchecked.
  bool boot(QString *error) {
    driver_.reset(); // one driver at a time: a boot empties the shared registry
    driver_ = TestDriver::boot(options_, error);
    return driver_ != nullptr;
  }

  bool fail(const QString &why) {
    why_ = why;
    return false;
  }
  // The driver's verdict, with its reason when it failed.
  bool done(bool ok) { return ok || fail(driver_->error()); }

  // Every path that returns false must have set why_, through fail or done, or the message would
  // show an older reason or none.
  bool do_step(const ScriptStep &s) {
    TestDriver &d = *driver_;
    using Verb = ScriptStep::Verb;
    switch (s.verb) {
    case Verb::Tap:
      // Without a position in the script `from` is empty, and the driver presses the control's
      // centre.
      return done(d.tap(s.word, s.number, s.from));
    case Verb::Drag:
      // A drag is a tap released at another point.
      return done(d.tap(s.word, s.number, s.from, s.to));
    case Verb::Stroke:
      return done(d.stroke(s.word, s.points));
    case Verb::Type:
      return done(d.type(s.word, s.text));
    case Verb::Key:
      return done(d.key(s.word, Qt::Key(s.key), Qt::KeyboardModifiers(s.modifiers)));
    case Verb::Focus:
      return done(d.focus(s.word));
    case Verb::ClearFocus:
      d.clear_focus();
      return true;
    case Verb::Resize:
      return done(d.resize(s.width, s.height));
    case Verb::Advance:
      // Moves the app's fake clock and does not wait in real time, unlike the two wait commands
      // below.
      d.advance(s.number);
      return true;
    case Verb::WaitCall:
      return done(d.wait_for_call(s.word, int(s.number)));
    case Verb::WaitVisible:
      return wait_visible(s);
    case Verb::ExpectText:
      return expect_text(s);
    case Verb::ExpectVisible: {
      Control c;
      return d.locate_visible(s.word, &c) || fail(QStringLiteral("expected visible: ") + d.error());
    }
    case Verb::ExpectHidden: {
      Control c;
      // The control has to exist: a misspelt path fails here instead of passing as hidden.
      if (!d.locate(s.word, &c)) return done(false);
      return !c.visible() || fail(QStringLiteral("expected hidden, but it is visible"));
    }
    case Verb::ExpectLook: {
      Control c;
      if (!d.locate(s.word, &c)) return done(false);
      return c.look() == s.number ||
             fail(QStringLiteral("expected look %1, got %2").arg(s.number).arg(c.look()));
    }
    case Verb::ExpectCall:
      // Any record will do, even one still pending; expect-outcome is the check for how the call
      // ended.
      return d.last_call(s.word) ||
             fail(QStringLiteral("no such call was recorded (calls: %1)").arg(call_names()));
    case Verb::ExpectOutcome:
      return expect_outcome(s);
    case Verb::Calls:
      // The records belong to the driver, so the list starts again after a reboot.
      for (const RecordedCall &r : d.records())
        print_line(stdout, QStringLiteral("%1 %2 %3 %4")
                               .arg(r.sent.operation, r.sent.app_type, r.sent.hash,
                                    QLatin1String(outcome_name(r.outcome))));
      return true;
    case Verb::Screenshot:
      return done(d.screenshot(s.word));
    case Verb::ScreenshotAll: {
      QStringList files;
      QString why;
      // The gallery hands back its own reason, so this goes through fail and not done.
      if (!render_every_screen(d, s.word, &files, &why)) return fail(why);
      print_line(stdout,
                 QStringLiteral("wrote %1 screenshots to %2").arg(files.size()).arg(s.word));
      return true;
    }
    case Verb::Print:
      return print_control(s);
    case Verb::Reboot: {
      // Read before boot, which destroys the driver that `d` refers to; `d` must not be used after
      // it.
      options_.surface = d.view().size(); // the phone keeps its orientation
      QString error;
      return boot(&error) || fail(QStringLiteral("the app did not boot: ") + error);
    }
    }
    // Every case above returns, so this is reached only by a verb that has no case.
    return fail(QStringLiteral("unknown command"));
  }

  bool wait_visible(const ScriptStep &s) {
    TestDriver &d = *driver_;
    if (d.wait_until([&] { return d.visible(s.word); }, int(s.number))) return true;
    Control c;
    // Called for its error text alone: it tells a control that does not exist from one that is
    // hidden, and names the hidden parent.
    d.locate_visible(s.word, &c);
    return fail(QStringLiteral("not visible within %1 ms: %2").arg(s.number).arg(d.error()));
  }

  bool expect_text(const ScriptStep &s) {
    Control c;
    if (!driver_->locate(s.word, &c)) return done(false);
    // Compared exactly, blanks and letter case included; the quotes in the message make stray
    // blanks show.
    const QString actual = c.text();
    return actual == s.text ||
           fail(QStringLiteral("expected %1, got %2").arg(quoted(s.text), quoted(actual)));
  }

  bool expect_outcome(const ScriptStep &s) {
    const RecordedCall *call = driver_->last_call(s.word);
    if (!call)
      return fail(QStringLiteral("no such call was recorded (calls: %1)").arg(call_names()));
    const QString actual = QLatin1String(outcome_name(call->outcome));
    if (actual == s.text) return true;
    // Adds the fault code or network error when there is one, as in "expected result, the latest
    // call ended in fault (CODE)".
    const QString detail =
        call->detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(call->detail);
    return fail(
        QStringLiteral("expected %1, the latest call ended in %2%3").arg(s.text, actual, detail));
  }

  bool print_control(const ScriptStep &s) {
    Control c;
    if (!driver_->locate(s.word, &c)) return done(false);
    print_line(stdout, QStringLiteral("%1: text=%2 visible=%3 look=%4")
                           .arg(s.word, quoted(c.text()),
                                c.visible() ? QStringLiteral("yes") : QStringLiteral("no"),
                                QString::number(c.look())));
    return true;
  }

  // In the order sent, with repeats, to show at a glance what the app did call.
  QString call_names() const {
    QStringList names;
    for (const RecordedCall &r : driver_->records())
      names << r.sent.operation;
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1String(", "));
  }

  QString file_;
  platform::MemorySecureStore store_; // outlives every boot, like the phone's own store
  // Kept between boots; a reboot changes just the surface size.
  DriverOptions options_;
  // Declared after the store, so it is destroyed first and the app never outlives the store it
  // points to.
  std::unique_ptr<TestDriver> driver_;
  QString why_;
};

} // namespace

int run_driver_script(const Settings &settings, const QString &file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    print_line(stderr, QStringLiteral("script %1: cannot read the file").arg(file));
    return kBadScript;
  }
  std::vector<ScriptStep> steps;
  // Parsed in full here, before fonts, certificates or the app are touched.
  if (const auto error = parse_script(QString::fromUtf8(in.readAll()), &steps)) {
    print_line(stderr,
               QStringLiteral("script %1:%2: %3").arg(file).arg(error->line).arg(error->message));
    return kBadScript;
  }
  load_bundled_fonts();
  if (!settings.ca_file.isEmpty()) {
    QString error;
    // A certificate file that cannot be used is reported, but the script still runs; steps that
    // need it will fail on their own.
    if (!trust_certificate_file(settings.ca_file, &error))
      print_line(stderr, QStringLiteral("script %1: %2").arg(file, error));
  }
  ScriptRun run(settings, file);
  return run.run(steps);
}

} // namespace cvn
