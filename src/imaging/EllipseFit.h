#pragma once

#include <QPointF>
#include <QPolygonF>

// An ellipse in picture pixels: its centre, the full lengths of its axes and
// the direction of its long axis in degrees, counter-clockwise as the picture
// is seen from its x axis, 0 up to (not including) 180.
struct TEllipseFit {
    QPointF Centre;
    double MajorAxis = 0;
    double MinorAxis = 0;
    double Angle = 0;
};

// The least-squares ellipse through the points (a closing copy of the first
// point changes nothing). Raises EError when fewer than five different points
// are given or they lie on no ellipse, such as points on one line.
TEllipseFit FitEllipse(const QPolygonF& points);
