/*
 * Finds an ICC profile embedded in a JPEG, PNG or TIFF file by walking that container's own
 * structure, reads the profile's description with Little CMS, and converts a picture's 24-bit
 * pixels from the profile's RGB space to sRGB in place. ShowInSrgb drives the path: it rereads the
 * file, picks the parser by signature, names the profile, then transforms the picture row by row.
 * The container parsers return an empty array on damage instead of raising; the profile steps
 * raise through FailPicture, and ShowInSrgb catches EError and reports it as Problem.
 */
#include "imaging/ColorProfile.h"

#include "core/Errors.h"
#include "core/Picture.h"
#include "imaging/PictureFile.h"

#include <QFileInfo>
#include <QtEndian>
#include <lcms2.h>
#include <zlib.h>

#include <map>
#include <memory>

namespace {

// Larger profiles are not photographs' profiles; they are left unread.
constexpr qsizetype MaxProfileBytes = 16 * 1024 * 1024;

// Lets unique_ptr close the profile on every exit, including when FailPicture throws after the
// profile was opened.
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

// Callers never receive a null handle: a profile Little CMS rejects raises here instead.
ProfileHandle OpenProfile(const QByteArray& icc) {
    ProfileHandle profile(cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size())));
    if (!profile)
        FailPicture(QStringLiteral("颜色配置文件无法读取"));
    return profile;
}

quint16 Be16(const uchar* p) { return qFromBigEndian<quint16>(p); }

// APP2 chunks "ICC_PROFILE\0", sequence number, count, data: joined in order.
QByteArray JpegProfile(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    std::map<int, QByteArray> chunks;
    int count = 0;
    // Starts at 2 to step past the FF D8 start marker that EmbeddedIccProfile already checked.
    qsizetype at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const uchar marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // The profile comes before the picture's data.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The length counts its own two bytes but not the marker, hence the end at at + 2 + length
        // and a payload of length - 2 bytes from at + 4.
        const int length = Be16(data + at + 2);
        if (length < 2 || at + 2 + length > size)
            break;
        // The tag holds its terminating zero, 12 bytes, so byte 12 is the chunk's sequence number,
        // byte 13 the chunk count and the data starts at 14.
        static const QByteArray tag("ICC_PROFILE", 12);
        const QByteArray segment = bytes.mid(at + 4, length - 2);
        if (marker == 0xE2 && segment.size() > 14 && segment.startsWith(tag)) {
            chunks[static_cast<uchar>(segment[12])] = segment.mid(14);
            count = static_cast<uchar>(segment[13]);
        }
        at += 2 + length;
    }
    if (chunks.empty() || static_cast<int>(chunks.size()) != count)
        return {};
    QByteArray profile;
    // The map is ordered, so the numbers must run 1, 2, … with no gap: sequence numbers 1 and 3
    // with count 2 pass the size check but fail here at 3.
    int expected = 1;
    for (const auto& [number, chunk] : chunks) {
        if (number != expected++)
            return {};
        profile += chunk;
    }
    return profile;
}

QByteArray Inflate(const QByteArray& compressed) {
    QByteArray out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    char buffer[16384];
    int status = Z_OK;
    // Only Z_STREAM_END counts as success; a truncated stream or any other status gives an empty
    // result.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        // Caps the output so a small compressed stream cannot expand without bound.
        if (out.size() > MaxProfileBytes)
            status = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

// iCCP: name, a zero, the compression method 0, then the zlib stream.
QByteArray PngProfile(const QByteArray& bytes) {
    // Skips the 8-byte signature; each chunk is length, type, data and CRC, so 12 bytes plus its
    // length.
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // The length is checked against the bytes left before it is used; the search stops at
        // image data.
        if (length > static_cast<quint32>(bytes.size() - at - 12) || type == "IDAT" || type == "IEND")
            break;
        if (type == "iCCP") {
            const QByteArray chunk = bytes.mid(at + 8, length);
            const qsizetype zero = chunk.indexOf('\0');
            // Requires the compression method byte 0 right after the name's zero.
            if (zero < 0 || zero + 2 > chunk.size() || chunk[zero + 1] != 0)
                return {};
            return Inflate(chunk.mid(zero + 2));
        }
        at += 12 + length;
    }
    return {};
}

QByteArray TiffProfile(const QByteArray& bytes) {
    const bool little = bytes.startsWith("II");
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    auto u16 = [&](qsizetype at) { return little ? qFromLittleEndian<quint16>(data + at) : qFromBigEndian<quint16>(data + at); };
    auto u32 = [&](qsizetype at) { return little ? qFromLittleEndian<quint32>(data + at) : qFromBigEndian<quint32>(data + at); };
    if (size < 8)
        return {};
    // Only the first directory is searched.
    const qint64 directory = u32(4);
    if (directory + 2 > size)
        return {};
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * qint64(i);
        if (entry + 12 > size)
            return {};
        // Tag 34675 (InterColorProfile), of bytes (type 7 UNDEFINED or 1 BYTE).
        if (u16(entry) != 34675)
            continue;
        const qint64 count = u32(entry + 4);
        // Values of at most 4 bytes lie in the entry itself; longer ones, such as a 3000-byte
        // profile, lie at the offset stored there.
        const qint64 offset = count <= 4 ? entry + 8 : u32(entry + 8);
        if (count > MaxProfileBytes || offset + count > size)
            return {};
        return bytes.mid(offset, count);
    }
    return {};
}

} // namespace

QByteArray EmbeddedIccProfile(const QByteArray& fileBytes) {
    if (fileBytes.startsWith("\xFF\xD8"))
        return JpegProfile(fileBytes);
    if (fileBytes.startsWith("\x89PNG\r\n\x1A\n"))
        return PngProfile(fileBytes);
    if (fileBytes.startsWith(QByteArray("II*\0", 4)) || fileBytes.startsWith(QByteArray("MM\0*", 4)))
        return TiffProfile(fileBytes);
    return {};
}

QString IccProfileName(const QByteArray& icc) {
    const ProfileHandle profile = OpenProfile(icc);
    char text[256] = {};
    // The zeroed buffer makes an unfilled description read as empty, which gives the placeholder
    // name below.
    cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", text, sizeof text);
    const QString name = QString::fromLatin1(text).trimmed();
    return name.isEmpty() ? QStringLiteral("未命名的颜色配置文件") : name;
}

void ConvertToSrgb(Picture& picture, const QByteArray& icc) {
    const ProfileHandle source = OpenProfile(icc);
    if (cmsGetColorSpace(source.get()) != cmsSigRgbData)
        FailPicture(QStringLiteral("颜色配置文件不是 RGB 的"));
    const ProfileHandle srgb(cmsCreate_sRGBProfile());
    const std::unique_ptr<void, TransformDeleter> transform(cmsCreateTransform(
        source.get(), TYPE_BGR_8, srgb.get(), TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0));
    if (!transform)
        FailPicture(QStringLiteral("颜色配置文件无法使用"));
    // The transform was built for blue, green, red bytes, so the picture becomes 24-bit only after
    // both profiles and the transform were accepted, leaving it untouched on failure.
    if (picture.PixelFormat() != pf24bit)
        picture.SetPixelFormat(pf24bit);
    for (int y = 0; y < picture.Height(); ++y) {
        uchar* row = picture.ScanLine(y);
        // Converts in place, Width pixels of one row per call.
        cmsDoTransform(transform.get(), row, row, static_cast<cmsUInt32Number>(picture.Width()));
    }
}

TPictureProfile ShowInSrgb(const QString& fileName, Picture& picture) {
    TPictureProfile shown;
    // As the loader, which leaves the picture as it was for a missing file.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return shown;
    try {
        const QByteArray icc = EmbeddedIccProfile(ReadPictureFile(fileName));
        if (icc.isEmpty())
            return shown;
        const QString name = IccProfileName(icc);
        ConvertToSrgb(picture, icc);
        // Name is set only after the conversion succeeded, so a failure keeps "sRGB" with Problem
        // filled in.
        shown.Name = name;
    } catch (const EError& error) {
        shown.Problem = error.Message();
    }
    return shown;
}
