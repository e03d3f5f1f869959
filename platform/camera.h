// The device camera for one still photo, behind one interface: its permission, whether the
// device offers a camera interface at all, and a launch whose outcome comes back as one of
// three events, between touches, on the user interface's thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace cvn::platform {

// The bytes of a chosen photo as the camera hands them over: there at once, or delivered
// later (a photo library may still be fetching the file). Either outcome settles it once.
class PhotoData {
public:
  using Ready = std::function<void(const QByteArray &bytes)>;
  using Failed = std::function<void(const QString &why)>;

  // Runs `ready` with the bytes, or `failed` with the reason they cannot be had: at once
  // when the outcome is already known, else when it comes. A later open replaces an
  // earlier one that is still waiting.
  void open(Ready ready, Failed failed) {
    ready_ = std::move(ready);
    failed_ = std::move(failed);
    settle();
  }
  bool settled() const { return outcome_.has_value(); }

  // The camera's side; only the first outcome counts.
  void deliver(QByteArray bytes) { set(std::move(bytes)); }
  void fail(QString why) { set(std::move(why)); }

private:
  void set(std::variant<QByteArray, QString> outcome) {
    if (outcome_) return;
    outcome_ = std::move(outcome);
    settle();
  }
  void settle() {
    if (!outcome_ || (!ready_ && !failed_)) return;
    // Taken before the call, so that a handler that opens again does not run twice.
    Ready ready = std::exchange(ready_, {});
    Failed failed = std::exchange(failed_, {});
    if (const auto *bytes = std::get_if<QByteArray>(&*outcome_)) {
      if (ready) ready(*bytes);
    } else if (failed) {
      failed(std::get<QString>(*outcome_));
    }
  }

  std::optional<std::variant<QByteArray, QString>> outcome_;
  Ready ready_;
  Failed failed_;
};

// The three outcomes of a launch; an empty function is an event nobody listens to.
struct CameraEvents {
  std::function<void(std::shared_ptr<PhotoData> photo)> image_chosen;
  std::function<void()> cancelled;
  std::function<void(const QString &error)> error;
};

class Camera {
public:
  virtual ~Camera() = default;

  // Asks for the camera permission. The answer is not awaited: it shows in available().
  virtual void request_permission() = 0;
  // Whether the device offers a camera interface the app may use now.
  virtual bool available() const = 0;
  // Replaces the listeners of the three events.
  virtual void subscribe(CameraEvents events) = 0;
  // Opens the camera for one still photo; exactly one of the events follows.
  virtual void launch_still_image() = 0;
};

} // namespace cvn::platform
