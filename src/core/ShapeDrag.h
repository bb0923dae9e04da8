#pragma once

#include "core/Graphics.h"
#include "core/Reshape.h"

#include <QPoint>
#include <QString>
#include <memory>
#include <optional>

// The handle of the object under a surface point: the one drawn last wins.
std::optional<THandle> HandleAt(const TGraphics& object, const QPoint& point);

// One drag of a finished object with the selection tool, from the press to
// the release: of one handle, which moves the point it stands for to where
// the pointer takes it, or of the whole object, by whole picture pixels. While the pointer moves, an exclusive-or outline on the
// surface shows where the object goes, as the rubber band of a new figure
// does, and the hint shows its measurement; the object itself stays where it
// is until the release, so that the history never sees a half-done move.
class TShapeDrag {
public:
    // None when the object cannot be moved.
    static std::unique_ptr<TShapeDrag> Begin(TGraphics& object, const QPoint& press,
                                             std::optional<THandle> handle);

    // Follows the pointer, clamped to the surface in place. Nothing moves
    // until the pointer has left the press by a few pixels, so a click with a
    // shaking hand moves nothing.
    void Follow(Canvas& canvas, QPoint& point);
    // Ends the drag at the point: the step that moves the object, or none when
    // it would lie where it lay.
    std::unique_ptr<TReshape> Finish(Canvas& canvas, QPoint& point);

    // The object's property text where the drag would leave it.
    QString Info() const { return info_; }
    TGraphics& Object() const { return object_; }

private:
    TShapeDrag(TGraphics& object, const QPoint& press, std::optional<THandle> handle);
    // Where the object goes for a pointer at the point.
    TPlacement PlacementFor(const QPoint& point);
    // Runs the action with the object at the placement, then puts it back.
    template <typename Action> void AtPlacement(const TPlacement& placement, Action action);
    // The outline at the placement the drag has reached, exclusive-or.
    void DrawBand(Canvas& canvas);
    // Takes the outline and the hint away.
    void EraseBand(Canvas& canvas);
    void ShowHint(Canvas& canvas, const QPoint& point);
    void HideHint();

    TGraphics& object_;
    QPoint press_;
    std::optional<THandle> handle_;
    TPlacement before_;
    TPlacement current_;
    bool started_ = false;
    bool bandShown_ = false;
    QString info_;
};
