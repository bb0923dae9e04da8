// The main window's measurement commands: calibrating from a line is with
// the scale command in StyleCommands.cpp; the export is here.
#include "ui/MeasurementCommands.h"

#include "core/SafeFileWriter.h"
#include "objects/MeasurementCsv.h"
#include "ui/Main.h"

#include <QFileDialog>
#include <QFileInfo>

QString PromptSaveMeasurements(QWidget* owner, const TAskReplace& askReplace) {
    QFileDialog dialog(owner, QStringLiteral("导出测量结果"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV 文件 (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    while (dialog.exec() == QDialog::Accepted) {
        const QString fileName = dialog.selectedFiles().value(0);
        if (!fileName.isEmpty() && (!QFileInfo::exists(fileName) || askReplace(owner, fileName)))
            return fileName;
    }
    return {};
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
