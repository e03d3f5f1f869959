// The built corvane executable run with an empty environment (no display, no
// QT_QPA_PLATFORM): what needs no window must work without one.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
  int exit_code = -1;
  QString out, err;
};

Outcome corvane(const QStringList &args, const QString &home) {
  QProcess p;
  QProcessEnvironment env; // empty: nothing of this process's environment is passed on
  env.insert(QStringLiteral("HOME"), home);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(CORVANE_APP_BINARY), args);
  const bool finished = p.waitForFinished(30000);
  EXPECT_TRUE(finished) << "corvane " << args.join(' ').toStdString() << " did not exit";
  if (!finished) p.kill();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

bool write_file(const QString &path, const char *text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == qint64(qstrlen(text));
}

TEST(CommandLine, AnswersWithoutADisplay) {
  QTemporaryDir home;
  const QString ini = home.filePath("corvane.ini");
  ASSERT_TRUE(write_file(ini, "maps_host=https://maps.file.example\n"));
  const QString cleartext = home.filePath("cleartext.ini");
  ASSERT_TRUE(write_file(cleartext, "gateway_url=http://127.0.0.1:8443/amfphp/Amfphp/index.php\n"));

  struct Case {
    QStringList args;
    int exit_code;
    QString in_out; // must appear on stdout
    QString in_err; // must appear on stderr; nothing else may when empty
  };
  const Case cases[] = {
      {{"--help"}, 0, "--print-settings", ""},
      {{"--version"}, 0, QStringLiteral("corvane " CORVANE_VERSION "\n"), ""},
      {{"--print-settings"}, 0, "gateway_url=https://127.0.0.1:8443/amfphp/Amfphp/index.php", ""},
      {{"--config", ini, "--print-settings"}, 0, "maps_host=https://maps.file.example", ""},
      // Qt's own options are the GUI application's; without it they change nothing.
      {{"-platform", "offscreen", "--version"}, 0, "corvane ", ""},
      {{"--config", "/missing/corvane.ini"},
       2,
       "",
       "settings file not found: /missing/corvane.ini"},
      {{"--config", home.path(), "--print-settings"}, 2, "", "settings file is not a file"},
      {{"--no-such-option"}, 2, "", "Unknown option 'no-such-option'"},
      // A script would call the gateway at once: nothing runs on a cleartext address.
      {{"--config", cleartext, "--script", "/dev/null"},
       2,
       "",
       "gateway_url must be an https:// address, not \"http://127.0.0.1:8443"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome r = corvane(c.args, home.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(c.in_out)) << r.out.toStdString();
    if (c.in_err.isEmpty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_TRUE(r.err.contains(c.in_err)) << r.err.toStdString();
    if (c.exit_code != 0) {
      EXPECT_EQ(r.out, "") << "no settings are shown after an error";
    }
  }
  EXPECT_TRUE(corvane({"--print-settings"}, home.path()).out.contains("signing_constant=(set)\n"));
}

} // namespace
