// Reads test driver scripts: one command a line, checked before anything runs.
#pragma once

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

namespace cvn {

// One command of a script, its arguments already converted.
struct ScriptStep {
  enum class Verb {
    Tap,
    Drag,
    Stroke,
    Type,
    Key,
    Focus,
    ClearFocus,
    Resize,
    Advance,
    WaitCall,
    WaitVisible,
    ExpectText,
    ExpectVisible,
    ExpectHidden,
    ExpectLook,
    ExpectCall,
    ExpectOutcome,
    Calls,
    Screenshot,
    ScreenshotAll,
    Print,
    Reboot,
  };
  Verb verb = Verb::Calls;
  QString name; // the command as written, for messages
  int line = 0;
  QString word;      // control path, operation or file name
  QString text;      // typed or expected text; expected outcome
  qint64 number = 0; // hold, milliseconds, look or timeout
  int key = 0;       // Qt key
  int modifiers = 0; // Qt keyboard modifiers
  int width = 0, height = 0;
  std::optional<QPointF> from, to;
  std::vector<QPointF> points; // a stroke's
};

// A line that cannot be run, with its number.
struct ScriptError {
  int line = 0;
  QString message;
};

// Parses a whole script; stops at the first bad line.
std::optional<ScriptError> parse_script(const QString &source, std::vector<ScriptStep> *steps);

} // namespace cvn
