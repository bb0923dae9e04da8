#include "core/Errors.h"
#include "core/Picture.h"
#include "imaging/GraphicsConversionsLibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Little-endian bytes, as metafiles store them.
struct Bytes {
    QByteArray data;
    Bytes& U16(quint32 v) {
        data.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    Bytes& U32(quint32 v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& I32s(std::initializer_list<qint32> values) {
        for (qint32 v : values)
            U32(static_cast<quint32>(v));
        return *this;
    }
};

// An EMF whose frame is width x height pixels at 96 pixels per inch, on a
// reference device of 1000 x 1000 pixels and 254 x 254 mm, holding the records.
QByteArray Emf(int width, int height, const QByteArray& records) {
    Bytes eof;
    eof.U32(14).U32(20).U32(0).U32(16).U32(20);
    Bytes header;
    header.U32(1).U32(88).I32s({0, 0, width, height});
    header.I32s({0, 0, width * 2540 / 96, height * 2540 / 96});
    header.U32(0x464D4520).U32(0x10000).U32(88 + records.size() + 20).U32(3);
    header.U16(1).U16(0).U32(0).U32(0).U32(0).I32s({1000, 1000, 254, 254});
    return header.data + records + eof.data;
}

// A placeable WMF of width x height pixels holding nothing.
QByteArray EmptyWmf(int width, int height) {
    Bytes wmf;
    wmf.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(width).U16(height).U16(96).U32(0).U16(0);
    wmf.U16(1).U16(9).U16(0x300).U32(12).U16(0).U32(3).U16(0);
    wmf.U32(3).U16(0);
    return wmf.data;
}

// EMR_STRETCHDIBITS of an 8-bit run-length coded bitmap that ends at once.
QByteArray RunLengthBitmapRecord(int width, int height) {
    Bytes bitmap;
    bitmap.U32(40).I32s({width, height}).U16(1).U16(8).U32(1).U32(2).U32(0).U32(0).U32(2).U32(0);
    bitmap.U32(0xFF0000).U32(0xFFFFFF); // red, white
    const QByteArray bits("\x00\x01", 2);
    Bytes record;
    const quint32 size = 80 + bitmap.data.size() + 4;
    record.U32(81).U32(size).I32s({0, 0, 100, 100});
    record.I32s({0, 0, 0, 0, width, height});
    record.U32(80).U32(bitmap.data.size()).U32(80 + bitmap.data.size()).U32(bits.size());
    record.U32(0).U32(0x00CC0020).I32s({100, 100});
    return record.data + bitmap.data + bits + QByteArray(2, '\0');
}

QByteArray Record(quint32 type, std::initializer_list<qint32> values) {
    Bytes record;
    record.U32(type).U32(8 + 4 * static_cast<quint32>(values.size())).I32s(values);
    return record.data;
}

struct Loaded {
    Picture picture{100, 100, pf24bit};
    QString error;
};

Loaded Load(const char* name, const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Loaded loaded;
    try {
        LoadPictureFile(path, loaded.picture);
    } catch (const EError& e) {
        loaded.error = e.Message();
    }
    return loaded;
}

} // namespace

// A few bytes claiming a huge frame: refused with the size error before any
// pixel is made. The same frame in a file large enough to describe it, and
// any frame within the floor, is made.
TEST(MetafileLimits, FrameIsInProportionToTheFile) {
    for (const auto& [name, bytes] : {std::pair{"huge.wmf", EmptyWmf(16000, 16000)},
                                      std::pair{"huge.emf", Emf(16000, 16000, QByteArray())}}) {
        const Loaded huge = Load(name, bytes);
        EXPECT_TRUE(huge.error.contains("超出限制")) << name << ": " << huge.error.toStdString();
        EXPECT_TRUE(huge.error.contains("1600 万像素")) << huge.error.toStdString();
        EXPECT_EQ(huge.picture.Width(), 100) << name;
    }
    const Loaded paper = Load("paper.wmf", EmptyWmf(3000, 4000));
    EXPECT_TRUE(paper.error.isEmpty()) << paper.error.toStdString();
    EXPECT_EQ(paper.picture.Width(), 3000);
    // 64 pixels for each byte beyond the floor: a comment record makes the room.
    const QByteArray comment = Record(70, std::initializer_list<qint32>{}) + QByteArray(8000, '\0');
    QByteArray padding = comment;
    padding[4] = char(comment.size() & 0xFF);
    padding[5] = char(comment.size() >> 8);
    EXPECT_TRUE(Load("large.emf", Emf(4100, 4000, QByteArray())).error.contains("超出限制"));
    const Loaded large = Load("large.emf", Emf(4100, 4000, padding));
    EXPECT_TRUE(large.error.isEmpty()) << large.error.toStdString();
    EXPECT_EQ(large.picture.Width(), 4100);
}

// A small EMF with an embedded 16000 x 16000 run-length bitmap that ends at
// once would decode a quarter of a billion pixels: refused with the size error.
TEST(MetafileLimits, EmbeddedBitmapsAreInProportionToTheFile) {
    const Loaded bomb = Load("bomb.emf", Emf(100, 100, RunLengthBitmapRecord(16000, 16000)));
    EXPECT_TRUE(bomb.error.contains("超出限制")) << bomb.error.toStdString();
    const Loaded small = Load("small.emf", Emf(100, 100, RunLengthBitmapRecord(200, 200)));
    EXPECT_TRUE(small.error.isEmpty()) << small.error.toStdString();
    EXPECT_EQ(small.picture.Image().pixel(50, 50), qRgb(255, 0, 0)) << "index 0 is red";
}

// A clip path far taller than the picture clips to what it covers: the
// rectangle drawn after it fills the picture.
TEST(MetafileLimits, TallClipPathClipsOnlyWhatItLeavesOut) {
    QByteArray records;
    records += Record(59, {}); // begin path
    // A five-cornered polygon over the left half, very tall.
    const qint32 tall = 300000;
    records += Record(3, {0, 0, 0, 0, 5, -10, -tall, 50, -tall, 50, tall, -10, tall, -20, 0});
    records += Record(60, {});                                 // end path
    records += Record(67, {5});                                // select clip path (copy)
    records += Record(37, {static_cast<qint32>(0x80000004u)}); // black brush
    records += Record(43, {-5, -5, 110, 110});                 // rectangle over all
    const Loaded clipped = Load("clip.emf", Emf(100, 100, records));
    ASSERT_TRUE(clipped.error.isEmpty()) << clipped.error.toStdString();
    EXPECT_EQ(clipped.picture.Image().pixel(20, 50), qRgb(0, 0, 0));
    EXPECT_EQ(clipped.picture.Image().pixel(80, 50), qRgb(255, 255, 255));
}
