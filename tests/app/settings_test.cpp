// Settings: defaults, then the settings file, then the environment.
#include "platform/desktop/desktop_push.h"
#include "platform/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using cvn::Settings;

namespace {

// The environment is a map handed in by the test, so variables set on the machine running it have
// no influence. A name not in the map gives a null string, which stands for an unset variable.
Settings load(const QString &file, std::map<std::string, QString> env,
              cvn::SettingsProblems *problems) {
  return Settings::load(
      file,
      [&](const char *name) {
        auto it = env.find(name);
        return it == env.end() ? QString() : it->second;
      },
      problems);
}

TEST(SettingsTest, DefaultsPointAtTheLocalService) {
  cvn::SettingsProblems problems;
  // An empty path means that no settings file was asked for, which is not an error.
  const Settings s = load({}, {}, &problems);
  EXPECT_TRUE(problems.file_error.isEmpty());
  EXPECT_TRUE(problems.warnings.isEmpty()) << problems.warnings.join("; ").toStdString();
  EXPECT_EQ(s.gateway_url, "https://127.0.0.1:8443/amfphp/Amfphp/index.php");
  // The default has the 13 characters that the length warning asks for, so it raises none.
  EXPECT_EQ(s.signing_constant.size(), 13);
}

// The gateway is set in the file and in the environment, the maps host only in the file, so the
// two together show both steps of the order.
TEST(SettingsTest, TheEnvironmentOverridesTheFileWhichOverridesTheDefaults) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("gateway_url=https://file.example/amfphp/Amfphp/index.php\n"
          "maps_host=https://maps.file.example\n"
          "colour=blue\n");
  // Closing writes out what is still buffered, so the loader finds the whole file.
  f.close();
  cvn::SettingsProblems problems;
  const Settings s = load(path,
                          {{"CORVANE_GATEWAY_URL", "https://env.example/g"},
                           {"CORVANE_DATA_DIR", "/tmp/corvane-data"},
                           {"CORVANE_SIGNING_CONSTANT", "0123456789abc"}},
                          &problems);
  EXPECT_EQ(s.gateway_url, "https://env.example/g");
  EXPECT_EQ(s.maps_host, "https://maps.file.example");
  EXPECT_EQ(s.data_dir, "/tmp/corvane-data");
  EXPECT_EQ(problems.file_error, "");
  // The list is compared whole: the unknown key is the only warning, and the 13-character constant
  // adds none. The key doesn't stop the rest of the file from being used.
  EXPECT_EQ(problems.warnings, QStringList{"unknown setting: colour"});
  EXPECT_FALSE(s.describe().contains("0123456789abc")) << "the signing constant is never shown";
}

TEST(SettingsTest, AFileThatCannotBeReadIsAnErrorAndItsValuesAreNotUsed) {
  QTemporaryDir dir;
  const QString not_ini = dir.filePath("binary.ini");
  QFile f(not_ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first line is a valid setting and the second a section without its closing bracket, so a
  // parser could have picked up a value before it met the damage.
  f.write("maps_host=https://maps.file.example\n[broken\n\x01\xff");
  f.close();
  // A missing path, a directory and a malformed file each have a message of their own, with the
  // path in it.
  const std::pair<QString, QString> cases[] = {
      {"/nonexistent/corvane.ini", "settings file not found: /nonexistent/corvane.ini"},
      {dir.path(), "settings file is not a file: " + dir.path()},
      {not_ini, "settings file unreadable: " + not_ini + ": not an INI file"},
  };
  for (const auto &[file, error] : cases) {
    cvn::SettingsProblems problems;
    const Settings s = load(file, {}, &problems);
    EXPECT_EQ(problems.file_error, error);
    // Loading still returns usable settings after a file error, with the gateway at its default.
    EXPECT_EQ(s.gateway_url, Settings::defaults().gateway_url);
  }
}

TEST(SettingsTest, AShortConstantIsAWarning) {
  cvn::SettingsProblems problems;
  // Five characters instead of 13. The constant's length is reported as a warning and leaves the
  // file error empty.
  load({}, {{"CORVANE_SIGNING_CONSTANT", "short"}}, &problems);
  EXPECT_EQ(problems.file_error, "");
  EXPECT_EQ(problems.warnings, QStringList{"the signing constant should be 13 characters long"});
}

} // namespace

namespace {

// The service is reached over https only: any other scheme, or no address at all, is
// refused; the other addresses are not the service's.
TEST(SettingsTest, AServiceAddressThatIsNotHttpsIsRefused) {
  const struct {
    const char *env;
    const char *value;
    bool refused;
  } cases[] = {
      {"CORVANE_GATEWAY_URL", "https://gw.example/amfphp/Amfphp/index.php", false},
      {"CORVANE_GATEWAY_URL", "http://gw.example/amfphp/Amfphp/index.php", true},
      {"CORVANE_GATEWAY_URL", "HTTP://gw.example/", true},
      {"CORVANE_GATEWAY_URL", "gw.example/amfphp", true},
      {"CORVANE_GATEWAY_URL", "https:///no-host", true},
      {"CORVANE_WEBSITE_HOST", "http://www.example", true},
      {"CORVANE_WEBSITE_HOST", "ftp://www.example", true},
      {"CORVANE_WEBSITE_HOST", "https://www.example:8443", false},
      {"CORVANE_MAPS_HOST", "http://maps.example", false},
  };
  for (const auto &c : cases) {
    // Fresh for each case, so a refusal can't carry over to the next address.
    cvn::SettingsProblems problems;
    load({}, {{c.env, QString::fromLatin1(c.value)}}, &problems);
    // Compared in both directions: a good address that is refused fails the test as much as a bad
    // one let through.
    EXPECT_EQ(!problems.refused.isEmpty(), c.refused) << c.env << "=" << c.value;
    if (c.refused) {
      // The refusal quotes the value as it was given, so the user can find it.
      EXPECT_TRUE(problems.refused.join(' ').contains(QLatin1String(c.value)));
    }
  }
}

// The desktop stand-in takes only a well-formed application identifier, as a real push
// service would, and tags nothing before it is set up.
TEST(DesktopPush, TakesOnlyAUuidAndTagsOnlyOnceSetUp) {
  // The accepted form is 8-4-4-4-12 hexadecimal digits with hyphens, capitals included. The
  // refused ones are a digit short, without hyphens, with a "G" in the last group, and empty.
  const std::pair<const char *, bool> ids[] = {
      {"00000000-0000-4000-8000-000000000000", true},
      {"3F2504E0-4F89-11D3-9A0C-0305E82C3301", true},
      {"3F2504E0-4F89-11D3-9A0C-0305E82C330", false},
      {"3F2504E04F8911D39A0C0305E82C3301", false},
      {"3F2504E0-4F89-11D3-9A0C-0305E82C330G", false},
      {"", false},
  };
  for (const auto &[id, good] : ids) {
    cvn::platform::DesktopPush push;
    // Sent before the set-up on purpose. The check after set_up() shows that such a tag is dropped
    // and not kept for later.
    push.send_tags({{QStringLiteral("user_id"), QStringLiteral("1")}});
    if (good) {
      EXPECT_NO_THROW(push.set_up({QString::fromLatin1(id), true})) << id;
    } else {
      EXPECT_THROW(push.set_up({QString::fromLatin1(id), true}), std::runtime_error) << id;
    }
    EXPECT_TRUE(push.tags().empty()) << "nothing tagged before the set-up";
    push.send_tags({{QStringLiteral("user_id"), QStringLiteral("1")}});
    // A refused identifier leaves the push service not set up, so the second send is dropped as
    // well.
    EXPECT_EQ(push.tags().size(), good ? 1u : 0u) << id;
  }
}

} // namespace
