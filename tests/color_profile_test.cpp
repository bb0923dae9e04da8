/*
 * Checks that pictures with an embedded colour profile are converted for display. Patches made in
 * sRGB are converted into an Adobe RGB profile built with Little CMS, then written as JPEG, PNG
 * and TIFF. Each file is loaded with LoadPictureFile and passed to ShowInSrgb, and the measured
 * L*a*b* must match the sRGB originals. ShowInSrgb works in place on the loaded picture and
 * returns the profile's name and any problem text. Pictures with no profile or an unreadable one
 * come back named sRGB with their pixels unchanged, and EmbeddedIccProfile returns nothing for
 * truncated or miscounted containers.
 */
#include "ProfiledJpeg.h"
#include "TestSupport.h"

#include "imaging/ColorProfile.h"
#include "imaging/ColorStatistics.h"
#include "imaging/GraphicsConversionsLibrary.h"

#include <QColorSpace>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

// Adobe RGB (1998) made here: its primaries, D65 white and a gamma of 563/256.
QByteArray AdobeRgbProfile() {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
    // One tone curve serves all three channels.
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    // Sets the description that the test expects IccProfileName to return.
    cmsMLUsetASCII(description, "en", "US", "Adobe RGB (1998)");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsUInt32Number size = 0;
    // Called first with a null buffer, cmsSaveProfileToMem only reports the size; the second call
    // fills a buffer of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsMLUfree(description);
    cmsFreeToneCurve(gamma);
    cmsCloseProfile(profile);
    return bytes;
}

struct Patch {
    int r, g, b;
};
// Saturated and pale colours, each a 32 x 32 square, side by side.
const Patch kPatches[] = {{200, 30, 40}, {20, 160, 60}, {40, 60, 190}, {230, 210, 120}, {90, 90, 90}};
constexpr int kSide = 32;

QImage SrgbPatches() {
    // Format_BGR888 stores each pixel as blue, green and red bytes, matching the TYPE_BGR_8 layout
    // used by the transform below.
    QImage image(kSide * int(std::size(kPatches)), kSide, QImage::Format_BGR888);
    for (int i = 0; i < int(std::size(kPatches)); ++i)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                image.setPixelColor(i * kSide + x, y, QColor(kPatches[i].r, kPatches[i].g, kPatches[i].b));
    return image;
}

// The same pixels converted into the profile's space with Little CMS.
QImage InProfile(const QImage& srgb, const QByteArray& icc) {
    cmsHPROFILE from = cmsCreate_sRGBProfile();
    cmsHPROFILE to = cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_BGR_8, to, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    QImage converted = srgb.copy();
    // Transforms row by row in place, because QImage rows may be padded and cannot be treated as
    // one run of pixels.
    for (int y = 0; y < converted.height(); ++y)
        cmsDoTransform(transform, converted.scanLine(y), converted.scanLine(y), static_cast<cmsUInt32Number>(converted.width()));
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    return converted;
}

bool WriteWithQt(const QString& name, QImage image, const QByteArray& icc, const char* format) {
    // The image is taken by value, so attaching the colour space for the writer leaves the
    // caller's image unchanged.
    image.setColorSpace(QColorSpace::fromIccProfile(icc));
    QImageWriter writer(name, format);
    return writer.write(image);
}

// The mean L*a*b* of the middle of each patch, as the program reads it.
std::vector<TLab> PatchColours(const Picture& picture) {
    std::vector<TLab> colours;
    for (int i = 0; i < int(std::size(kPatches)); ++i)
        colours.push_back(ColorStatistics(picture, QRegion(i * kSide + 8, 8, kSide - 16, kSide - 16)).MeanLab());
    return colours;
}

TEST(ColorProfile, AnAdobeRgbPictureReadsTheColoursOfItsSrgbOriginal) {
    const QByteArray adobe = AdobeRgbProfile();
    ASSERT_EQ(IccProfileName(adobe), QStringLiteral("Adobe RGB (1998)"));
    const QImage converted = InProfile(SrgbPatches(), adobe);
    QTemporaryDir dir;
    struct Case {
        const char* file;
        std::function<bool(const QString&)> write;
    };
    // The same converted pixels and profile go into three containers: JPEG through WriteJpeg, PNG
    // and TIFF through Qt.
    const Case cases[] = {
        {"adobe.jpg", [&](const QString& name) { return WriteJpeg(name, converted, adobe); }},
        {"adobe.png", [&](const QString& name) { return WriteWithQt(name, converted, adobe, "png"); }},
        {"adobe.tif", [&](const QString& name) { return WriteWithQt(name, converted, adobe, "tiff"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(c.write(name));
        Picture picture;
        LoadPictureFile(name, picture);
        // Measured before ShowInSrgb changes the picture, so the unconverted green can be checked
        // afterwards.
        const std::vector<TLab> unconverted = PatchColours(picture);
        const TPictureProfile shown = ShowInSrgb(name, picture);
        EXPECT_EQ(shown.Name, QStringLiteral("Adobe RGB (1998)"));
        EXPECT_TRUE(shown.Problem.isEmpty());
        const std::vector<TLab> read = PatchColours(picture);
        for (int i = 0; i < int(std::size(kPatches)); ++i) {
            SCOPED_TRACE(i);
            // Each patch must come back within 0.5 of its sRGB original in L*, a* and b*.
            const TLab original = SrgbToLab(kPatches[i].r, kPatches[i].g, kPatches[i].b);
            EXPECT_NEAR(read[i].L, original.L, 0.5);
            EXPECT_NEAR(read[i].a, original.a, 0.5);
            EXPECT_NEAR(read[i].b, original.b, 0.5);
        }
        // Read as sRGB, the saturated green would be far off: the profile mattered.
        EXPECT_GT(DeltaE2000(unconverted[1], SrgbToLab(20, 160, 60)), 3);
    }
}

TEST(ColorProfile, APictureWithoutAProfileIsSrgbAsItIs) {
    QTemporaryDir dir;
    const QString name = dir.filePath("plain.jpg");
    // An empty profile argument writes the JPEG with no profile.
    ASSERT_TRUE(WriteJpeg(name, SrgbPatches(), QByteArray()));
    Picture picture;
    LoadPictureFile(name, picture);
    const Picture before = picture;
    const TPictureProfile shown = ShowInSrgb(name, picture);
    EXPECT_EQ(shown.Name, QStringLiteral("sRGB"));
    EXPECT_TRUE(shown.Problem.isEmpty());
    // The whole images are compared: with nothing to convert, no pixel may change.
    EXPECT_TRUE(picture.Image() == before.Image());
}

TEST(ColorProfile, ADamagedProfileIsNamedAndThePictureShownAsSrgb) {
    QTemporaryDir dir;
    const QString name = dir.filePath("damaged.jpg");
    // Embeds 300 identical bytes that do not form a valid profile. The name falls back to sRGB,
    // Problem is filled, and the pixels stay as loaded.
    ASSERT_TRUE(WriteJpeg(name, SrgbPatches(), QByteArray(300, '\x11')));
    Picture picture;
    LoadPictureFile(name, picture);
    const Picture before = picture;
    const TPictureProfile shown = ShowInSrgb(name, picture);
    EXPECT_EQ(shown.Name, QStringLiteral("sRGB"));
    EXPECT_FALSE(shown.Problem.isEmpty());
    EXPECT_TRUE(picture.Image() == before.Image());
}

TEST(ColorProfile, ProfilesInDamagedContainersAreLeftUnread) {
    const QByteArray icc = AdobeRgbProfile();
    QTemporaryDir dir;
    const QString name = dir.filePath("whole.jpg");
    ASSERT_TRUE(WriteJpeg(name, SrgbPatches(), icc));
    const QByteArray whole = FileBytes(name);
    // The intact file must give back exactly the embedded bytes before the damaged variants are
    // tried.
    ASSERT_EQ(EmbeddedIccProfile(whole), icc);
    // Cut inside the profile's segment, or with its count of chunks wrong.
    const qsizetype app2 = whole.indexOf("ICC_PROFILE");
    // The cut keeps only 100 bytes past the marker, so the profile's segment ends early.
    EXPECT_TRUE(EmbeddedIccProfile(whole.left(app2 + 100)).isEmpty());
    QByteArray miscounted = whole;
    miscounted[app2 + 13] = 2;
    EXPECT_TRUE(EmbeddedIccProfile(miscounted).isEmpty());
    // Headers alone, of every kind, hold nothing.
    for (const QByteArray& head : {QByteArray("\xFF\xD8"), QByteArray("\x89PNG\r\n\x1A\n"), QByteArray("II*\0\xFF\xFF\xFF\x7F", 8),
                                   QByteArray("MM\0*\0\0\0\x08\xFF\xFF", 10), QByteArray("BM")})
        EXPECT_TRUE(EmbeddedIccProfile(head).isEmpty());
}

} // namespace
