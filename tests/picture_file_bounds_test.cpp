// Hostile picture files, each loaded in a child process under a memory limit:
// every one is refused with its reason, or opens, within the limit.
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Picture.h"
#include "imaging/GraphicsConversionsLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

namespace {

constexpr rlim_t MB = 1024 * 1024;

QByteArray FixtureBytes(const char* name) {
    QFile file(QStringLiteral(TORVANE_FIXTURES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QByteArray BigEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

QByteArray LittleEndian(quint32 value, int bytes) {
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = char(value >> (8 * i));
    return out;
}

QByteArray PngChunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    return BigEndian32(data.size()) + typed +
           BigEndian32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), typed.size()));
}

QByteArray PngSignatureAndHeader(quint32 width, quint32 height, int bitDepth, int colourType) {
    QByteArray header = BigEndian32(width) + BigEndian32(height);
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header);
}

// A PNG of width x height grey zeros: its rows deflate to about a thousandth.
QByteArray ZeroPng(quint32 width, quint32 height) {
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray row(width + 1, '\0'); // filter byte, then the pixels
    QByteArray compressed;
    QByteArray out(1 << 16, '\0');
    for (quint32 y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = row.size();
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = out.size();
            deflate(&stream, flush);
            compressed += out.left(out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return PngSignatureAndHeader(width, height, 8, 0) + PngChunk("IDAT", compressed) +
           PngChunk("IEND", QByteArray());
}

// The GIF's 30-byte screen of 12334 x 15619 pixels behind a signature that is
// almost "GIF89a".
QByteArray AlmostGif() {
    QByteArray gif = QByteArray::fromBase64("R0lGODk6LjADPQAAACwAAAD9BAQAAAACYQAAAAQA");
    gif[5] = '?';
    return gif + QByteArray(1, '\0');
}

// 44 bytes: a 1 x 1 PNG, then a text chunk that claims 2 GB (libpng took it
// before it found the file ended).
QByteArray PngWithHugeTextChunk() {
    return PngSignatureAndHeader(1, 1, 8, 0) + BigEndian32(0x7FFFFFF0u) + QByteArray("tEXtabc");
}

// A 16-bit PNG of 12000 x 12000 with enough file (a private chunk) for its
// pixels: within the pixel limit, but twice the memory at 16 bits.
QByteArray SixteenBitPng() {
    return PngSignatureAndHeader(12000, 12000, 16, 2) +
           PngChunk("prVt", QByteArray(2'100'000, 'x')) + PngChunk("IDAT", QByteArray()) +
           PngChunk("IEND", QByteArray());
}

// A DICOM file (explicit VR, little endian) with an element's 16-bit value replaced.
QByteArray DicomWith(QByteArray dicom, const char* element, quint16 value) {
    const qsizetype at = dicom.indexOf(QByteArray(element, 8));
    EXPECT_GT(at, 0);
    dicom.replace(at + 8, 2, LittleEndian(value, 2));
    return dicom;
}
const char* const DicomRows = "\x28\x00\x10\x00US\x02\x00";
const char* const DicomColumns = "\x28\x00\x11\x00US\x02\x00";

// The JPEG DICOM fixture claiming 8533 x 30000 pixels in its elements and in
// its JPEG frame header; without its scan data, or with only the 32 x 24
// pixels' worth.
QByteArray DicomJpegClaiming(bool withScan) {
    QByteArray dicom =
        DicomWith(DicomWith(FixtureBytes("dicom-img2dcm-jpeg-baseline-quad.dcm"), DicomRows, 30000),
                  DicomColumns, 8533);
    const qsizetype frame = dicom.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(frame, 0);
    dicom.replace(frame + 5, 4, QByteArray("\x75\x30\x21\x55", 4)); // 30000 rows, 8533 columns
    if (!withScan) {
        const qsizetype scan = dicom.indexOf(QByteArray("\xFF\xDA", 2));
        EXPECT_GT(scan, 0);
        dicom[scan + 1] = char(0xFE); // a comment of the same length
    }
    return dicom;
}

// The JPEG DICOM fixture with a TEM marker where its first table starts.
QByteArray DicomJpegWithTemMarker() {
    QByteArray dicom = FixtureBytes("dicom-img2dcm-jpeg-baseline-quad.dcm");
    const qsizetype table = dicom.indexOf(QByteArray("\xFF\xD8\xFF\xDB", 4));
    EXPECT_GT(table, 0);
    dicom[table + 3] = char(0x01);
    return dicom;
}

// The RGB DICOM fixture followed by so many empty private elements (8 bytes
// each), in the odd groups after the pixel data.
QByteArray DicomWithEmptyElements(int count) {
    QByteArray dicom = FixtureBytes("dicom-img2dcm-rgb-quad.dcm");
    dicom.reserve(dicom.size() + 8 * qsizetype(count));
    for (int i = 0; i < count; ++i) {
        const quint32 group = 0x7FE1 + 2 * (i / 0xFF00);
        const quint32 element = 0x0100 + i % 0xFF00;
        dicom += LittleEndian(group, 2) + LittleEndian(element, 2) + QByteArray("LO\0\0", 4);
    }
    return dicom;
}

// A 6000 x 4000 picture of noise: to a coder, as much detail as a photograph.
QByteArray LargePhotograph(const char* format) {
    QImage image(6000, 4000, QImage::Format_RGB888);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        random.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), image.bytesPerLine() / 4);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100); // the fastest PNG coding: noise does not pack anyway
    EXPECT_TRUE(writer.write(image)) << format;
    return buffer.data();
}

struct Outcome {
    QString error;      // the loader's message, if it refused
    QSize size;         // the picture, if it opened
    bool ended = false; // the child ended normally
};

// Loads the file in a child process that may take `memory` bytes of address
// space beyond what it holds and a minute of processor time: exceeding either
// ends it (or fails an allocation) instead of passing.
Outcome LoadInChild(const QString& path, rlim_t memory) {
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const rlimit cpu{60, 60};
        setrlimit(RLIMIT_CPU, &cpu);
        AddressSpaceLimit limit(memory);
        QByteArray report;
        Picture target(100, 100, pf24bit);
        try {
            LoadPictureFile(path, target);
            report = QByteArray::number(target.Width()) + ' ' + QByteArray::number(target.Height());
        } catch (const EError& e) {
            report = '!' + e.Message().toUtf8();
        }
        const ssize_t written = write(channel[1], report.constData(), report.size());
        _exit(written == report.size() ? 0 : 1);
    }
    close(channel[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Outcome outcome;
    outcome.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (report.startsWith('!'))
        outcome.error = QString::fromUtf8(report.mid(1));
    else if (const QList<QByteArray> sides = report.split(' '); sides.size() == 2)
        outcome.size = QSize(sides[0].toInt(), sides[1].toInt());
    return outcome;
}

struct BoundCase {
    const char* name;
    QByteArray (*bytes)();
    rlim_t memory;
    const char* reason; // part of the message; null when the picture opens
    QSize size;
};

const BoundCase BoundCases[] = {
    {"almost.gif", AlmostGif, 256 * MB, "不是有效的 GIF 文件", {}},
    {"huge-text-chunk.png",
     PngWithHugeTextChunk,
     256 * MB,
     "数据块 tEXt 声明 2147483632 字节，文件只剩 3 字节",
     {}},
    {"zeros.png", [] { return ZeroPng(30000, 8533); }, 256 * MB, "超出限制", {}},
    {"sixteen-bits.png", SixteenBitPng, 256 * MB, "超出限制", {}},
    {"no-scan.dcm", [] { return DicomJpegClaiming(false); }, 256 * MB, "没有扫描数据", {}},
    {"little-scan.dcm", [] { return DicomJpegClaiming(true); }, 256 * MB, "超出限制", {}},
    {"tem-marker.dcm", DicomJpegWithTemMarker, 256 * MB, "无法解码", {}},
    {"many-elements.dcm",
     [] { return DicomWithEmptyElements(2'000'000); },
     256 * MB,
     "数据元素过多",
     {}},
    {"element-past-end.dcm",
     [] { return FixtureBytes("dicom-fuzz-element-length-past-end.dcm"); },
     256 * MB,
     "文件不完整",
     {}},
    {"unknown-vr-past-end.dcm",
     [] { return FixtureBytes("dicom-fuzz-unknown-vr-length-past-end.dcm"); },
     256 * MB,
     "文件不完整",
     {}},
    {"unknown-syntax.dcm",
     [] { return FixtureBytes("dicom-fuzz-unknown-syntax-implicit-length.dcm"); },
     256 * MB,
     "文件不完整",
     {}},
    {"pixel-data-sequence.dcm",
     [] { return FixtureBytes("dicom-fuzz-pixel-data-sequence-item-length.dcm"); },
     256 * MB,
     "文件不完整",
     {}},
    {"rle-segment-past-fragment.dcm",
     [] { return FixtureBytes("dicom-fuzz-rle-segment-offset-past-fragment.dcm"); },
     256 * MB,
     "段表超出了数据",
     {}},
    // A 16-bit bitmap of more than 4 MB: its rows are whole bytes per pixel,
    // not the 15 bits its channels hold, or it is refused as out of memory.
    {"rgb555-large.bmp",
     [] { return FixtureBytes("bmp-fuzz-rgb555-large-truncated.bmp"); },
     256 * MB,
     "文件不完整",
     {}},
    {"some-elements.dcm", [] { return DicomWithEmptyElements(50'000); }, 256 * MB, nullptr, {8, 6}},
    {"photograph.png", [] { return LargePhotograph("png"); }, 768 * MB, nullptr, {6000, 4000}},
    {"photograph.tif", [] { return LargePhotograph("tiff"); }, 768 * MB, nullptr, {6000, 4000}},
};

class Bounded : public ::testing::TestWithParam<BoundCase> {};

TEST_P(Bounded, IsRefusedWithItsReasonOrOpensWithinTheLimit) {
    const BoundCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(PutFile(path, c.bytes()));
    const Outcome outcome = LoadInChild(path, c.memory);
    ASSERT_TRUE(outcome.ended) << "the child was ended: over its memory or processor time";
    if (c.reason) {
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("无法打开图片文件 %1：").arg(path)))
            << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.reason)))
            << outcome.error.toStdString();
    } else {
        EXPECT_EQ(outcome.error, QString());
        EXPECT_EQ(outcome.size, c.size);
    }
}

INSTANTIATE_TEST_SUITE_P(HostileFiles, Bounded, ::testing::ValuesIn(BoundCases),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace('.', '_').replace('-', '_');
                             return name.toStdString();
                         });

} // namespace
