#pragma once

#include <QtGlobal>
#include <memory>

class ISurface;
class TGraphics;
class TVectorGraph;

// The active tool, as the tool actions' Tag values carry it.
enum TToolCode : quint8 {
    tcSelect = 0,
    tcLine = 1,
    tcCurve = 2,
    tcText = 3,
    tcArrow = 4,
    tcPolygon = 5,
    tcRect = 6,
    tcAngle = 7,
    tcMagnifier = 8,
    tcRoundRect = 9,
    tcEllipse = 10,
    tcTextLine = 11,
    tcOutline = 12,
};

// A new object of the tool's class for the document and surface, copying the
// surface canvas's styles; none for the selection tool and for a tool whose
// class is not built yet.
std::unique_ptr<TGraphics> CreateToolObject(TToolCode tool, TVectorGraph& document, ISurface& surface);
