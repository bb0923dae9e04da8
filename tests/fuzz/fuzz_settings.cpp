// The settings readers over a hand-edited settings file, and what their values
// reach: the font and pen a new object draws with, the scale, unit and saved
// calibrations of a document and its lengths, and the tint look-up.
#include "FuzzSupport.h"

#include "core/Canvas.h"
#include "core/Document.h"
#include "core/Errors.h"
#include "core/Picture.h"
#include "core/Settings.h"
#include "core/Tint.h"

#include <QFile>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFile file(SettingsFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    Picture picture(64, 32, pf24bit);
    Canvas& canvas = picture.GetCanvas();
    ReadStyleDefaults(canvas);
    canvas.Brush.SetStyle(bsClear);
    canvas.TextOut(2, 2, QStringLiteral("2.0cm 字"));
    canvas.TextWidth(QStringLiteral("a"));
    canvas.MoveTo(1, 1);
    canvas.LineTo(60, 30);

    TVectorGraph document(nullptr, QString());
    try {
        document.SetScale(ReadScaleRatio());
    } catch (const EError&) {
    }
    document.Units = ReadDisplayUnit();
    document.Calibration = ReadActiveCalibration();
    document.LengthText(123.0);
    document.AreaText(4567.0);
    for (const TCalibration& calibration : ReadCalibrations()) {
        try {
            document.SetScale(calibration.Ratio);
        } catch (const EError&) {
        }
        document.Units = calibration.Units;
        document.LengthText(6000.0);
    }
    ReadWindowLayout();

    const TTintOffsets tint = ReadTintOffsets();
    TintLookup(tint.Red, tint.Green, tint.Blue);
    return 0;
}
