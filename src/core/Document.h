#pragma once

#include "core/Graphics.h"
#include "core/Picture.h"
#include "core/Platform.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Reads a picture file into the given picture; installed by the shell so that
// the document does not depend on the decoders.
using PictureLoader = std::function<void(const QString& fileName, Picture& target)>;

// Something that shows the document's scale ratio (the scale bar).
class IRatioDisplay {
public:
    virtual ~IRatioDisplay() = default;
    virtual void SetRatioText(const QString& text) = 0;
};

// The number a text holds when it is a finite decimal number above 0 ("2.5",
// " 3 ", "1e2"), as one side of a ratio is checked.
std::optional<double> PositiveNumberOf(const QString& text);

// Whether a ratio text is two numbers greater than 0 joined by a colon, as
// the scale dialog accepts it; what it accepts, SetScale converts.
bool IsScaleRatio(const QString& text);

// One opened picture with everything drawn on it or done to it.
class TVectorGraph {
public:
    // An empty or missing file gives a blank white 100 x 100 picture.
    TVectorGraph(ISurface* surface, const QString& fileName, const PictureLoader& loader = {});
    ~TVectorGraph();
    TVectorGraph(const TVectorGraph&) = delete;
    TVectorGraph& operator=(const TVectorGraph&) = delete;

    // Takes ownership. A picture operation's result is computed first; when
    // that fails the entry is destroyed and nothing changes. An edit step is
    // applied as it joins the history and taken back as it leaves it.
    void AddEntry(std::unique_ptr<TGraphics> entry);
    void RemoveEntry(TGraphics* entry);
    void Undo();
    void Redo();
    void DeleteSelected();
    TGraphics* FindEntryAt(const QPoint& point);
    QString EntryListText() const;
    void NotifyChange();
    static bool IsPictureOperation(const TGraphics* entry);

    const Picture& LatestPicture() const;
    Picture& GetZoomedPicture();
    Picture& Compose();
    bool Rezoom(double factor);
    void SetZoom(double factor);
    void RenderMagnifier(int x, int y, Picture& target);
    // The composite as a saved file holds it: at the given zoom and with no
    // selection marks; the view's zoom and selection stay as they are.
    Picture ComposeForFile(double zoom);
    // Write ComposeForFile(zoom): "另存为..." passes the view's zoom, "保存" 1.
    void SaveAsBitmap(const QString& fileName, double zoom);
    void SaveAsJpeg(const QString& fileName, double zoom);
    // Lossless, through Qt's writer of the format ("png", "tiff").
    void SaveAsLossless(const QString& fileName, const char* format, double zoom);

    void SetScale(const QString& text);
    double LengthInCm(double pixels) const;
    double AreaInSquareCm(double squarePixels) const;

    // The scale bar is drawn after every entry when shown, and then picked first.
    void SetScaleBar(std::unique_ptr<TGraphics> bar);
    TGraphics* ScaleBar() const { return scaleBar_.get(); }

    std::vector<std::unique_ptr<TGraphics>> History;
    std::vector<std::unique_ptr<TGraphics>> RedoList;
    Picture BasePicture;
    Picture CompositePicture;
    std::unique_ptr<Picture> ZoomedPicture;
    ISurface* Surface;
    std::function<void(TVectorGraph&)> OnChange;
    double Zoom = 1.0;
    QString ScaleText;
    double ScaleNumerator = 1.0;
    double ScaleDenominator = 1.0;
    bool ShowScaleBar = false;
    std::unique_ptr<IHintWindow> MeasureHint;
    std::int32_t TintRed = 0;
    std::int32_t TintGreen = 0;
    std::int32_t TintBlue = 0;

    // A zoomed picture beyond this many pixels counts as a stretch that failed.
    static constexpr qint64 MaxZoomedPixels = 256'000'000;

private:
    // The zoomed picture, tinted, with every annotation and the scale bar over it.
    void ComposeOnto(const Picture& zoomed, Picture& target);

    std::unique_ptr<TGraphics> scaleBar_;
};
