// Settings: defaults, then the settings file, then the environment.
#include "platform/settings.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

using cvn::Settings;

namespace {

Settings load(const QString &file, std::map<std::string, QString> env, QStringList *errors) {
  return Settings::load(
      file,
      [&](const char *name) {
        auto it = env.find(name);
        return it == env.end() ? QString() : it->second;
      },
      errors);
}

TEST(SettingsTest, DefaultsPointAtTheLocalService) {
  QStringList errors;
  const Settings s = load({}, {}, &errors);
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  EXPECT_EQ(s.gateway_url, "https://127.0.0.1:8443/amfphp/Amfphp/index.php");
  EXPECT_EQ(s.signing_constant.size(), 13);
}

TEST(SettingsTest, TheEnvironmentOverridesTheFileWhichOverridesTheDefaults) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("gateway_url=https://file.example/amfphp/Amfphp/index.php\n"
          "maps_host=https://maps.file.example\n"
          "colour=blue\n");
  f.close();
  QStringList errors;
  const Settings s = load(path,
                          {{"CORVANE_GATEWAY_URL", "https://env.example/g"},
                           {"CORVANE_DATA_DIR", "/tmp/corvane-data"},
                           {"CORVANE_SIGNING_CONSTANT", "0123456789abc"}},
                          &errors);
  EXPECT_EQ(s.gateway_url, "https://env.example/g");
  EXPECT_EQ(s.maps_host, "https://maps.file.example");
  EXPECT_EQ(s.data_dir, "/tmp/corvane-data");
  EXPECT_EQ(errors, QStringList{"unknown setting: colour"});
  EXPECT_FALSE(s.describe().contains("0123456789abc")) << "the signing constant is never shown";
}

TEST(SettingsTest, AMissingFileAndAShortConstantAreReported) {
  QStringList errors;
  load("/nonexistent/corvane.ini", {{"CORVANE_SIGNING_CONSTANT", "short"}}, &errors);
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[0].startsWith("settings file not found"));
}

} // namespace
