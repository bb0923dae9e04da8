#include "imaging/DicomReader.h"

#include "core/Errors.h"
#include "core/Picture.h"
#include "imaging/DicomElementCount.h"
#include "imaging/PictureFile.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmimage/diregist.h> // colour pictures (RGB, YBR, palette)
#include <dcmtk/dcmimgle/dcmimage.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <iterator>

namespace {

// DCMTK logs its warnings and errors to the console by default; the reasons we
// need come back through its status values. Its decoders for compressed pixel
// data are found through a registry that starts out empty.
void PrepareDcmtk() {
    static const bool prepared = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        DcmRLEDecoderRegistration::registerCodecs();
        DJDecoderRegistration::registerCodecs();
        DJLSDecoderRegistration::registerCodecs();
        return true;
    }();
    (void)prepared;
}

// The DICOM file format starts with a 128-byte preamble and "DICM"; older
// files without them are read as well, if their elements make sense.
bool HasDicomMagic(const QByteArray& bytes) {
    return bytes.size() >= 132 && bytes.mid(128, 4) == "DICM";
}

// DCMTK allocates a value's declared length before it reads the value, so a
// few bytes declaring gigabytes took them; from a buffer it has no other way.
// Given a way to come back to a position of the stream, it leaves values
// longer than 4 KB in the file, skips them (a value beyond the file's end is
// then an error) and reads each only when it is asked for.
class ReturnableBufferStream : public DcmInputBufferStream {
public:
    explicit ReturnableBufferStream(const QByteArray& bytes) : bytes_(bytes) {
        setBuffer(bytes.constData(), bytes.size());
        setEos();
    }
    DcmInputStreamFactory* newFactory() const override { return new Factory(bytes_, tell()); }

private:
    class Factory : public DcmInputStreamFactory {
    public:
        Factory(const QByteArray& bytes, offile_off_t at) : bytes_(bytes), at_(at) {}
        DcmInputStream* create() const override {
            auto* stream = new ReturnableBufferStream(bytes_);
            stream->skip(at_);
            return stream;
        }
        DcmInputStreamFactory* clone() const override { return new Factory(bytes_, at_); }
        DcmInputStreamFactoryType ident() const override { return DFT_DcmInputFileStreamFactory; }

    private:
        const QByteArray& bytes_;
        offile_off_t at_;
    };

    const QByteArray& bytes_;
};

void ReadDataset(const QByteArray& bytes, DcmFileFormat& file) {
    ReturnableBufferStream stream(bytes);
    file.transferInit();
    const OFCondition status = file.read(stream);
    file.transferEnd();
    if (status.good())
        return;
    if (!HasDicomMagic(bytes))
        FailPicture(QStringLiteral("不是有效的 DICOM 文件"));
    // An element that runs past the end of the data.
    if (status == EC_StreamNotifyClient || status == EC_InvalidStream)
        FailPicture(QStringLiteral("文件不完整"));
    FailPicture(QStringLiteral("DICOM 文件已损坏"));
}

// Whether a JPEG marker starts a frame header: C0 to CF but for the tables
// C4 and CC and the reserved C8.
bool IsJpegFrameMarker(Uint8 marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The size in the frame header of a JPEG or JPEG-LS stream; invalid when the
// stream holds none before its first scan.
QSize JpegFrameSize(const Uint8* data, Uint32 length) {
    Uint32 at = 2; // past the start of image
    while (at + 9 <= length && data[at] == 0xFF) {
        const Uint8 marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // F7 starts a JPEG-LS frame.
        if (IsJpegFrameMarker(marker) || marker == 0xF7)
            return QSize((data[at + 7] << 8) | data[at + 8], (data[at + 5] << 8) | data[at + 6]);
        if (marker == 0xDA)
            break;
        at += 2 + ((data[at + 2] << 8) | data[at + 3]);
    }
    return {};
}

// Whether a JPEG or JPEG-LS stream has a start of scan marker anywhere.
bool HasJpegScan(const Uint8* data, Uint32 length) {
    const Uint8 startOfScan[] = {0xFF, 0xDA};
    return std::search(data, data + length, std::begin(startOfScan), std::end(startOfScan)) !=
           data + length;
}

[[noreturn]] void FailUndecodable() {
    FailPicture(QStringLiteral("压缩的图像数据无法解码"));
}

// DCMTK's JPEG decoder first looks for the frame's bit depth, walking the
// first fragment from marker to marker the way this does; on a TEM marker
// (FF01) it stays where it is and never returns.
bool BitDepthSearchStalls(const Uint8* data, Uint32 length) {
    Uint32 at = 0;
    while (at + 4 < length && data[at] == 0xFF) {
        const Uint8 marker = data[at + 1];
        if (marker == 0x01)
            return true;
        if (IsJpegFrameMarker(marker) || marker == 0x00 || marker == 0x02)
            return false; // the search ends here
        if (marker == 0xFF)
            at += 1;
        else if ((marker >= 0xD0 && marker <= 0xD9) || marker < 0xC0)
            at += 2;
        else
            at += 2 + ((data[at + 2] << 8) | data[at + 3]);
    }
    return false;
}

// A run-length frame, always one fragment, starts with a table of 16 little-
// endian numbers: how many segments (1 to 15), then where each starts from the
// fragment's start. DCMTK reads a segment wherever its entry points, also far
// past the fragment.
bool RunLengthHeaderFits(const Uint8* data, Uint32 length) {
    constexpr Uint32 kHeaderBytes = 64;
    if (length < kHeaderBytes)
        return false;
    const auto entry = [data](int index) {
        const Uint8* at = data + 4 * index;
        return Uint32(at[0]) | Uint32(at[1]) << 8 | Uint32(at[2]) << 16 | Uint32(at[3]) << 24;
    };
    const Uint32 segments = entry(0);
    if (segments < 1 || segments > 15 || entry(1) != kHeaderBytes)
        return false;
    for (Uint32 i = 1; i <= segments; ++i)
        if (entry(int(i)) >= length || (i > 1 && entry(int(i)) <= entry(int(i) - 1)))
            return false;
    return true;
}

// DCMTK's decoders make a picture of the size the file claims, whatever the
// compressed data holds, and draw what is missing grey: a kilobyte claiming
// 30000 x 8533 pixels would be decoded for seconds into gigabytes of nothing.
// So the first frame's own header must agree with the claim, a JPEG frame
// that is all there is must hold a scan, and the claim must be in proportion
// to the compressed data: every 8 x 8 block of a JPEG picture takes at least
// a bit (512 pixels a byte), lossless and run-length coding take more.
constexpr qint64 CompressedPixelsPerByte = 512;

void CheckCompressedFrame(DcmDataset& dataset, E_TransferSyntax syntax, QSize claimed) {
    DcmElement* element = nullptr;
    DcmPixelSequence* fragments = nullptr;
    DcmPixelItem* first = nullptr;
    Uint8* data = nullptr;
    // Item 0 is the offset table; item 1 starts the first frame.
    if (dataset.findAndGetElement(DCM_PixelData, element).bad() ||
        static_cast<DcmPixelData*>(element)
            ->getEncapsulatedRepresentation(syntax, nullptr, fragments)
            .bad() ||
        fragments->getItem(first, 1).bad() || first->getUint8Array(data).bad() || !data)
        return; // DCMTK finds no data to decode either
    const Uint32 length = first->getLength();
    if (DcmXfer(syntax).getJPEGProcess8Bit() != 0 && BitDepthSearchStalls(data, length))
        FailUndecodable();
    // Run-length data has no header of its own.
    if (length >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        const QSize frame = JpegFrameSize(data, length);
        if (frame.isValid() && frame != claimed)
            FailPicture(QStringLiteral("图像尺寸 %1 × %2 与压缩数据中的 %3 × %4 不符")
                            .arg(claimed.width())
                            .arg(claimed.height())
                            .arg(frame.width())
                            .arg(frame.height()));
        // Only a frame in one fragment is known to end with it.
        if (fragments->card() == 2 && !HasJpegScan(data, length))
            FailPicture(QStringLiteral("压缩的图像数据中没有扫描数据"));
    }
    if (syntax == EXS_RLELossless && !RunLengthHeaderFits(data, length))
        FailPicture(QStringLiteral("行程编码数据的段表超出了数据"));
    qint64 compressedBytes = 0;
    for (unsigned long i = 1; i < fragments->card(); ++i) {
        DcmPixelItem* fragment = nullptr;
        if (fragments->getItem(fragment, i).good())
            compressedBytes += fragment->getLength();
    }
    CheckPictureSize(claimed.width(), claimed.height(),
                     PixelBudget(compressedBytes, CompressedPixelsPerByte));
}

// Real files hold some hundreds of elements, a multi-frame file some dozens a
// frame; this admits those and keeps DCMTK's reading to about a second.
constexpr qint64 BaseDicomElements = 100'000;
constexpr qint64 DicomBytesPerElement = 1024;

[[noreturn]] void FailImage(EI_Status status) {
    switch (status) {
    case EIS_MemoryFailure:
        throw EOutOfResources();
    case EIS_InvalidDocument:
        FailPicture(QStringLiteral("不是有效的 DICOM 文件"));
    case EIS_MissingAttribute:
        FailPicture(QStringLiteral("DICOM 文件缺少图像属性"));
    case EIS_InvalidValue:
        FailPicture(QStringLiteral("DICOM 图像属性的值无效"));
    case EIS_NotSupportedValue:
        FailPicture(QStringLiteral("不支持这种 DICOM 图像"));
    case EIS_NoDataDictionary:
        FailPicture(QStringLiteral("DICOM 数据字典没有安装"));
    default:
        FailPicture(QStringLiteral("DICOM 图像数据不完整或已损坏"));
    }
}

} // namespace

QImage DecodeDicomFile(const QByteArray& bytes) {
    PrepareDcmtk();
    const qint64 maxElements = BaseDicomElements + bytes.size() / DicomBytesPerElement;
    if (CountDicomElements(bytes, maxElements) > maxElements)
        FailPicture(QStringLiteral("DICOM 文件的数据元素过多（超过 %1 个）").arg(maxElements));
    DcmFileFormat file;
    ReadDataset(bytes, file);
    DcmDataset* dataset = file.getDataset();
    if (!dataset->tagExists(DCM_PixelData))
        FailPicture(QStringLiteral("DICOM 文件中没有图像"));
    Uint16 rows = 0;
    Uint16 columns = 0;
    dataset->findAndGetUint16(DCM_Rows, rows);
    dataset->findAndGetUint16(DCM_Columns, columns);
    CheckPictureSize(columns, rows);

    const E_TransferSyntax syntax = dataset->getOriginalXfer();
    const bool compressed = DcmXfer(syntax).isEncapsulated();
    if (compressed && !DcmCodecList::canChangeCoding(syntax, EXS_LittleEndianExplicit))
        FailPicture(QStringLiteral("不支持这种压缩方式：%1")
                        .arg(QString::fromLatin1(DcmXfer(syntax).getXferName())));
    if (compressed)
        CheckCompressedFrame(*dataset, syntax, QSize(columns, rows));

    // Only the first frame of a multi-frame file is decoded.
    DicomImage image(&file, syntax, CIF_UsePartialAccessToPixelData, 0, 1);
    // DCMTK tells a codec's failure as a missing attribute.
    if (compressed && image.getStatus() != EIS_Normal && image.getStatus() != EIS_MemoryFailure)
        FailUndecodable();
    if (image.getStatus() != EIS_Normal)
        FailImage(image.getStatus());
    if (image.isMonochrome() && (image.getWindowCount() == 0 || !image.setWindow(0)))
        image.setMinMaxWindow();
    const auto* samples = static_cast<const Uint8*>(image.getOutputData(8, 0, 0));
    if (!samples)
        FailImage(image.getStatus() != EIS_Normal ? image.getStatus() : EIS_InvalidImage);

    const int width = static_cast<int>(image.getWidth());
    const int height = static_cast<int>(image.getHeight());
    QImage result = NewImage(width, height, QImage::Format_BGR888);
    if (result.isNull())
        throw EOutOfResources();
    const bool grey = image.isMonochrome();
    for (int y = 0; y < height; ++y) {
        uchar* out = result.scanLine(y);
        if (grey) {
            for (int x = 0; x < width; ++x, ++samples, out += 3)
                out[0] = out[1] = out[2] = *samples;
        } else {
            for (int x = 0; x < width; ++x, samples += 3, out += 3) {
                out[0] = samples[2];
                out[1] = samples[1];
                out[2] = samples[0];
            }
        }
    }
    return result;
}
