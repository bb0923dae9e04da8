#pragma once

#include <QByteArray>
#include <QString>

class Picture;

// The ICC profile a picture file carries: a JPEG's APP2 chunks, a PNG's iCCP
// chunk, the first TIFF directory's tag 34675. Empty when the file has none
// or its container is damaged.
QByteArray EmbeddedIccProfile(const QByteArray& fileBytes);

// The profile's own description ("Adobe RGB (1998)"); raises EInvalidGraphic
// when Little CMS cannot read the profile.
QString IccProfileName(const QByteArray& icc);

// Converts 24-bit pixels (blue, green, red) from the profile's RGB space to
// sRGB, relative colorimetric. Raises EInvalidGraphic for a profile that is
// unreadable or not of an RGB space; the picture is then unchanged.
void ConvertToSrgb(Picture& picture, const QByteArray& icc);

// What the status bar names: the picture was shown in this space.
struct TPictureProfile {
    QString Name = QStringLiteral("sRGB");
    // Set when the file's profile could not be used; the picture is then
    // shown as sRGB.
    QString Problem;
};

// Reads the file's profile and converts the loaded picture to sRGB with it,
// as the view shows it and the colour statistics read it. A picture without
// a profile is taken as sRGB; one whose profile cannot be used is too, and
// says why.
TPictureProfile ShowInSrgb(const QString& fileName, Picture& picture);
