// The main window's measurement commands: calibrating from a line is with
// the scale command in StyleCommands.cpp; the export is here.
#include "ui/MeasurementCommands.h"

#include "core/Calibration.h"
#include "core/SafeFileWriter.h"
#include "objects/MeasurementCsv.h"
#include "ui/Main.h"

#include <QDir>
#include <QFileInfo>

// completeBaseName drops only the last suffix, so "/a/shot.v2.png" gives "/a/shot.v2.csv" in the
// same folder.
QString ProposedMeasurementsName(const QString& pictureFile) {
    if (pictureFile.isEmpty())
        return QString();
    const QFileInfo picture(pictureFile);
    return picture.dir().filePath(picture.completeBaseName() + QStringLiteral(".csv"));
}

QString PromptSaveMeasurements(QWidget* owner, const QString& proposed, const TAskReplace& askReplace) {
    return PromptSaveFile(owner, QStringLiteral("导出测量结果"), QStringLiteral("CSV 文件 (*.csv)"),
                          QStringLiteral("csv"), proposed, askReplace);
}

void TFrmMain::ActExportMeasurementsExecute() {
    if (!Document)
        return;
    // FileName may be empty, in which case the dialog opens with no name proposed.
    const QString fileName = PromptSaveMeasurements(this, ProposedMeasurementsName(FileName));
    // An empty name means the user cancelled, so nothing is written.
    if (fileName.isEmpty())
        return;
    // The CSV names the picture by file name only, without its folder, and carries the document's
    // calibration label and display units.
    WriteFileSafely(fileName, MeasurementsCsv(QFileInfo(FileName).fileName(), CalibrationLabel(Document->Calibration),
                                             Document->Units, MeasurementsOf(*Document)));
}
