#pragma once

#include "core/Graphics.h"
#include "core/LabelStyle.h"
#include "core/Picture.h"
#include "core/Platform.h"
#include "core/Tint.h"
#include "core/Units.h"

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

// The range of each side of a ratio: every length and area a picture can
// hold then converts to a finite number, and its text stays short.
constexpr double MinRatioSide = 1e-9;
constexpr double MaxRatioSide = 1e9;
// The longest ratio text, as the annotation file keeps it.
constexpr qsizetype MaxRatioLength = 255;

// Whether a ratio text is two numbers within that range joined by a colon,
// as the scale dialog accepts it; what it accepts, SetScale converts.
bool IsScaleRatio(const QString& text);

class TTransact;

// The latest picture's width and height times the zoom, each cut toward zero.
QSize ZoomedSizeOf(const Picture& picture, double zoom);

// The zoom at which a picture of that size fills a view of that size
// without passing it on either side.
double FitZoom(const QSize& picture, const QSize& view);

// The picture a document opens on: an empty or missing file (or no loader)
// gives a blank white 100 x 100 picture. Needs nothing of a window, so it may
// be read on another thread.
Picture LoadBasePicture(const QString& fileName, const PictureLoader& loader);

// One opened picture with everything drawn on it or done to it.
class TVectorGraph {
public:
    TVectorGraph(ISurface* surface, const QString& fileName, const PictureLoader& loader = {});
    // On a picture read before, by LoadBasePicture.
    TVectorGraph(ISurface* surface, const Picture& base);
    ~TVectorGraph();
    TVectorGraph(const TVectorGraph&) = delete;
    TVectorGraph& operator=(const TVectorGraph&) = delete;

    // Takes ownership. A picture operation's result is computed first, unless
    // it comes computed from the latest picture; when that fails the entry is
    // destroyed and nothing changes. An edit step is
    // applied as it joins the history and taken back as it leaves it.
    void AddEntry(std::unique_ptr<TGraphics> entry);
    // Moves the newest entry of the history to the redo list, unselected;
    // any other entry stays where it is.
    void RemoveEntry(TGraphics* entry);
    void Undo();
    void Redo();
    // The objects of the history marked selected and not deleted, oldest first.
    std::vector<TGraphics*> SelectedObjects() const;
    // Deletes the selected objects as one step; with none selected, nothing happens.
    void DeleteSelected();
    // The history as it stands is the saved one; IsClean tells whether it
    // still is, without looking at the entries: undo and redo back to that
    // point make it clean again, an entry added after undoing past it never.
    void MarkClean();
    bool IsClean() const;
    TGraphics* FindEntryAt(const QPoint& point);
    QString EntryListText() const;
    void NotifyChange();
    static bool IsPictureOperation(const TGraphics* entry);

    const Picture& LatestPicture() const;
    // The latest picture's width and height times Zoom, each cut toward zero:
    // the size of the composite and of the drawing surface.
    QSize ZoomedSize() const;
    QRect ZoomedRect() const { return QRect(QPoint(0, 0), ZoomedSize()); }
    // One rectangle of the latest picture stretched by Zoom (nearest
    // neighbour: rows and columns dropped or repeated), 24-bit, its origin at
    // the rectangle's top-left. Nothing of it is kept.
    Picture GetZoomedPicture(const QRect& rect) const;
    // Composes the display rectangle into a 32-bit picture that shows part of
    // the display (Picture::Origin): the stretched latest picture, the
    // whole-picture tint, every annotation in history order and the scale
    // bar, drawn only inside the rectangle. The same pixels as that rectangle
    // of the whole composite.
    void ComposeRect(const QRect& rect, Picture& target);
    // The two parts of ComposeRect. The stretched latest picture with the
    // whole-picture tint, into a 32-bit or a 24-bit picture.
    void ComposeBackground(const QRect& rect, Picture& target) const;
    // Every annotation and the scale bar drawn over a 32-bit picture, only
    // inside the rectangle; answers the display rectangle the drawing may
    // have touched (all of it, also beyond the rectangle).
    QRect DrawAnnotations(const QRect& rect, Picture& target);
    // That rectangle of the composite as a 24-bit picture of its own; without
    // a rectangle, the whole composite. Made afresh on every call.
    Picture Compose(const QRect& rect);
    Picture Compose() { return Compose(ZoomedRect()); }
    // Whether the picture at that factor can still be addressed: each side
    // of the zoomed picture within MaxZoomedSide.
    bool ZoomFits(double factor) const;
    void SetZoom(double factor);
    // The magnifier's square around the pointer (x, y): a 290 x 290 picture
    // whose origin is its place on the surface, black with the 96 x 96
    // pixels of the composite around the pointer enlarged three times.
    void RenderMagnifier(int x, int y, Picture& target);
    // The composite as a saved file holds it: at the given zoom and with no
    // selection marks; the view's zoom and selection stay as they are. A
    // composite beyond MaxZoomedPixels is refused with EOutOfResources.
    Picture ComposeForFile(double zoom);
    // Write ComposeForFile(zoom), composed here while another thread writes
    // it (SaveComposed): "另存为..." passes the view's zoom, "保存" 1.
    void SaveAsBitmap(const QString& fileName, double zoom);
    void SaveAsJpeg(const QString& fileName, double zoom);

    void SetScale(const QString& text);
    // Picture pixels in centimetres at 96 pixels per inch and the ratio.
    double LengthInCm(double pixels) const;
    double AreaInSquareCm(double squarePixels) const;
    // The same in the display unit, and as shown: "26.00毫米", "0.19平方厘米".
    double LengthInUnit(double pixels) const;
    double AreaInUnit(double squarePixels) const;
    QString LengthText(double pixels) const;
    QString AreaText(double squarePixels) const;
    // How many picture pixels make one display unit at the ratio.
    double PixelsPerUnit() const;

    // The scale bar is drawn after every entry when shown, and then picked first.
    void SetScaleBar(std::unique_ptr<TGraphics> bar);
    TGraphics* ScaleBar() const { return scaleBar_.get(); }

    std::vector<std::unique_ptr<TGraphics>> History;
    std::vector<std::unique_ptr<TGraphics>> RedoList;
    Picture BasePicture;
    ISurface* Surface;
    std::function<void(TVectorGraph&)> OnChange;
    double Zoom = 1.0;
    QString ScaleText;
    double ScaleNumerator = 1.0;
    double ScaleDenominator = 1.0;
    TDisplayUnit Units;
    // How the measurement labels on the picture are sized and what closed shapes show.
    TLabelStyle Labels;
    // The calibration the ratio came from (by a line or a saved one): its
    // name, empty for one made without a name; none for a typed ratio.
    std::optional<QString> Calibration;
    bool ShowScaleBar = false;
    std::unique_ptr<IHintWindow> MeasureHint;
    std::int32_t TintRed = 0;
    std::int32_t TintGreen = 0;
    std::int32_t TintBlue = 0;

    // How many pictures of the base picture's size the results of the picture
    // operations may hold together.
    static constexpr int KeptResultsPerPicture = 8;
    // The largest composite that saving makes in one piece.
    static constexpr qint64 MaxZoomedPixels = 256'000'000;
    // The longest side of the zoomed picture: display coordinates, their
    // squares and the surface's size stay exact and within range.
    static constexpr int MaxZoomedSide = 1 << 20;

private:
    // Stretches the latest picture by Zoom into the area of a 32-bit or a
    // 24-bit picture, through the tint table.
    void StretchInto(const QRect& area, Picture& target, const TTintTable& table) const;

    std::unique_ptr<TGraphics> scaleBar_;
    // Picture operations keep their results together within this many bytes,
    // the newest always: a long history of operations on a large photograph
    // would otherwise hold a full picture per operation. A result let go is
    // made again when undo or redo needs it.
    qint64 ResultBudget() const;
    void KeepResultsWithinBudget(const TTransact* alsoKept = nullptr);
    // Makes the result of the operation at that index of operations_ again,
    // if it was let go, from the nearest earlier kept result.
    void MakeResult(std::size_t index);

    // The picture operations of the history, oldest first: the newest gives
    // the latest picture without a walk over the history.
    std::vector<TTransact*> operations_;
    // The length of the history when it was last saved; none when that
    // state can no longer come back.
    std::optional<std::size_t> cleanLength_ = 0;
};
