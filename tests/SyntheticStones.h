#pragma once

#include "core/Picture.h"

#include <QPointF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

// Pictures of a stone of known shape, as a camera over a light box gives
// them: a blue stone with a blurred edge on a background that grows lighter
// from left to right, a soft shadow to the lower right, and noise.
enum class TCut { Round, Oval, Cushion, Pear, Emerald };

struct TStoneScene {
    TCut Cut = TCut::Round;
    int Width = 640;
    int Height = 480;
    // The deviation of the edge's Gaussian blur, in pixels.
    double Blur = 1;
    // How far the stone is turned, counter-clockwise, in degrees.
    double Turn = 0;

    double Size() const { return 0.3 * std::min(Width, Height); }
    QPointF Centre() const { return QPointF(0.52 * Width, 0.47 * Height); }

    // The signed distance from the stone's edge, negative inside, of a picture point.
    double Distance(QPointF point) const {
        const double turn = Turn * std::numbers::pi / 180;
        const QPointF d = point - Centre();
        // Into the stone's own frame: y grows downward in both.
        const double x = d.x() * std::cos(turn) - d.y() * std::sin(turn);
        const double y = d.x() * std::sin(turn) + d.y() * std::cos(turn);
        const double s = Size();
        switch (Cut) {
        case TCut::Round:
            return std::hypot(x, y) - s;
        case TCut::Oval: {
            // Close to the true distance near the edge, the sign right everywhere.
            const double a = s, b = 0.68 * s;
            const double g = std::hypot(x / a, y / b);
            const double gradient = std::hypot(x / (a * a), y / (b * b)) / std::max(g, 1e-9);
            return (g - 1) / std::max(gradient, 1e-12);
        }
        case TCut::Cushion: {
            const double r = 0.35 * s;
            const double qx = std::fabs(x) - (s - r), qy = std::fabs(y) - (0.85 * s - r);
            return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
        }
        case TCut::Pear: {
            // A round end and a narrow one joined by tangents, the narrow end up.
            const double r1 = 0.6 * s, r2 = 0.18 * s, h = 1.15 * s;
            const double px = std::fabs(x), py = -(y - 0.4 * s);
            const double b = (r1 - r2) / h, a = std::sqrt(1 - b * b);
            const double k = -b * px + a * py;
            if (k < 0)
                return std::hypot(px, py) - r1;
            if (k > a * h)
                return std::hypot(px, py - h) - r2;
            return a * px + b * py - r1;
        }
        case TCut::Emerald: {
            const double qx = std::fabs(x) - s, qy = std::fabs(y) - 0.7 * s;
            const double box = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
            const double corner = (std::fabs(x) + std::fabs(y) - 1.45 * s) / std::sqrt(2.0);
            return std::max(box, corner);
        }
        }
        return 0;
    }

    // The true outline, found along rays from the centre, which lies inside
    // every cut: fine enough that its area and calipers are exact to far
    // below what is asked of the found outline.
    QPolygonF Outline() const {
        QPolygonF outline;
        constexpr int kRays = 4000;
        for (int i = 0; i < kRays; ++i) {
            const double t = 2 * std::numbers::pi * i / kRays;
            const QPointF way(std::cos(t), std::sin(t));
            double inside = 0, outside = 2 * Size();
            for (int step = 0; step < 50; ++step) {
                const double middle = (inside + outside) / 2;
                (Distance(Centre() + way * middle) < 0 ? inside : outside) = middle;
            }
            outline << Centre() + way * inside;
        }
        return outline;
    }

    Picture Draw(std::uint32_t seed = 1) const {
        Picture picture(Width, Height, pf24bit);
        const double s = Size();
        const QPointF shadowOffset(0.06 * s, 0.08 * s);
        const double stone[3] = {170, 70, 40};
        std::uint32_t state = seed * 2654435761u + 1;
        auto noise = [&state] {
            // Four uniform draws: close enough to a Gaussian of deviation 3.5.
            int sum = 0;
            for (int i = 0; i < 4; ++i) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                sum += int(state & 7);
            }
            return sum - 14;
        };
        for (int y = 0; y < Height; ++y) {
            uchar* row = picture.ScanLine(y);
            for (int x = 0; x < Width; ++x) {
                const QPointF at(x + 0.5, y + 0.5);
                const double d = Distance(at);
                const double cover = d > 6 * Blur ? 0 : d < -6 * Blur ? 1 : 0.5 * std::erfc(d / (Blur * std::sqrt(2.0)));
                double grey = 150 + 80.0 * x / Width;
                if (cover < 1) {
                    const double shadowDistance = std::max(Distance(at - shadowOffset), 0.0);
                    grey -= 45 * std::exp(-shadowDistance / (0.5 * s));
                }
                const double background[3] = {grey, grey + 4, grey + 8};
                for (int c = 0; c < 3; ++c) {
                    const double value = cover * stone[c] + (1 - cover) * background[c] + noise();
                    row[3 * x + c] = uchar(std::clamp(std::lround(value), 0L, 255L));
                }
            }
        }
        return picture;
    }
};
