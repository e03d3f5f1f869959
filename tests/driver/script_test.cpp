// The script language: what a line means, which lines are refused, and what a run of the
// script runner prints and returns.
#include "app/driver/script_parser.h"
#include "app/driver/script_runner.h"
#include "tests/driver/offline_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace cvn {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Verb = ScriptStep::Verb;

// Checks the script language at two levels. The ScriptParser tests hand text to parse_script and
// look at the steps it fills in, or at the line and message of its error; only_step serves sources
// that hold exactly one step and returns an empty step if none came out, so a failure is reported
// without reading an empty vector. The ScriptRunnerTest cases write a script to a temporary file,
// run it against the offline app and check the printed output and the status: 0 when every step
// holds, 1 when a step fails, 2 when the script cannot be read or parsed.
ScriptStep only_step(const QString &source) {
  std::vector<ScriptStep> steps;
  const auto error = parse_script(source, &steps);
  EXPECT_FALSE(error) << error->message.toStdString();
  EXPECT_EQ(steps.size(), 1u);
  return steps.empty() ? ScriptStep{} : steps.front();
}

TEST(ScriptParser, ReadsTapsWithAndWithoutHoldAndPosition) {
  ScriptStep s = only_step("tap login_mc/signin_button_mc");
  EXPECT_EQ(s.verb, Verb::Tap);
  EXPECT_EQ(s.word, "login_mc/signin_button_mc");
  // 50 is the hold when the line gives none, and an unset from means that no position was written.
  EXPECT_EQ(s.number, 50);
  EXPECT_FALSE(s.from);

  s = only_step("tap a/b 800");
  EXPECT_EQ(s.number, 800);
  EXPECT_FALSE(s.from);

  // How many numbers follow the path decides their meaning: one is a hold, two are a position,
  // three are a hold and then a position. Here 3 and 4.5 are the position, so the hold stays at
  // 50.
  s = only_step("tap a/b 3 4.5");
  EXPECT_EQ(s.number, 50);
  EXPECT_EQ(s.from, QPointF(3, 4.5));

  s = only_step("tap a/b 120 3 4");
  EXPECT_EQ(s.number, 120);
  EXPECT_EQ(s.from, QPointF(3, 4));

  s = only_step("drag a/b 300 1 2 30 40");
  EXPECT_EQ(s.verb, Verb::Drag);
  EXPECT_EQ(s.from, QPointF(1, 2));
  EXPECT_EQ(s.to, QPointF(30, 40));

  // A stroke takes no hold. Its numbers pair up into points, so six make three, and they may be
  // negative or fractional.
  s = only_step("stroke a/b 1 2 30 -40 5.5 6");
  EXPECT_EQ(s.verb, Verb::Stroke);
  EXPECT_EQ(s.points, (std::vector<QPointF>{{1, 2}, {30, -40}, {5.5, 6}}));
}

TEST(ScriptParser, TextsAreTheRestOfTheLine) {
  // The spaces before the text go, and so does the carriage return at the end, but the double
  // space inside stays and a # in mid-line starts no comment.
  ScriptStep s = only_step("type login_mc/username_txt   pat  smith #1\r");
  EXPECT_EQ(s.verb, Verb::Type);
  EXPECT_EQ(s.text, "pat  smith #1");
  // A missing text means the empty string here, so a script can expect an empty field; type
  // refuses the same omission.
  s = only_step("expect-text login_mc/username_txt");
  EXPECT_EQ(s.text, "");
  // The file path also runs to the end of the line, so it may hold spaces, but it is stored in
  // word and not in text.
  s = only_step("screenshot /tmp/a picture.png");
  EXPECT_EQ(s.word, "/tmp/a picture.png");
}

TEST(ScriptParser, KeyNamesAndTimeouts) {
  ScriptStep s = only_step("key a/b Return");
  EXPECT_EQ(s.key, Qt::Key_Return);
  // The modifier is split from the key: Ctrl+A gives Key_A in key and the Control flag in
  // modifiers.
  s = only_step("key a/b Ctrl+A");
  EXPECT_EQ(s.key, Qt::Key_A);
  EXPECT_EQ(s.modifiers, int(Qt::ControlModifier));
  // 5000 is the timeout when the line gives none; a number on the line, such as 250 below,
  // replaces it.
  EXPECT_EQ(only_step("wait-call get_eula").number, 5000);
  EXPECT_EQ(only_step("wait-visible eula_mobile_mc 250").number, 250);
}

TEST(ScriptParser, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
  std::vector<ScriptStep> steps;
  ASSERT_FALSE(parse_script("# boot\n\n   \n  # indented comment\ncalls\n\nreboot\n", &steps));
  ASSERT_EQ(steps.size(), 2u);
  // Lines count from 1 and skipped ones count too: calls is the fifth line and reboot the seventh,
  // though they are the first and second steps.
  EXPECT_EQ(steps[0].line, 5);
  EXPECT_EQ(steps[1].line, 7);
}

TEST(ScriptParser, RefusesBadLinesWithTheirNumberAndTheReason) {
  // Reasons are matched as substrings, so a row may give just the start of a usage text. Four
  // numbers fit no form of tap, and a stroke needs at least two points and an even count of
  // numbers.
  const struct {
    const char *line;
    const char *reason;
  } cases[] = {
      {"frobnicate a", "unknown command \"frobnicate\""},
      {"tap", "usage: tap PATH [HOLD_MS] [X Y]"},
      {"tap a 1 2 3 4", "usage: tap PATH"},
      {"tap a soon", "HOLD_MS should be a whole number"},
      {"tap a -5", "HOLD_MS should be a whole number"},
      {"tap a x y", "bad position \"x y\""},
      {"type a", "usage: type PATH TEXT..."},
      {"key a NoSuchKey", "unknown key name \"NoSuchKey\""},
      {"resize 0 915", "W should be a whole number above 0"},
      {"resize 412", "usage: resize W H"},
      {"advance later", "MS should be a whole number"},
      {"wait-call get_eula soon", "TIMEOUT_MS should be a whole number"},
      {"expect-look a one", "N should be a whole number"},
      {"expect-outcome get_eula great", "unknown outcome \"great\""},
      {"calls now", "usage: calls"},
      {"stroke a 1 2", "usage: stroke PATH X1 Y1 X2 Y2"},
      {"stroke a 1 2 3 4 5", "a position lacks its Y"},
      {"stroke a 1 2 3 y", "bad position \"3 y\""},
  };
  for (const auto &c : cases) {
    std::vector<ScriptStep> steps;
    // A good command and a comment go in front, so the bad line is the third. A parser that
    // counted steps instead of lines would report 2.
    const auto error = parse_script(QStringLiteral("calls\n# note\n") + c.line, &steps);
    ASSERT_TRUE(error) << c.line;
    EXPECT_EQ(error->line, 3) << c.line;
    EXPECT_THAT(error->message.toStdString(), HasSubstr(c.reason)) << c.line;
  }
}

// Runs a script through the runner, as `corvane --script` does, capturing its output.
class ScriptRunnerTest : public ::testing::Test {
protected:
  int run(const QString &source) {
    file = dir.filePath("test.script");
    QFile out(file);
    // EXPECT rather than ASSERT, because the bare return inside ASSERT does not compile in a
    // function that returns int.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(source.toUtf8());
    // Closing writes out buffered text before the runner opens the file by name.
    out.close();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = run_driver_script(testing::offline_settings(), file);
    // Both captures have to be ended on each run, since GoogleTest allows one capturer per stream
    // at a time and a test may call run() repeatedly.
    printed = ::testing::internal::GetCapturedStdout();
    errors = ::testing::internal::GetCapturedStderr();
    return status;
  }

  // Lives as long as the fixture, so files a script wrote are still there when the test looks for
  // them, and are removed with it.
  QTemporaryDir dir;
  // Kept as a member because runner messages start with this path and the tests build their
  // expected text from it.
  QString file;
  std::string printed, errors;
};

TEST_F(ScriptRunnerTest, AScriptThatHoldsRunsToTheEndAndReturnsZero) {
  // Order matters in this script: wait-call comes before expect-outcome so that the call has
  // already failed, and the portrait checks come before the resize that hides that layout.
  const int status = run(QStringLiteral("# a fresh install, in portrait\n"
                                        "expect-visible login_mobile_mc\n"
                                        "expect-hidden login_mc\n"
                                        "type login_mobile_mc/username_txt pat@example.com\n"
                                        "expect-text login_mobile_mc/username_txt pat@example.com\n"
                                        "tap login_mobile_mc/signin_button_mc 80\n"
                                        "expect-look login_mobile_mc/signin_button_mc 1\n"
                                        "expect-call get_eula\n"
                                        "wait-call get_eula\n"
                                        "expect-outcome get_eula failed\n"
                                        "resize 915 412\n"
                                        "expect-visible login_mc\n"
                                        "print login_mobile_mc/username_txt\n"
                                        "screenshot %1\n"
                                        "calls\n")
                             .arg(dir.filePath("shot.png")));
  EXPECT_EQ(status, 0) << errors;
  // After the resize the portrait field is hidden but keeps its typed text, so it prints
  // visible=no together with the address.
  EXPECT_THAT(printed, HasSubstr("login_mobile_mc/username_txt: text=\"pat@example.com\" "
                                 "visible=no look=0"));
  // The match stops before the hash column.
  EXPECT_THAT(printed, HasSubstr("get_eula cvn-android "));
  EXPECT_THAT(printed, HasSubstr("get_security_questions cvn-android "));
  EXPECT_TRUE(QFile::exists(dir.filePath("shot.png")));
}

TEST_F(ScriptRunnerTest, AFailedExpectationStopsTheRunWithExpectedAndActual) {
  const int status = run(QStringLiteral("type login_mobile_mc/username_txt pat\n"
                                        "\n"
                                        "expect-text login_mobile_mc/username_txt sam\n"
                                        "screenshot %1\n")
                             .arg(dir.filePath("never.png")));
  EXPECT_EQ(status, 1);
  EXPECT_THAT(errors, HasSubstr(QStringLiteral("script %1:3: expect-text login_mobile_mc/"
                                               "username_txt: expected \"sam\", got \"pat\"")
                                    .arg(file)
                                    .toStdString()));
  // The screenshot step follows the failing one, so a missing picture proves that the run stopped
  // there.
  EXPECT_FALSE(QFile::exists(dir.filePath("never.png")));
}

TEST_F(ScriptRunnerTest, FailedStepsNameWhatWasWrong) {
  const struct {
    const char *line;
    const char *message;
  } cases[] = {
      {"tap login_mc/signin_button_mc", ":1: tap login_mc/signin_button_mc: login_mc/"
                                        "signin_button_mc is not visible (login_mc is hidden)"},
      {"expect-visible eula_mobile_mc", ":1: expect-visible eula_mobile_mc: expected visible: "
                                        "eula_mobile_mc is not visible"},
      {"expect-hidden login_mobile_mc", "expected hidden, but it is visible"},
      {"expect-text login_mobile_mc/nope_txt", "no control nope_txt under login_mobile_mc"},
      {"expect-look login_mobile_mc/signin_button_mc 2", "expected look 2, got 1"},
      {"expect-call login", "no such call was recorded (calls: get_eula, get_security_questions)"},
      {"wait-visible eula_mobile_mc 30", "not visible within 30 ms"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run(QString::fromLatin1(c.line)), 1) << c.line;
    EXPECT_THAT(errors, HasSubstr(c.message)) << c.line;
  }
}

TEST_F(ScriptRunnerTest, ABadLineIsRefusedBeforeAnythingRuns) {
  const int status =
      run(QStringLiteral("screenshot %1\nresize wide 3\n").arg(dir.filePath("x.png")));
  // The first line is valid and would write the picture. Status 2 and no file show that the whole
  // script is parsed before its first step runs.
  EXPECT_EQ(status, 2);
  EXPECT_THAT(
      errors,
      HasSubstr(QStringLiteral("script %1:2: resize: W should be").arg(file).toStdString()));
  EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));

  // Called directly because run() would create the file; an absent script shares status 2 with a
  // bad line.
  EXPECT_EQ(run_driver_script(testing::offline_settings(), dir.filePath("absent.script")), 2);
}

// The landscape size must outlast the reboot too: login_mc is expected afterwards with no second
// resize.
TEST_F(ScriptRunnerTest, ARebootKeepsTheStoreAndTheOrientation) {
  // The device identifier is made once per install: both boots sign with the same one.
  const int status =
      run(QStringLiteral("resize 915 412\ncalls\nreboot\nexpect-visible login_mc\ncalls\n"));
  EXPECT_EQ(status, 0) << errors;
  // Each line of `calls`: operation, client type, hash, outcome.
  std::vector<std::string> hashes;
  // Reading by whitespace relies on exactly four columns with no spaces inside them; another
  // column would shift every later row.
  std::istringstream lines(printed);
  for (std::string operation, app_type, hash, outcome;
       lines >> operation >> app_type >> hash >> outcome;)
    hashes.push_back(hash);
  // Two start-up calls in each of two boots make four lines. ASSERT also guards the indexing
  // below.
  ASSERT_EQ(hashes.size(), 4u) << printed;
  // Entries 0 and 2 are the first calls of the two boots.
  EXPECT_EQ(hashes[0], hashes[2]);
}

} // namespace
} // namespace cvn
