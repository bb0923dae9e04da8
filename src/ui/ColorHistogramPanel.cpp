/*
 * Draws the three channel histograms of a colour statistics object into an image and shows that
 * image in a dock panel. ColorHistogramImage splits the height into three strips, and DrawBand
 * re-bins each channel into one bar per pixel column over the band's fixed value range. The panel
 * keeps the last statistics it was given and the image it shows. Redraw rebuilds the image from
 * those statistics and from the colour-space box, so switching between L*a*b* and RGB needs no new
 * statistics. The copy button puts that same image on the clipboard and is enabled only while
 * there is one.
 */
#include "ui/ColorHistogramPanel.h"

#include "imaging/ColorStatistics.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr QSize HistogramSize(300, 270);

struct Band {
    TColorChannel channel;
    const char* name;
    QColor colour;
    // The values shown, which for a* and b* is the part that colours reach.
    double low;
    double high;
};

// The band's range, not the histogram's, decides the columns. Counts outside the range end up in
// the first or last column, through the clamp in DrawBand.
const Band LabBands[] = {{ccL, "L*", QColor(90, 90, 90), 0, 100},
                         {ccA, "a*", QColor(200, 40, 90), -100, 100},
                         {ccB, "b*", QColor(200, 160, 20), -110, 110}};
const Band RgbBands[] = {{ccRed, "R", QColor(210, 30, 30), 0, 255},
                         {ccGreen, "G", QColor(30, 160, 30), 0, 255},
                         {ccBlue, "B", QColor(30, 60, 210), 0, 255}};

// One channel in its strip: a bar per column, as high as the counts the
// column's share of the value range holds.
void DrawBand(QPainter& painter, const THistogram& histogram, const Band& band, const QRect& strip) {
    const int columns = strip.width();
    std::vector<double> sums(static_cast<std::size_t>(columns));
    for (std::size_t i = 0; i < histogram.Counts.size(); ++i) {
        const double value = histogram.Low + histogram.Width * static_cast<double>(i);
        // Maps bin i's value (Low + Width * i) to a column. For L* over 0..100 on a 300-pixel
        // strip, value 50 gives 50/100*300 = column 150. Values below low give negative columns
        // and values at or above high give columns past the end; both are clamped to 0..columns-1.
        const int column = static_cast<int>((value - band.low) / (band.high - band.low) * columns);
        sums[static_cast<std::size_t>(std::clamp(column, 0, columns - 1))] += histogram.Counts[i];
    }
    // When every sum is zero, highest is zero. The loop below skips every empty column, so it
    // never divides by it.
    const double highest = *std::max_element(sums.begin(), sums.end());
    painter.fillRect(strip, QColor(248, 248, 248));
    painter.setPen(band.colour);
    for (int x = 0; x < columns; ++x) {
        if (sums[static_cast<std::size_t>(x)] == 0)
            continue;
        // Bars scale to the strip height less 14 pixels, leaving room for the captions, and a
        // nonempty column is at least 1 pixel tall. Example: in an 88-pixel strip, a column
        // holding half the highest sum gets 0.5*74 = 37 pixels.
        const int height = std::max(1, static_cast<int>(sums[static_cast<std::size_t>(x)] / highest * (strip.height() - 14)));
        painter.drawLine(strip.left() + x, strip.bottom(), strip.left() + x, strip.bottom() - height + 1);
    }
    painter.setPen(Qt::black);
    painter.drawText(strip.adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(band.name));
    painter.drawText(strip.adjusted(3, 1, -3, 0), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("%1 … %2").arg(band.low).arg(band.high));
}

} // namespace

QImage ColorHistogramImage(const TColorStatistics& statistics, bool lab, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Integer thirds of the height. For 270 each strip is 90 pixels, and each band is drawn 88
    // high, leaving two white rows between strips.
    const int strip = size.height() / 3;
    int i = 0;
    for (const Band& band : lab ? LabBands : RgbBands) {
        const QRect area(0, i * strip, size.width(), strip - 2);
        // Histograms is indexed by the band's channel, so the statistics need a histogram for
        // every channel named in both band tables.
        DrawBand(painter, statistics.Histograms[band.channel], band, area);
        ++i;
    }
    return image;
}

TColorHistogramPanel::TColorHistogramPanel(QWidget* parent) : QDockWidget(QStringLiteral("颜色分布"), parent) {
    setObjectName(QStringLiteral("ColorHistogramPanel"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    auto* bar = new QHBoxLayout;
    SpaceBox = new QComboBox(body);
    SpaceBox->setObjectName(QStringLiteral("ColorSpaceBox"));
    SpaceBox->addItems({QStringLiteral("L*a*b*"), QStringLiteral("RGB")});
    CopyButton = new QPushButton(QStringLiteral("复制"), body);
    CopyButton->setObjectName(QStringLiteral("CopyHistogram"));
    bar->addWidget(SpaceBox);
    bar->addStretch();
    bar->addWidget(CopyButton);
    layout->addLayout(bar);
    view_ = new QLabel(body);
    view_->setObjectName(QStringLiteral("HistogramView"));
    view_->setFixedSize(HistogramSize);
    view_->setAlignment(Qt::AlignCenter);
    layout->addWidget(view_);
    layout->addStretch();
    setWidget(body);
    // Changing the colour space only redraws from the statistics already stored.
    connect(SpaceBox, &QComboBox::currentIndexChanged, this, &TColorHistogramPanel::Redraw);
    connect(CopyButton, &QPushButton::clicked, this, [this] {
        if (!shown_.isNull())
            QApplication::clipboard()->setImage(shown_);
    });
    // This first Redraw has no statistics, so it shows the prompt and disables copying.
    Redraw();
}

void TColorHistogramPanel::ShowColors(std::shared_ptr<const TColorStatistics> statistics) {
    // Statistics of zero pixels count as none, so the panel shows the prompt rather than empty
    // histograms.
    if (statistics && statistics->Pixels == 0)
        statistics.reset();
    // Compares pointers, not contents. The same shared object given again skips the redraw, while
    // equal statistics in a new object redraw.
    if (statistics == statistics_)
        return;
    statistics_ = std::move(statistics);
    Redraw();
}

void TColorHistogramPanel::Redraw() {
    // Index 0 is the L*a*b* entry that the constructor adds first.
    shown_ = statistics_ ? ColorHistogramImage(*statistics_, SpaceBox->currentIndex() == 0, HistogramSize) : QImage();
    CopyButton->setEnabled(!shown_.isNull());
    if (shown_.isNull())
        view_->setText(QStringLiteral("选中一个封闭图形"));
    else
        view_->setPixmap(QPixmap::fromImage(shown_));
}
