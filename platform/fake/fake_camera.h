// A Camera for tests: says it is there or not, records the permission requests and the
// launches, and answers each launch as the test chose: a photo at once, a photo whose bytes
// come when the test says, a cancel, an error, or nothing until the test raises an event.
#pragma once

#include "platform/camera.h"
#include "platform/fake/fixture_photos.h"

#include <vector>

namespace cvn::platform {

class FakeCamera final : public Camera {
public:
  enum class Answer { photo, photo_later, cancel, error, nothing };

  void request_permission() override { ++permission_requests; }
  bool available() const override { return available_; }
  void subscribe(CameraEvents e) override { events = std::move(e); }
  void launch_still_image() override {
    ++launches;
    switch (answer) {
    case Answer::photo:
      raise_image_chosen(photo);
      break;
    case Answer::photo_later:
      pending = std::make_shared<PhotoData>();
      if (events.image_chosen) events.image_chosen(pending);
      break;
    case Answer::cancel:
      raise_cancelled();
      break;
    case Answer::error:
      raise_error(error_text);
      break;
    case Answer::nothing:
      break;
    }
  }

  void raise_image_chosen(const QByteArray &bytes) {
    auto data = std::make_shared<PhotoData>();
    data->deliver(bytes);
    if (events.image_chosen) events.image_chosen(data);
  }
  void raise_cancelled() {
    if (events.cancelled) events.cancelled();
  }
  void raise_error(const QString &why) {
    if (events.error) events.error(why);
  }

  bool available_ = true;
  Answer answer = Answer::photo;
  // What Answer::photo delivers: a landscape page unless the test says otherwise.
  QByteArray photo = fixtures::page_jpeg({800, 600});
  QString error_text = QStringLiteral("The camera stopped unexpectedly.");
  // The data of the latest Answer::photo_later, for the test to deliver or fail.
  std::shared_ptr<PhotoData> pending;

  int permission_requests = 0;
  int launches = 0;
  CameraEvents events;
};

} // namespace cvn::platform
