/*
 * Turns a tool code into a new drawing object tied to the document and surface. Codes without a
 * case fall to default and give nullptr, so a caller must check the result before using it.
 */
#include "ui/ToolFactory.h"

#include "core/Document.h"
#include "objects/Angle.h"
#include "objects/AutoOutline.h"
#include "objects/Curve.h"
#include "objects/Lines.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"
#include "objects/TextBox.h"

std::unique_ptr<TGraphics> CreateToolObject(TToolCode tool, TVectorGraph& document, ISurface& surface) {
    switch (tool) {
    case tcLine:
        return std::make_unique<TLine>(&document, &surface);
    case tcArrow:
        return std::make_unique<TArrow>(&document, &surface);
    case tcTextLine:
        return std::make_unique<TTextLine>(&document, &surface);
    case tcCurve:
        return std::make_unique<TCurve>(&document, &surface);
    case tcAngle:
        return std::make_unique<TAngle>(&document, &surface);
    case tcPolygon:
        return std::make_unique<TPolygon>(&document, &surface);
    case tcText:
        return std::make_unique<TText>(&document, &surface);
    case tcRect:
        return std::make_unique<TRectangle>(&document, &surface);
    case tcRoundRect:
        return std::make_unique<TRoundRect>(&document, &surface);
    case tcEllipse:
        return std::make_unique<TEllipse>(&document, &surface);
    case tcOutline:
        return std::make_unique<TAutoOutline>(&document, &surface);
    // Reached by tcSelect and tcMagnifier, and also by any value outside the enum, such as a Tag
    // of 13.
    default:
        return nullptr;
    }
}
