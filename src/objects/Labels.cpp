#include "objects/Labels.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Graphics.h"
#include "core/Picture.h"

#include <QCache>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// A fiftieth of the shorter side reads alike on a small and a large picture.
constexpr double kAutoShare = 0.02;

// The halo's width for letters of that size: thin, yet at least a pixel.
int HaloWidth(int pixelSize) { return std::max(1, pixelSize / 14); }

// Room for glyphs that reach past their advance (italics) and for the halo.
QSize Margins(const QFontMetrics& metrics, int halo) {
    return QSize(halo + metrics.height() / 4, halo);
}

// Marks every pixel within `radius` of a marked one, along rows then
// columns. Each pass counts the marks in a window that slides along, so the
// cost does not grow with the radius, and both go row by row through memory.
std::vector<uchar> Dilate(const std::vector<uchar>& marks, int width, int height, int radius) {
    const auto at = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; };
    std::vector<uchar> rows(marks.size(), 0), result(marks.size(), 0);
    for (int y = 0; y < height; ++y) {
        int count = 0;
        // The window holds x - radius .. x + radius once x reaches 0.
        for (int x = -radius; x < width + radius; ++x) {
            if (x + radius < width)
                count += marks[at(x + radius, y)];
            if (x >= 0 && x < width)
                rows[at(x, y)] = count > 0;
            if (x - radius >= 0)
                count -= marks[at(x - radius, y)];
        }
    }
    std::vector<int> counts(static_cast<size_t>(width), 0);
    for (int y = -radius; y < height + radius; ++y) {
        if (y + radius < height)
            for (int x = 0; x < width; ++x)
                counts[x] += rows[at(x, y + radius)];
        if (y >= 0 && y < height)
            for (int x = 0; x < width; ++x)
                result[at(x, y)] = counts[x] > 0;
        if (y - radius >= 0)
            for (int x = 0; x < width; ++x)
                counts[x] -= rows[at(x, y - radius)];
    }
    return result;
}

// Labels laid out lately, by text, font and colour, at most this many bytes:
// a view repaints and a save composes band by band, and each would lay out
// the same large letters again.
constexpr qsizetype kLaidOutBytes = qsizetype(64) << 20;

class TLaidOutLabels {
public:
    QImage Find(const QString& key) {
        const std::lock_guard<std::mutex> hold(lock_);
        const QImage* found = cache_.object(key);
        return found ? *found : QImage();
    }
    void Keep(const QString& key, const QImage& letters) {
        const std::lock_guard<std::mutex> hold(lock_);
        cache_.insert(key, new QImage(letters), std::max<qsizetype>(letters.sizeInBytes(), 1));
    }

private:
    std::mutex lock_;
    QCache<QString, QImage> cache_{kLaidOutBytes};
};

// Never destroyed: labels may be drawn while static destructors run.
TLaidOutLabels& LaidOutLabels() {
    static auto* labels = new TLaidOutLabels;
    return *labels;
}

// The letters and their halo on a picture of their own, at whole pixels.
QImage LayOutLabel(const QString& text, const QFont& font, const QSize& box, const QSize& margins, TColor colour) {
    const QFontMetrics metrics(font);
    const int halo = HaloWidth(font.pixelSize());
    QImage letters(box, QImage::Format_ARGB32);
    letters.fill(Qt::transparent);
    {
        QPainter painter(&letters);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(margins.width(), margins.height() + metrics.ascent(), text);
    }
    const int width = box.width(), height = box.height();
    std::vector<uchar> ink(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(letters.constScanLine(y));
        for (int x = 0; x < width; ++x)
            ink[static_cast<size_t>(y * width + x)] = qAlpha(row[x]) > 127;
    }
    const std::vector<uchar> around = Dilate(ink, width, height, halo);
    const QRgb textValue = ToQColor(colour).rgba();
    const QRgb haloValue = HaloColour(colour).rgba();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(letters.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y * width + x);
            row[x] = ink[at] ? textValue : around[at] ? haloValue : 0;
        }
    }
    return letters;
}

} // namespace

int AutoLabelPixelSize(const QSize& picture) {
    return static_cast<int>(std::lround(kAutoShare * std::min(picture.width(), picture.height())));
}

int LabelPixelSize(const TGraphics& entry, const TFont& font) {
    const int own = std::max(1, std::abs(font.Height));
    if (!entry.Document || entry.Document->Labels.Size == TLabelSize::Fixed)
        return own;
    const double zoomed = AutoLabelPixelSize(entry.Document->LatestPicture().Image().size()) * entry.Document->Zoom;
    return std::max(own, static_cast<int>(std::lround(std::min(zoomed, double(MaxFontHeight)))));
}

QColor HaloColour(TColor text) {
    const QColor colour = ToQColor(text);
    // Perceived lightness: green weighs most, blue least.
    const int light = (colour.red() * 299 + colour.green() * 587 + colour.blue() * 114) / 1000;
    return light >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

QRect LabelBox(const Canvas& canvas, const QString& text) {
    const QFont font = canvas.Font.ToQFont();
    const QFontMetrics metrics(font);
    const QSize margins = Margins(metrics, HaloWidth(font.pixelSize()));
    return QRect(QPoint(-margins.width(), -margins.height()),
                 QSize(metrics.horizontalAdvance(text), metrics.height()) + 2 * margins);
}

void DrawLabel(Canvas& canvas, const QPoint& at, const QString& text) {
    if (text.isEmpty())
        return;
    const QFont font = canvas.Font.ToQFont();
    const QFontMetrics metrics(font);
    const int halo = HaloWidth(font.pixelSize());
    const QSize margins = Margins(metrics, halo);
    const QSize box = LabelBox(canvas, text).size();
    // Laid out only where the canvas holds part of the display: a view of a
    // large picture passes by most labels.
    const Picture& target = canvas.Target();
    const QRect held = QRect(target.Origin(), target.Image().size()) & target.Clip();
    if (!held.intersects(QRect(at - QPoint(margins.width(), margins.height()), box)))
        return;
    // The letters are laid out on a picture of their own at whole pixels,
    // then set in one piece: the same pixels whatever part of the display
    // the canvas holds.
    const QString key = text + QChar(0) + font.key() + QChar(0) + QString::number(canvas.Font.Color);
    QImage letters = LaidOutLabels().Find(key);
    if (letters.isNull()) {
        letters = LayOutLabel(text, font, box, margins, canvas.Font.Color);
        LaidOutLabels().Keep(key, letters);
    }
    canvas.Draw(at.x() - margins.width(), at.y() - margins.height(), letters);
}

double LabelReach(const QRect& box, const QPointF& direction) {
    return std::abs(direction.x()) * box.width() / 2.0 + std::abs(direction.y()) * box.height() / 2.0;
}

QPoint LabelCentredAt(const QRect& box, const QPointF& centre) {
    return QPoint(static_cast<int>(std::lround(centre.x() - box.width() / 2.0)),
                  static_cast<int>(std::lround(centre.y() - box.height() / 2.0))) -
           box.topLeft();
}

QPoint PlaceLabel(const Canvas& canvas, const QString& text, const QPointF& anchor, const QPointF& direction,
                  int gap) {
    const QRect box = LabelBox(canvas, text);
    const double length = std::hypot(direction.x(), direction.y());
    const QPointF unit = length > 0 ? direction / length : QPointF(0, -1);
    return LabelCentredAt(box, anchor + unit * (LabelReach(box, unit) + gap));
}
