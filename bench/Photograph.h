#pragma once

// A 6000 x 4000 JPEG photograph made once per benchmark program, in a
// temporary folder.
#include "core/Jpeg.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <random>

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth shading with fine grain, so that the file has a photograph's size.
inline QByteArray PhotographJpeg() {
    QImage photo(kWidth, kHeight, QImage::Format_BGR888);
    std::mt19937 random(14);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = photo.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const double shade = 0.5 + 0.5 * std::sin(x / 310.0) * std::cos(y / 170.0);
            const int grain = static_cast<int>(random() % 24);
            row[3 * x] = static_cast<uchar>(40 + 150 * shade + grain);
            row[3 * x + 1] = static_cast<uchar>(90 + 100 * (1 - shade) + grain);
            row[3 * x + 2] = static_cast<uchar>(60 + 120 * (x + y) / (kWidth + kHeight) + grain);
        }
    }
    return EncodeJpeg(photo, 92);
}

inline const QString& PhotographFile() {
    static QTemporaryDir folder;
    static const QString name = [] {
        const QString path = folder.filePath(QStringLiteral("photo.jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(PhotographJpeg()) < 0)
            qFatal("cannot write the photograph");
        return path;
    }();
    return name;
}

