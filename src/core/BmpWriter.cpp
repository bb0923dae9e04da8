#include "core/BmpWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr quint32 kHeaderBytes = 14 + 40;

} // namespace

TBmpWriter::TBmpWriter(const QString& fileName, int width, int height)
    : file_(fileName), width_(width), height_(height), rowBytes_((qint64(width) * 3 + 3) & ~qint64(3)) {
    const auto imageBytes = static_cast<quint32>(rowBytes_ * height);
    std::array<uchar, kHeaderBytes> header{};
    auto put16 = [&](int at, quint16 v) {
        header[at] = v & 0xFF;
        header[at + 1] = v >> 8;
    };
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = (v >> (8 * i)) & 0xFF;
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, kHeaderBytes + imageBytes);
    put32(10, kHeaderBytes);
    put32(14, 40);
    put32(18, static_cast<quint32>(width));
    put32(22, static_cast<quint32>(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    put32(38, 3780); // 96 pixels per inch, in pixels per metre
    put32(42, 3780);
    file_.Write(reinterpret_cast<const char*>(header.data()), kHeaderBytes);
}

void TBmpWriter::WriteRows(int top, const uchar* first, qsizetype stride, int count) {
    if (rowBytes_ == 0)
        return;
    // The band's rows lie together in the file, upside down: they go out a
    // megabyte per write, as one system call per row would cost more than
    // the copy.
    const int chunkRows = static_cast<int>(std::clamp<qint64>((1 << 20) / rowBytes_, 1, std::max(count, 1)));
    std::vector<char> chunk(static_cast<size_t>(chunkRows * rowBytes_), 0);
    for (int end = top + count; end > top;) {
        const int rows = std::min(chunkRows, end - top);
        for (int i = 0; i < rows; ++i)
            std::memcpy(chunk.data() + i * rowBytes_, first + qsizetype(end - 1 - i - top) * stride,
                        static_cast<size_t>(width_) * 3);
        file_.WriteAt(kHeaderBytes + qint64(height_ - end) * rowBytes_, chunk.data(), rows * rowBytes_);
        end -= rows;
    }
}
