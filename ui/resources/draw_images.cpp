// Draws the program's icon images (icons/) and the About banner (images/) into
// the folder given as the only argument. The pictures are checked in; run this only to change
// them: cmake --build BUILD --target tocsmith_draw_images && BUILD/ui/tocsmith_draw_images ui/resources
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Dark ink for the page outline, the fold, the TOC bars and the banner title.
const QColor Ink(0x1f, 0x3f, 0x73);
// Fill of the small square bullets in front of each TOC bar.
const QColor Accent(0x2e, 0x7d, 0xd1);

// A page with a folded corner and a short table of contents on it.
void DrawIcon(QPainter& painter, qreal size) {
  // save and restore keep the scale, pen and brush from leaking into the caller's painter.
  painter.save();
  // The picture is laid out on a 48-unit grid and scaled to the requested square, e.g. 16 gives a
  // factor of 1/3 and 32 gives 2/3.
  painter.scale(size / 48.0, size / 48.0);
  QPainterPath page;
  page.moveTo(8, 3);
  page.lineTo(31, 3);
  page.lineTo(41, 13);
  page.lineTo(41, 45);
  page.lineTo(8, 45);
  page.closeSubpath();
  painter.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::white);
  painter.drawPath(page);
  QPainterPath fold;
  fold.moveTo(31, 3);
  fold.lineTo(31, 13);
  fold.lineTo(41, 13);
  painter.setBrush(QColor(0xd6, 0xe4, 0xf5));
  painter.drawPath(fold);
  painter.setPen(Qt::NoPen);
  // Four rows 6.5 units apart at y 18, 24.5, 31 and 37.5; the third row is indented by 5 and its
  // bar shortened by 5, so every bar still ends at x 36.
  for (int row = 0; row < 4; ++row) {
    const qreal y = 18 + row * 6.5;
    const qreal indent = (row == 2) ? 5 : 0;
    painter.setBrush(Accent);
    painter.drawRect(QRectF(13 + indent, y, 4, 4));
    painter.setBrush(Ink);
    painter.drawRect(QRectF(20 + indent, y, 16 - indent, 4));
  }
  painter.restore();
}

bool WriteIcon(const QString& folder, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // The area outside the page stays transparent in the saved PNG.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawIcon(painter, size);
  painter.end();
  return image.save(folder + QString("/icons/tocsmith-%1.png").arg(size));
}

bool WriteBanner(const QString& folder) {
  QImage image(198, 38, QImage::Format_RGB888);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient background(0, 0, 198, 38);
  background.setColorAt(0, QColor(0xe8, 0xf0, 0xfa));
  background.setColorAt(1, Qt::white);
  painter.fillRect(image.rect(), background);
  painter.setPen(QColor(0xa9, 0xbf, 0xdc));
  // The half-pixel offset centres the one-pixel border on the outermost rows and columns of the
  // 198 by 38 image.
  painter.drawRect(QRectF(0.5, 0.5, 197, 37));
  // The icon is drawn 32 pixels high, 4 in from the left and 3 from the top; it ends at x 36,
  // before the text that starts at 42.
  painter.translate(4, 3);
  DrawIcon(painter, 32);
  painter.resetTransform();

  QFont title("DejaVu Sans");
  title.setBold(true);
  title.setPixelSize(20);
  painter.setFont(title);
  painter.setPen(Ink);
  painter.drawText(QRect(42, 2, 152, 24), Qt::AlignLeft | Qt::AlignVCenter, "Tocsmith");
  QFont subtitle("DejaVu Sans");
  subtitle.setPixelSize(9);
  painter.setFont(subtitle);
  painter.setPen(QColor(0x4a, 0x5a, 0x70));
  painter.drawText(QRect(43, 24, 152, 12), Qt::AlignLeft | Qt::AlignVCenter, "RFC text to HTML");
  painter.end();
  return image.save(folder + "/images/banner.bmp", "BMP");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  // Exit code 2 marks a wrong argument; 1 marks a picture that failed to save.
  if (argc != 2 || !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
    std::fprintf(stderr, "usage: tocsmith_draw_images FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir(folder).mkpath("icons");
  QDir(folder).mkpath("images");
  bool written = WriteBanner(folder);
  // WriteIcon is called before the && test, so every size is still written after an earlier
  // failure; written becomes false once any save fails.
  for (int size : {16, 24, 32, 48}) written = WriteIcon(folder, size) && written;
  return written ? 0 : 1;
}
