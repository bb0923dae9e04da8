#include "core/Region.h"

#include <QPainterPath>

namespace {
QRect Box(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
}
} // namespace

Region Region::Rect(int left, int top, int right, int bottom) {
    return Region(QRegion(Box(left, top, right, bottom)));
}

Region Region::Ellipse(int left, int top, int right, int bottom) {
    return Region(QRegion(Box(left, top, right, bottom), QRegion::Ellipse));
}

Region Region::RoundRect(int left, int top, int right, int bottom, int cornerWidth,
                         int cornerHeight) {
    QPainterPath path;
    path.addRoundedRect(QRectF(Box(left, top, right, bottom)),
                        cornerWidth / 2.0, cornerHeight / 2.0);
    return Region(QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill));
}

Region Region::Polygon(const QPolygon& points) {
    return Region(QRegion(points, Qt::WindingFill));
}
