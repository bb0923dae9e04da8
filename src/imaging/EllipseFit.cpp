#include "imaging/EllipseFit.h"

#include "core/Errors.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

TEllipseFit FitEllipse(const QPolygonF& points) {
    QPolygonF distinct;
    for (const QPointF& point : points)
        if (distinct.isEmpty() || (point != distinct.back() && point != distinct.front()))
            distinct << point;
    if (distinct.size() < 5)
        throw EError(QStringLiteral("拟合椭圆至少需要 5 个不同的点"));
    // Measured from their mean the points keep their precision in single
    // floats, which is what the library fits in.
    QPointF mean(0, 0);
    for (const QPointF& point : distinct)
        mean += point / double(distinct.size());
    double xx = 0, xy = 0, yy = 0;
    std::vector<cv::Point2f> list;
    for (const QPointF& point : distinct) {
        const QPointF d = point - mean;
        xx += d.x() * d.x();
        xy += d.x() * d.y();
        yy += d.y() * d.y();
        list.emplace_back(float(d.x()), float(d.y()));
    }
    // Points on one line have no spread across it.
    const double determinant = xx * yy - xy * xy;
    if (!(determinant > 1e-12 * (xx + yy) * (xx + yy)))
        throw EError(QStringLiteral("这些点在一条直线上，拟合不出椭圆"));
    cv::RotatedRect fitted;
    try {
        // The direct fit always answers an ellipse, never a hyperbola.
        fitted = cv::fitEllipseDirect(list);
    } catch (const cv::Exception&) {
        fitted = cv::RotatedRect();
    }
    const double width = fitted.size.width;
    const double height = fitted.size.height;
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 &&
          std::isfinite(fitted.center.x) && std::isfinite(fitted.center.y)))
        throw EError(QStringLiteral("这些点拟合不出椭圆"));
    // The rectangle's angle turns its width from the x axis, clockwise as the
    // picture is seen (y grows downward).
    const double turn = fitted.angle * M_PI / 180 + (width >= height ? 0 : M_PI / 2);
    double angle = std::atan2(-std::sin(turn), std::cos(turn)) * 180 / M_PI;
    angle = std::fmod(angle + 360, 180);
    return {mean + QPointF(fitted.center.x, fitted.center.y), std::max(width, height), std::min(width, height),
            angle >= 180 ? 0 : angle};
}
