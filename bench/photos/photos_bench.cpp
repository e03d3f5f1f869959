// Figures for the form photo pipeline: a 4000x3000 JPEG of a photographed paper page (a
// shaded sheet, ruled boxes, lines of print, sensor noise) to the 1150-wide PNG that goes
// up, beside vipsthumbnail on the same file in the same run, with the time of each half of
// ours (decode with DCT scaling to the page, PNG encode).
// Run: build/<dir>/bench/photos/cvn_bench_photos [--runs N]
#include "exam/form_photo_pipeline.h"
#include "shell/png_encoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A page as a phone photographs it on a cab's seat: light falling off across the sheet,
// the form's boxes and print, and noise in every channel.
QImage photographed_page() {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient light(0, 0, 4000, 3000);
  light.setColorAt(0, QColor(238, 232, 216));
  light.setColorAt(1, QColor(168, 160, 148));
  painter.fillRect(image.rect(), light);
  painter.setPen(QColor(38, 40, 52));
  QFont font;
  font.setPixelSize(58);
  painter.setFont(font);
  for (int y = 220; y < 2900; y += 92)
    painter.drawText(220, y,
                     QStringLiteral("Driver health history: head or brain injury, "
                                    "seizures, eye problems, heart disease 32"));
  painter.setPen(QPen(QColor(30, 30, 40), 5));
  for (int y = 150; y < 2850; y += 450)
    painter.drawRect(150, y, 3700, 400);
  painter.end();
  QRandomGenerator noise(812);
  for (int y = 0; y < image.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int n = int(noise.bounded(25u)) - 12;
      const QRgb c = row[x];
      row[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                    qBound(0, qBlue(c) + n, 255));
    }
  }
  return image;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double time_ms(const std::function<void()> &work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  int runs = 9;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));

  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photographed_page().save(&buffer, "JPEG", 90);
  }
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("page.jpg"));
  const QString out = dir.filePath(QStringLiteral("page.png"));
  {
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(in));
      return 1;
    }
  }
  std::printf("photo pipeline: 4000x3000 JPEG (%.2f MB) to a 1150-wide PNG, median of %d\n",
              double(jpeg.size()) / 1e6, runs);

  const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
  // Interleaved, so that a busy moment of the machine falls on both alike.
  std::vector<double> ours, decode, encode, theirs;
  qsizetype png_bytes = 0, vips_bytes = 0;
  QSize page;
  for (int r = 0; r < runs; ++r) {
    ours.push_back(time_ms([&] {
      const auto outcome = cvn::photos::prepare_camera_photo(jpeg);
      if (const auto *photo = std::get_if<cvn::photos::PagePhoto>(&outcome)) {
        png_bytes = photo->png.size();
        page = photo->image.size();
      }
    }));
    QImage scaled;
    decode.push_back(time_ms([&] {
      QBuffer buffer(&jpeg);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer);
      reader.setScaledSize({1150, 862});
      scaled = reader.read();
    }));
    encode.push_back(time_ms([&] { (void)cvn::encode_png(scaled); }));
    if (!vips.isEmpty()) {
      theirs.push_back(time_ms([&] {
        QProcess::execute(
            vips, {in, QStringLiteral("-s"), QStringLiteral("1150"), QStringLiteral("-o"), out});
      }));
      vips_bytes = QFile(out).size();
    }
  }
  std::printf("  corvane pipeline   %8.1f ms  %dx%d PNG %.3f MB (%lld bytes)\n", median(ours),
              page.width(), page.height(), double(png_bytes) / 1e6, (long long)png_bytes);
  std::printf("    decode + scale   %8.1f ms\n", median(decode));
  std::printf("    PNG encode       %8.1f ms\n", median(encode));
  // What the encoder's two choices cost and save on this page.
  std::printf("  PNG encoder settings (deflate level, row filter): ms, MB\n");
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize({1150, 862});
    const QImage scaled = reader.read();
    using Filter = cvn::PngOptions::Filter;
    const std::pair<Filter, const char *> filters[] = {{Filter::None, "none"}, {Filter::Up, "up"}};
    for (int level : {1, 2, 4, 6}) {
      std::printf("   ");
      for (const auto &[filter, name] : filters) {
        qsizetype size = 0;
        std::vector<double> t;
        for (int r = 0; r < std::max(1, runs / 3); ++r)
          t.push_back(time_ms([&] { size = cvn::encode_png(scaled, {level, filter}).size(); }));
        std::printf(" %d %-8s %6.1f %.3f |", level, name, median(t), double(size) / 1e6);
      }
      std::printf("\n");
    }
  }
  if (vips.isEmpty()) {
    std::printf("  vipsthumbnail      not installed (Debian libvips-tools); no ratio\n");
    return 0;
  }
  std::printf("  vipsthumbnail      %8.1f ms  PNG %.3f MB (%lld bytes), a process per run\n",
              median(theirs), double(vips_bytes) / 1e6, (long long)vips_bytes);
  // What of that is the process and libvips starting: the same command on an 8x8 JPEG.
  const QString tiny = dir.filePath(QStringLiteral("tiny.jpg"));
  QImage blank(8, 8, QImage::Format_RGB32);
  blank.fill(Qt::white);
  blank.save(tiny, "JPEG");
  std::vector<double> start;
  for (int r = 0; r < runs; ++r)
    start.push_back(time_ms([&] {
      QProcess::execute(vips, {tiny, QStringLiteral("-s"), QStringLiteral("1150"),
                               QStringLiteral("-o"), dir.filePath(QStringLiteral("tiny.png"))});
    }));
  std::printf("    of which start-up %6.1f ms (the same command on an 8x8 JPEG)\n", median(start));
  std::printf("  ratio corvane/vipsthumbnail  %.2f (goal at most 0.50); PNG goal at most 1.4 MB\n",
              median(ours) / median(theirs));
  std::printf("  ratio without vipsthumbnail's start-up  %.2f\n",
              median(ours) / std::max(1e-9, median(theirs) - median(start)));
  return 0;
}
