#include "imaging/Outline.h"

#include "core/Errors.h"
#include "core/Picture.h"
#include "core/RowBands.h"
#include "imaging/BlockMeans.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace {

// The reduced picture the region grows on has about this many pixels: enough
// to follow a stone's edge within a few picture pixels, few enough to search
// at every turn of the wheel.
constexpr double kSearchPixels = 1.0e6;
constexpr int kSmallestRegion = 10;
// Samples across the edge are averaged with this many on either side along it.
constexpr int kBeside = 1;
// Found edge points are averaged with this many on either side along the contour.
constexpr int kSmoothing = 1;

[[noreturn]] void Refuse(const QString& reason) { throw EError(QStringLiteral("未找到轮廓：%1").arg(reason)); }

using TColour = std::array<float, 3>;

// The picture's colour at a point in picture pixels (pixel i spans i..i+1),
// interpolated between pixel centres and held to the picture.
TColour Sample(const cv::Mat& image, double x, double y) {
    const double u = std::clamp(x - 0.5, 0.0, double(image.cols - 1));
    const double v = std::clamp(y - 0.5, 0.0, double(image.rows - 1));
    const int x0 = int(u);
    const int y0 = int(v);
    const int x1 = std::min(x0 + 1, image.cols - 1);
    const int y1 = std::min(y0 + 1, image.rows - 1);
    const float fx = float(u - x0);
    const float fy = float(v - y0);
    const uchar* top = image.ptr<uchar>(y0);
    const uchar* bottom = image.ptr<uchar>(y1);
    TColour colour;
    for (int c = 0; c < 3; ++c) {
        const float upper = top[3 * x0 + c] + fx * (top[3 * x1 + c] - top[3 * x0 + c]);
        const float lower = bottom[3 * x0 + c] + fx * (bottom[3 * x1 + c] - bottom[3 * x0 + c]);
        colour[c] = upper + fy * (lower - upper);
    }
    return colour;
}

// Where the edge crosses a line through `middle` along `normal` (from the
// inside out), as a distance from the middle, with the width of the
// transition. Found on the full picture: each sample is placed between the
// colours at the two ends, and the share of samples that are still inner
// gives the crossing to a fraction of a pixel, also where the edge is
// blurred. Each sample is the mean of a few beside it along the edge, which
// takes out noise. None when the two ends hardly differ.
struct TCrossing {
    double At = 0;
    double Width = 0;
};

std::optional<TCrossing> EdgeAlong(const cv::Mat& image, cv::Point2d middle, cv::Point2d normal, int reach) {
    const int count = 2 * reach + 1;
    const cv::Point2d beside(-normal.y, normal.x);
    std::vector<TColour> samples(count);
    for (int k = 0; k < count; ++k) {
        const cv::Point2d at = middle + normal * double(k - reach);
        TColour sum{};
        for (int side = -kBeside; side <= kBeside; ++side) {
            const TColour colour = Sample(image, at.x + side * beside.x, at.y + side * beside.y);
            for (int c = 0; c < 3; ++c)
                sum[c] += colour[c];
        }
        for (int c = 0; c < 3; ++c)
            samples[k][c] = sum[c] / (2 * kBeside + 1);
    }
    // Averaged over two samples at each end, so noise moves the ends little.
    TColour inner{}, outer{};
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 3; ++c) {
            inner[c] += samples[k][c] / 2;
            outer[c] += samples[count - 1 - k][c] / 2;
        }
    const TColour step{outer[0] - inner[0], outer[1] - inner[1], outer[2] - inner[2]};
    const float contrast = step[0] * step[0] + step[1] * step[1] + step[2] * step[2];
    if (contrast < 100)
        return std::nullopt;
    double innerShare = 0;
    double spread = 0;
    for (const TColour& colour : samples) {
        const double along = ((colour[0] - inner[0]) * step[0] + (colour[1] - inner[1]) * step[1] +
                              (colour[2] - inner[2]) * step[2]) /
                             contrast;
        innerShare += 1.0 - along;
        spread += along * (1.0 - along);
    }
    return TCrossing{std::clamp(innerShare - reach - 0.5, -double(reach), double(reach)), std::max(spread, 0.0)};
}

// The crossing looked for twice: across the whole reach, then again across
// just the blurred edge, so that a background that changes slowly away from
// the edge (a shadow, a gradient) pulls the crossing as little as it can.
std::optional<double> EdgeNear(const cv::Mat& image, cv::Point2d middle, cv::Point2d normal, int reach) {
    const std::optional<TCrossing> first = EdgeAlong(image, middle, normal, reach);
    if (!first)
        return std::nullopt;
    // A step blurred by a Gaussian of deviation s spreads over s / sqrt(pi):
    // two deviations and two pixels on either side hold all but a little of it.
    const int close = std::clamp(int(std::ceil(2 * 1.77 * first->Width)) + 2, 4, reach);
    const std::optional<TCrossing> second = EdgeAlong(image, middle + normal * first->At, normal, close);
    return first->At + (second ? second->At : 0.0);
}

// The contour's points moved onto the edge of the full picture, each across
// the contour at its place; a point where the edge cannot be told keeps its place.
std::vector<cv::Point2f> Refine(const cv::Mat& image, const std::vector<cv::Point>& contour, int scale) {
    const int n = int(contour.size());
    std::vector<cv::Point2d> points(n);
    for (int i = 0; i < n; ++i)
        points[i] = cv::Point2d((contour[i].x + 0.5) * scale, (contour[i].y + 0.5) * scale);
    // Which way is out follows from the direction the contour turns.
    double twiceArea = 0;
    for (int i = 0; i < n; ++i) {
        const cv::Point2d& a = points[i];
        const cv::Point2d& b = points[(i + 1) % n];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    const double outward = twiceArea > 0 ? 1 : -1;
    // The found region may lie a reduced pixel off the edge, and a blurred
    // edge spreads over a dozen picture pixels.
    const int reach = 2 * scale + 12;
    const int span = std::min(3, std::max(1, n / 8));
    std::vector<cv::Point2d> found(n);
    // Outward across the chord between a point's neighbours; none where they meet.
    const auto normalAt = [&](int i) {
        const cv::Point2d tangent = points[(i + span) % n] - points[(i - span + n) % n];
        const double length = std::hypot(tangent.x, tangent.y);
        return length > 0 ? std::optional(cv::Point2d(tangent.y, -tangent.x) * (outward / length)) : std::nullopt;
    };
    // A point's line crosses rows of the picture long out of the cache: the
    // line two points on is asked for while this one is measured.
    const auto prefetchLine = [&](int i) {
        if (const std::optional<cv::Point2d> normal = normalAt(i))
            for (int k = -reach; k <= reach; ++k) {
                const cv::Point2d at = points[i] + *normal * double(k);
                const int x = std::clamp(int(at.x), 0, image.cols - 1);
                const int y = std::clamp(int(at.y), 0, image.rows - 1);
                __builtin_prefetch(image.ptr<uchar>(y) + 3 * x);
            }
    };
    // Each point looks along its own line, so the points are split over the
    // cores like rows; what one costs is about its samples' bytes.
    ForEachRowBand(n, qsizetype(2 * reach + 1) * 3 * 4 * 3, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            if (i + 2 < end)
                prefetchLine(i + 2);
            cv::Point2d at = points[i];
            if (const std::optional<cv::Point2d> normal = normalAt(i))
                if (const std::optional<double> edge = EdgeNear(image, points[i], *normal, reach))
                    at += *normal * *edge;
            found[i] = at;
        }
    });
    std::vector<cv::Point2f> refined;
    refined.reserve(n);
    // Noise moves each point a little across the edge: a short running mean
    // along the contour takes most of that out and rounds a true corner by
    // far less than a pixel.
    const int half = std::min(kSmoothing, (n - 1) / 2);
    for (int i = 0; i < n; ++i) {
        cv::Point2d sum(0, 0);
        for (int k = -half; k <= half; ++k)
            sum += found[(i + k + n) % n];
        sum *= 1.0 / (2 * half + 1);
        refined.emplace_back(float(sum.x), float(sum.y));
    }
    return refined;
}

// Fewest vertices within half a pixel, or within what keeps them to the limit.
std::vector<cv::Point2f> Simplify(const std::vector<cv::Point2f>& points) {
    std::vector<cv::Point2f> simple;
    for (double epsilon = 0.5;; epsilon *= 1.25) {
        cv::approxPolyDP(points, simple, epsilon, true);
        if (int(simple.size()) <= MaxOutlineVertices)
            return simple;
    }
}

// The background's colour across the picture, as a plane in each channel
// fitted to the border's pixels: a light box lit from one side is lighter
// there. Fitted twice, the second time without the border pixels far from
// the first fit, so that an object touching the border does not tilt it.
struct TBackground {
    std::array<std::array<double, 3>, 3> Plane{};
    TColour At(int x, int y) const {
        TColour colour;
        for (int c = 0; c < 3; ++c)
            colour[c] = float(Plane[c][0] + Plane[c][1] * x + Plane[c][2] * y);
        return colour;
    }
};

TBackground FitBackground(const cv::Mat& lab, const std::vector<cv::Point>& points) {
    // The normal equations of colour = p0 + p1 x + p2 y, solved by OpenCV.
    cv::Matx33d normal = cv::Matx33d::zeros();
    cv::Matx<double, 3, 3> sums = cv::Matx33d::zeros();
    for (const cv::Point& point : points) {
        const cv::Vec3d basis(1, point.x, point.y);
        normal += basis * basis.t();
        const uchar* pixel = lab.ptr<uchar>(point.y) + 3 * point.x;
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                sums(k, c) += basis[k] * pixel[c];
    }
    TBackground background;
    cv::Matx33d solution;
    if (!cv::solve(normal, sums, solution, cv::DECOMP_SVD))
        return background;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            background.Plane[c][k] = solution(k, c);
    return background;
}

TBackground BorderBackground(const cv::Mat& lab) {
    std::vector<cv::Point> border;
    for (int x = 0; x < lab.cols; ++x) {
        border.emplace_back(x, 0);
        border.emplace_back(x, lab.rows - 1);
    }
    for (int y = 1; y + 1 < lab.rows; ++y) {
        border.emplace_back(0, y);
        border.emplace_back(lab.cols - 1, y);
    }
    const TBackground first = FitBackground(lab, border);
    std::vector<double> misses;
    for (const cv::Point& point : border) {
        const TColour expected = first.At(point.x, point.y);
        const uchar* pixel = lab.ptr<uchar>(point.y) + 3 * point.x;
        double miss = 0;
        for (int c = 0; c < 3; ++c)
            miss += (pixel[c] - expected[c]) * (pixel[c] - expected[c]);
        misses.push_back(miss);
    }
    // The half of the border that fits best is background whatever touches it.
    std::vector<double> sorted = misses;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double limit = sorted[sorted.size() / 2];
    std::vector<cv::Point> kept;
    for (size_t i = 0; i < border.size(); ++i)
        if (misses[i] <= limit)
            kept.push_back(border[i]);
    return FitBackground(lab, kept);
}

// A 24-bit picture's pixels seen as a matrix, without a copy.
cv::Mat PixelsOf(const QImage& picture) {
    return cv::Mat(picture.height(), picture.width(), CV_8UC3, const_cast<uchar*>(picture.constBits()),
                   size_t(picture.bytesPerLine()));
}

// How many picture pixels across and down make one pixel of the search.
int SearchScale(int width, int height) {
    const double pixels = double(width) * height;
    return std::clamp(int(std::ceil(std::sqrt(pixels / kSearchPixels))), 1, std::min({width, height, MaxBlockScale}));
}

} // namespace

TOutlineReduction::TOutlineReduction() = default;
TOutlineReduction::~TOutlineReduction() = default;

void TOutlineReduction::AddRows(const QImage& picture, int rows) noexcept {
    if (picture.format() != QImage::Format_BGR888)
        return;
    try {
        if (picture.constBits() != pixels_) {
            const int scale = SearchScale(picture.width(), picture.height());
            // A picture searched at its own size is not reduced.
            means_ = scale > 1 ? std::make_unique<TBlockMeans>(picture.width(), picture.height(), scale) : nullptr;
            pixels_ = picture.constBits();
        }
        if (means_)
            means_->AddRows(picture, rows);
        rows_ = rows;
    } catch (const std::exception&) {
        // Without memory for it, the finder reduces the picture itself, or
        // says that it cannot.
        means_.reset();
        pixels_ = nullptr;
    }
}

struct TOutlineFinder::TState {
    // The picture at full size, 24 bits, which the edge is placed on.
    QImage Full;
    cv::Mat FullPixels;
    // The reduced picture in CIELAB, smoothed against noise.
    cv::Mat Lab;
    int Scale = 1;
};

TOutlineFinder::TOutlineFinder(const Picture& picture, const TOutlineReduction* reduction)
    : state_(std::make_unique<TState>()) {
    TState& s = *state_;
    s.Full = To24Bit(picture.Image());
    if (s.Full.isNull())
        Refuse(QStringLiteral("图片为空"));
    s.FullPixels = PixelsOf(s.Full);
    s.Scale = SearchScale(s.Full.width(), s.Full.height());
    cv::Mat means = s.FullPixels;
    // Holds the reduced pixels while `means` looks at them.
    QImage blocks;
    if (s.Scale > 1) {
        // Whole blocks of Scale x Scale pixels each make one reduced pixel;
        // the few columns and rows past the last block are left to the
        // refinement. A reduction built while decoding serves when it holds
        // every row of these very pixels.
        const bool built = reduction && reduction->means_ && reduction->pixels_ == s.Full.constBits() &&
                           reduction->rows_ == s.Full.height() &&
                           reduction->means_->Means().size() == QSize(s.Full.width() / s.Scale, s.Full.height() / s.Scale);
        blocks = built ? reduction->means_->Means() : BlockMeans(s.Full, s.Scale);
        means = PixelsOf(blocks);
    }
    cv::Mat smoothed;
    cv::medianBlur(means, smoothed, 3);
    cv::cvtColor(smoothed, s.Lab, cv::COLOR_BGR2Lab);
}

TOutlineFinder::~TOutlineFinder() = default;

QPointF TOutlineFinder::MainObjectSeed(int tolerance) const {
    const cv::Mat& lab = state_->Lab;
    const TBackground background = BorderBackground(lab);
    cv::Mat different(lab.size(), CV_8U);
    const double limit = double(tolerance) * tolerance;
    // The plane's colour is its start plus a part along x, kept per column,
    // plus a part along y, added per row: the same sums as the plane's own.
    std::vector<double> alongX(3 * static_cast<size_t>(lab.cols));
    for (int x = 0; x < lab.cols; ++x)
        for (int c = 0; c < 3; ++c)
            alongX[3 * static_cast<size_t>(x) + c] = background.Plane[c][0] + background.Plane[c][1] * x;
    for (int y = 0; y < lab.rows; ++y) {
        const double alongY[3] = {background.Plane[0][2] * y, background.Plane[1][2] * y,
                                  background.Plane[2][2] * y};
        const uchar* row = lab.ptr<uchar>(y);
        uchar* out = different.ptr<uchar>(y);
        const double* start = alongX.data();
        for (int x = 0; x < lab.cols; ++x, row += 3, start += 3) {
            const float d0 = row[0] - float(start[0] + alongY[0]);
            const float d1 = row[1] - float(start[1] + alongY[1]);
            const float d2 = row[2] - float(start[2] + alongY[2]);
            out[x] = double(d0 * d0) + double(d1 * d1) + double(d2 * d2) > limit ? 255 : 0;
        }
    }
    cv::morphologyEx(different, different, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(different, labels, stats, centroids, 8, CV_32S, cv::CCL_BBDT);
    int largest = 0;
    for (int label = 1; label < count; ++label)
        if (largest == 0 || stats.at<int>(label, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = label;
    if (largest == 0 || stats.at<int>(largest, cv::CC_STAT_AREA) * state_->Scale * state_->Scale < kSmallestRegion)
        Refuse(QStringLiteral("图片中没有与边缘颜色不同的物体"));
    // The deepest point, not the centre: a crescent's centre lies outside it,
    // and a stone's soft shadow, joined to it, is thinner than the stone.
    // Only its box and a pixel round it need the distances: that ring holds
    // no pixel of the region, so no distance inside can come from beyond it.
    const cv::Rect box(stats.at<int>(largest, cv::CC_STAT_LEFT), stats.at<int>(largest, cv::CC_STAT_TOP),
                       stats.at<int>(largest, cv::CC_STAT_WIDTH), stats.at<int>(largest, cv::CC_STAT_HEIGHT));
    const cv::Rect around = cv::Rect(box.x - 1, box.y - 1, box.width + 2, box.height + 2) & cv::Rect(0, 0, lab.cols, lab.rows);
    cv::Mat distance;
    cv::distanceTransform(labels(around) == largest, distance, cv::DIST_L2, 3);
    cv::Point deepest;
    cv::minMaxLoc(distance, nullptr, nullptr, nullptr, &deepest);
    deepest += around.tl();
    return {(deepest.x + 0.5) * state_->Scale, (deepest.y + 0.5) * state_->Scale};
}

QPolygonF TOutlineFinder::Find(const std::vector<QPointF>& seeds, int tolerance, const QPolygonF& joined) const {
    const TState& s = *state_;
    const cv::Mat& lab = s.Lab;
    cv::Mat region = cv::Mat::zeros(lab.size(), CV_8U);
    std::vector<cv::Point> seedPoints;
    const int limit = tolerance * tolerance;
    for (const QPointF& seed : seeds) {
        const cv::Point at(std::clamp(int(seed.x() / s.Scale), 0, lab.cols - 1),
                           std::clamp(int(seed.y() / s.Scale), 0, lab.rows - 1));
        seedPoints.push_back(at);
        // The colour clicked: the mean of a few pixels, so that one noisy pixel does not decide.
        const cv::Rect around = cv::Rect(at.x - 2, at.y - 2, 5, 5) & cv::Rect(0, 0, lab.cols, lab.rows);
        const cv::Scalar clicked = cv::mean(lab(around));
        cv::Mat similar(lab.size(), CV_8U);
        for (int y = 0; y < lab.rows; ++y) {
            const uchar* row = lab.ptr<uchar>(y);
            uchar* out = similar.ptr<uchar>(y);
            for (int x = 0; x < lab.cols; ++x) {
                const int d0 = row[3 * x] - int(clicked[0]);
                const int d1 = row[3 * x + 1] - int(clicked[1]);
                const int d2 = row[3 * x + 2] - int(clicked[2]);
                out[x] = d0 * d0 + d1 * d1 + d2 * d2 <= limit ? 255 : 0;
            }
        }
        similar.at<uchar>(at) = 255;
        // The similar pixels connected to the click.
        cv::floodFill(similar, at, cv::Scalar(128), nullptr, cv::Scalar(), cv::Scalar(), 4);
        region.setTo(255, similar == 128);
    }
    if (!joined.isEmpty()) {
        std::vector<cv::Point> polygon;
        for (const QPointF& point : joined)
            polygon.emplace_back(int(std::lround(point.x() / s.Scale)), int(std::lround(point.y() / s.Scale)));
        cv::fillPoly(region, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(255));
    }
    // Speckles and threads off the edge go; small gaps in the edge close.
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::Mat cleaned;
    cv::morphologyEx(region, cleaned, cv::MORPH_OPEN, kernel);
    cv::morphologyEx(cleaned, cleaned, cv::MORPH_CLOSE, kernel, cv::Point(-1, -1), 2);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(cleaned, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    // The outer edge of the region that holds a click; the largest when the
    // clicks fell in separate regions, and what the clean-up left when it
    // took the click's own pixels away.
    const std::vector<cv::Point>* chosen = nullptr;
    double chosenArea = -1;
    for (const std::vector<cv::Point>& contour : contours) {
        const bool held = std::any_of(seedPoints.begin(), seedPoints.end(), [&](const cv::Point& seed) {
            return cv::pointPolygonTest(contour, cv::Point2f(seed), false) >= 0;
        });
        const double area = cv::contourArea(contour) + (held ? 1e18 : 0);
        if (area > chosenArea) {
            chosen = &contour;
            chosenArea = area;
        }
    }
    const cv::Rect bounds = chosen ? cv::boundingRect(*chosen) : cv::Rect();
    const double pixels = chosen ? double(cv::countNonZero(cleaned(bounds))) * s.Scale * s.Scale : 0;
    if (!chosen || pixels < kSmallestRegion)
        Refuse(QStringLiteral("点击处的区域小于 %1 个像素").arg(kSmallestRegion));
    if (bounds.x == 0 && bounds.y == 0 && bounds.br().x == lab.cols && bounds.br().y == lab.rows)
        Refuse(QStringLiteral("点击处的区域碰到图片的每一条边，是背景而不是物体"));

    QPolygonF outline;
    for (const cv::Point2f& point : Simplify(Refine(s.FullPixels, *chosen, s.Scale)))
        outline << QPointF(std::clamp<double>(point.x, 0, s.Full.width()),
                           std::clamp<double>(point.y, 0, s.Full.height()));
    return outline;
}

QPolygonF FindOutline(const Picture& picture, const std::vector<QPointF>& seeds, int tolerance) {
    return TOutlineFinder(picture).Find(seeds, tolerance);
}

QPolygonF FindMainObjectOutline(const Picture& picture, int tolerance, const TOutlineReduction* reduction) {
    const TOutlineFinder finder(picture, reduction);
    return finder.Find({finder.MainObjectSeed(tolerance)}, tolerance);
}
