/*
 * Turns script text into typed steps for a runner to carry out. Each line that is neither blank
 * nor a comment is cut into words, its first word is looked up in kVerbs, and the argument count
 * is checked against that row before read_step converts the arguments. That order matters:
 * read_step indexes words without checking that they exist. The first problem ends the parse, and
 * the steps read before it stay in the caller's list.
 */
#include "script_parser.h"

#include <QKeySequence>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace cvn {

namespace {

using Verb = ScriptStep::Verb;

// A word of a line and where it ends, so a command can take the rest of the line as text.
struct Token {
  QString word;
  // Index in the line just past the word, which lets rest_after slice the original line and keep
  // its inner blanks.
  qsizetype end;
};

// Argument counts (after the verb) of each command; texts count as one.
struct VerbDef {
  const char *name;
  Verb verb;
  int min_args;
  int max_args;
  const char *usage;
};

// Stands for "no upper limit" in the table, for commands that end in free text or a list of
// positions.
constexpr int kMany = 1 << 20;

// Names are compared whole, so the order of rows does not matter. The bounds are a promise to
// read_step: lowering a minimum means checking there that the argument exists.
const VerbDef kVerbs[] = {
    {"tap", Verb::Tap, 1, 4, "tap PATH [HOLD_MS] [X Y]"},
    {"drag", Verb::Drag, 6, 6, "drag PATH HOLD_MS X1 Y1 X2 Y2"},
    {"stroke", Verb::Stroke, 5, kMany, "stroke PATH X1 Y1 X2 Y2 [X Y]..."},
    {"type", Verb::Type, 2, kMany, "type PATH TEXT..."},
    {"key", Verb::Key, 2, 2, "key PATH KEYNAME"},
    {"focus", Verb::Focus, 1, 1, "focus PATH"},
    {"clear-focus", Verb::ClearFocus, 0, 0, "clear-focus"},
    {"resize", Verb::Resize, 2, 2, "resize W H"},
    {"advance", Verb::Advance, 1, 1, "advance MS"},
    {"wait-call", Verb::WaitCall, 1, 2, "wait-call OPERATION [TIMEOUT_MS]"},
    {"wait-visible", Verb::WaitVisible, 1, 2, "wait-visible PATH [TIMEOUT_MS]"},
    {"expect-text", Verb::ExpectText, 1, kMany, "expect-text PATH [TEXT...]"},
    {"expect-visible", Verb::ExpectVisible, 1, 1, "expect-visible PATH"},
    {"expect-hidden", Verb::ExpectHidden, 1, 1, "expect-hidden PATH"},
    {"expect-look", Verb::ExpectLook, 2, 2, "expect-look PATH N"},
    {"expect-call", Verb::ExpectCall, 1, 1, "expect-call OPERATION"},
    {"expect-outcome", Verb::ExpectOutcome, 2, 2,
     "expect-outcome OPERATION result|fault|failed|pending"},
    {"calls", Verb::Calls, 0, 0, "calls"},
    {"screenshot", Verb::Screenshot, 1, kMany, "screenshot FILE"},
    {"screenshot-all", Verb::ScreenshotAll, 1, kMany, "screenshot-all DIR"},
    {"print", Verb::Print, 1, 1, "print PATH"},
    {"reboot", Verb::Reboot, 0, 0, "reboot"},
};

// Splits on white space alone; there are no quotes or escapes, so a control path cannot hold a
// blank. For "tap a/b 50" the ends are 3, 7 and 10.
std::vector<Token> tokens_of(const QString &line) {
  static const QRegularExpression word(QStringLiteral("\\S+"));
  std::vector<Token> out;
  for (auto it = word.globalMatch(line); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(), m.capturedEnd()});
  }
  return out;
}

// The text after token `i`, without the blanks that separate it from that token.
QString rest_after(const QString &line, const std::vector<Token> &tokens, std::size_t i) {
  // For "type a/b  two  words" token 1 ends at 8, and the result is "two  words": the blanks
  // between the words survive, those before them do not. With nothing after the token the result
  // is empty.
  QString rest = line.mid(tokens[i].end);
  qsizetype start = 0;
  while (start < rest.size() && rest[start].isSpace())
    ++start;
  return rest.mid(start);
}

// Converts the words of one line, keeping the first problem as the error.
class LineReader {
public:
  explicit LineReader(QString *error) : error_(error) {}

  // Refuses fractions, stray letters and values too large for 64 bits, and leaves `out` untouched
  // on failure. The message knows two cases, a minimum of 0 and one above 0, so another minimum
  // would need its own wording.
  bool integer(const QString &word, const char *what, qint64 min, qint64 *out) {
    bool ok = false;
    const qint64 v = word.toLongLong(&ok);
    if (!ok || v < min)
      return bad(QStringLiteral("%1 should be a whole number%2, not \"%3\"")
                     .arg(QLatin1String(what),
                          min > 0 ? QStringLiteral(" above 0") : QStringLiteral(" of 0 or more"),
                          word));
    *out = v;
    return true;
  }
  // Sets `out` when both halves parse, so a caller never sees half a position.
  bool point(const QString &x, const QString &y, std::optional<QPointF> *out) {
    bool okx = false, oky = false;
    const double px = x.toDouble(&okx), py = y.toDouble(&oky);
    if (!okx || !oky) return bad(QStringLiteral("bad position \"%1 %2\"").arg(x, y));
    *out = QPointF(px, py);
    return true;
  }
  // Returns false so that callers can record the message and leave in one statement.
  bool bad(const QString &message) {
    *error_ = message;
    return false;
  }

private:
  QString *error_;
};

// Qt's portable names carry the modifiers with them: "Ctrl+A" gives key A plus the control
// modifier.
bool key_of(const QString &name, ScriptStep *step, LineReader &reader) {
  const QKeySequence seq = QKeySequence::fromString(name, QKeySequence::PortableText);
  // The count is tested first because seq[0] means something only when the name gave a key; a
  // sequence of several keys is refused too.
  if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown || seq[0].key() == 0)
    return reader.bad(QStringLiteral("unknown key name \"%1\"").arg(name));
  step->key = seq[0].key();
  step->modifiers = int(seq[0].keyboardModifiers());
  return true;
}

// Fills `step` from the words of one line; false with the reason in `error`.
bool read_step(const QString &line, const std::vector<Token> &t, const VerbDef &def,
               ScriptStep *step, QString *error) {
  LineReader r(error);
  // Skips the verb: arg(0) is t[1], the first argument.
  const auto arg = [&](std::size_t i) { return t[i + 1].word; };
  const std::size_t n = t.size() - 1;
  step->verb = def.verb;
  // Set for any command with arguments, even "resize", since the runner names the step by this
  // word when it fails.
  if (n >= 1) step->word = arg(0);
  switch (def.verb) {
  case Verb::Tap:
    // The hold when none is given. The argument count tells the forms apart: "tap a/b 10 20"
    // presses at (10, 20) for 50 ms, while "tap a/b 300 10 20" holds there for 300 ms.
    step->number = 50;
    if (n == 2) return r.integer(arg(1), "HOLD_MS", 0, &step->number);
    if (n == 3) return r.point(arg(1), arg(2), &step->from);
    if (n == 4)
      return r.integer(arg(1), "HOLD_MS", 0, &step->number) && r.point(arg(2), arg(3), &step->from);
    return true;
  case Verb::Drag:
    return r.integer(arg(1), "HOLD_MS", 0, &step->number) && r.point(arg(2), arg(3), &step->from) &&
           r.point(arg(4), arg(5), &step->to);
  case Verb::Stroke:
    // The path counts as one argument, so complete pairs make n odd: two points give 1 + 4 = 5.
    if (n % 2 == 0) return r.bad(QStringLiteral("a position lacks its Y"));
    // Starts past the path. With n = 5 it reads arguments 1 and 2, then 3 and 4, and stops at i =
    // 5.
    for (std::size_t i = 1; i + 1 <= n; i += 2) {
      std::optional<QPointF> p;
      if (!r.point(arg(i), arg(i + 1), &p)) return false;
      step->points.push_back(*p);
    }
    return true;
  case Verb::Type:
  case Verb::ExpectText:
    // Taken from the line itself rather than joined from words, so spacing is kept. "expect-text
    // PATH" alone leaves it empty and so expects an empty text.
    step->text = rest_after(line, t, 1);
    return true;
  case Verb::Key:
    return key_of(arg(1), step, r);
  case Verb::Resize: {
    qint64 w = 0, h = 0;
    if (!r.integer(arg(0), "W", 1, &w) || !r.integer(arg(1), "H", 1, &h)) return false;
    step->width = int(w);
    step->height = int(h);
    return true;
  }
  case Verb::Advance:
    return r.integer(arg(0), "MS", 0, &step->number);
  case Verb::WaitCall:
  case Verb::WaitVisible:
    // The default timeout in milliseconds, kept when the line gives none.
    step->number = 5000;
    return n < 2 || r.integer(arg(1), "TIMEOUT_MS", 0, &step->number);
  case Verb::ExpectLook:
    return r.integer(arg(1), "N", 0, &step->number);
  case Verb::ExpectOutcome: {
    // The same words outcome_name returns, as the runner compares the two as text. Checking here
    // turns a misspelling into a parse error instead of an expectation that cannot be met.
    static const QStringList outcomes = {"result", "fault", "failed", "pending"};
    if (!outcomes.contains(arg(1)))
      return r.bad(
          QStringLiteral("unknown outcome \"%1\" (result, fault, failed or pending)").arg(arg(1)));
    step->text = arg(1);
    return true;
  }
  case Verb::Screenshot:
    // Replaces the first word set above, so that a file name may contain blanks.
    step->word = rest_after(line, t, 0);
    return true;
  default:
    return true;
  }
}

} // namespace

std::optional<ScriptError> parse_script(const QString &source, std::vector<ScriptStep> *steps) {
  const QStringList lines = source.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // Lets files with Windows line ends parse; otherwise the carriage return would end up in typed
    // or expected text.
    if (line.endsWith('\r')) line.chop(1);
    const int number = int(i + 1);
    const QString trimmed = line.trimmed();
    // Skipping blank lines also guarantees that tokens[0] exists below. A '#' starts a comment
    // only as the first visible character; later in a line it is ordinary text.
    if (trimmed.isEmpty() || trimmed.startsWith('#')) continue;
    // Works on the untrimmed line, because the token ends must index the same string that
    // rest_after slices.
    const std::vector<Token> tokens = tokens_of(line);
    const auto def = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const VerbDef &d) {
      return tokens[0].word == QLatin1String(d.name);
    });
    if (def == std::end(kVerbs))
      return ScriptError{number, QStringLiteral("unknown command \"%1\"").arg(tokens[0].word)};
    const int args = int(tokens.size()) - 1;
    if (args < def->min_args || args > def->max_args)
      return ScriptError{number, QStringLiteral("usage: %1").arg(QLatin1String(def->usage))};
    ScriptStep step;
    step.line = number;
    step.name = tokens[0].word;
    QString error;
    if (!read_step(line, tokens, *def, &step, &error))
      return ScriptError{number, QStringLiteral("%1: %2").arg(tokens[0].word, error)};
    // Reached once the whole line has converted, so no half-filled step gets into the list.
    steps->push_back(std::move(step));
  }
  return std::nullopt;
}

} // namespace cvn
