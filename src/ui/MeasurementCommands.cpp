// The main window's measurement commands: calibrating from a line is with
// the scale command in StyleCommands.cpp; the export is here.
#include "ui/MeasurementCommands.h"

#include "core/SafeFileWriter.h"
#include "objects/MeasurementCsv.h"
#include "ui/Main.h"

#include <QFileInfo>

QString PromptSaveMeasurements(QWidget* owner, const TAskReplace& askReplace) {
    return PromptSaveFile(owner, QStringLiteral("导出测量结果"), QStringLiteral("CSV 文件 (*.csv)"),
                          QStringLiteral("csv"), QString(), askReplace);
}

void TFrmMain::ActExportMeasurementsExecute() {
    if (!Document)
        return;
    const QString fileName = PromptSaveMeasurements(this);
    if (fileName.isEmpty())
        return;
    WriteFileSafely(fileName, MeasurementsCsv(QFileInfo(FileName).fileName(), Document->ScaleText,
                                             MeasurementsOf(*Document)));
}
