// Draws the dashboard's banner (dashboard-banner.jpg beside this file) in the design's
// colours with the app's bundled Roboto. Run by hand when the banner's words change:
//   build/default/service/cvn_make_banner app/fonts service/website/assets/dashboard-banner.jpg
// The JPEG is committed and compiled into the service; this program is not part of it.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kWidth = 1200, kHeight = 240;
const QColor kBrand("#0B4F8A"), kAmber("#F2A900"), kInk("#1B1F24"), kWhite("#FFFFFF");

// The largest pixel size up to `largest` at which `text` fits in `width`.
QFont fitted(QString family, int weight, int largest, const QString &text, qreal width) {
  QFont font(family);
  font.setWeight(static_cast<QFont::Weight>(weight));
  for (int size = largest; size > 12; --size) {
    font.setPixelSize(size);
    if (QFontMetricsF(font).horizontalAdvance(text) <= width) break;
  }
  return font;
}

// An amber disc holding a dark clipboard with a tick: the form, done.
void draw_badge(QPainter &p, QPointF centre, qreal radius) {
  p.setPen(Qt::NoPen);
  p.setBrush(kAmber);
  p.drawEllipse(centre, radius, radius);

  const QRectF board(centre.x() - radius * 0.40, centre.y() - radius * 0.50, radius * 0.80,
                     radius * 1.05);
  p.setPen(QPen(kInk, radius * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(board, radius * 0.08, radius * 0.08);
  p.setBrush(kInk);
  p.drawRoundedRect(
      QRectF(centre.x() - radius * 0.20, board.top() - radius * 0.10, radius * 0.40, radius * 0.18),
      radius * 0.05, radius * 0.05);

  QPainterPath tick;
  tick.moveTo(centre.x() - radius * 0.20, centre.y() + radius * 0.05);
  tick.lineTo(centre.x() - radius * 0.04, centre.y() + radius * 0.22);
  tick.lineTo(centre.x() + radius * 0.24, centre.y() - radius * 0.14);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kInk, radius * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT_DIR OUTPUT.jpg (or .png for a lossless preview)\n",
                 argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed
  QGuiApplication app(argc, argv);
  const QString fonts = QString::fromLocal8Bit(argv[1]);
  QString family;
  for (const char *file : {"/Roboto-Regular.ttf", "/Roboto-Medium.ttf"}) {
    const int id = QFontDatabase::addApplicationFont(fonts + file);
    if (id < 0) {
      std::fprintf(stderr, "cannot load %s%s\n", argv[1], file);
      return 1;
    }
    family = QFontDatabase::applicationFontFamilies(id).value(0);
  }

  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kBrand);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  p.fillRect(QRectF(0, kHeight - 14, kWidth, 14), kAmber); // the accent, like a road line
  draw_badge(p, QPointF(128, 113), 76);

  const qreal left = 248, width = kWidth - left - 48;
  const QString label = "CORVANE";
  const QString headline = QString::fromUtf8("Get ready for your DOT medical exam");
  const QString line = "Fill in your part of the form before you go";

  QFont label_font = fitted(family, QFont::Medium, 26, label, width);
  label_font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  const QFont headline_font = fitted(family, QFont::Medium, 54, headline, width);
  const QFont line_font = fitted(family, QFont::Normal, 32, line, width);

  p.setFont(label_font);
  p.setPen(kAmber);
  p.drawText(QPointF(left, 64), label);
  p.setFont(headline_font);
  p.setPen(kWhite);
  p.drawText(QPointF(left, 130), headline);
  p.setFont(line_font);
  p.drawText(QPointF(left, 182), line);
  p.end();

  if (!image.save(QString::fromLocal8Bit(argv[2]), nullptr, 88)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
