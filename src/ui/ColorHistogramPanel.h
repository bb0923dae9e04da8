#pragma once

#include <QDockWidget>
#include <QImage>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
struct TColorStatistics;

// The histograms of a colour's three channels, one above the other, each
// scaled to its own highest count: L*, a*, b* or R, G, B.
QImage ColorHistogramImage(const TColorStatistics& statistics, bool lab, const QSize& size);

// The dock panel "颜色分布": the selected closed shape's histograms as a
// picture, in L*a*b* or RGB, which "复制" puts on the clipboard.
class TColorHistogramPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit TColorHistogramPanel(QWidget* parent = nullptr);

    // Shows the statistics' histograms; none shows an empty panel.
    void ShowColors(std::shared_ptr<const TColorStatistics> statistics);
    // What the panel shows now; null with nothing to show.
    const QImage& Shown() const { return shown_; }

    QComboBox* SpaceBox;
    QPushButton* CopyButton;

private:
    void Redraw();

    QLabel* view_;
    std::shared_ptr<const TColorStatistics> statistics_;
    QImage shown_;
};
