// The main window's measurement commands: calibrating from a line is with
// the scale command in StyleCommands.cpp; the export is here.
#include "ui/MeasurementCommands.h"

#include "core/Errors.h"
#include "objects/MeasurementCsv.h"
#include "ui/Main.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Written beside the target and moved over it only when every byte reached
// the file, so a full disk leaves an existing file as it was.
void WriteWholeFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                         file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EInOutError(QStringLiteral("无法写入文件 %1：%2").arg(fileName, reason));
    }
    if (!file.commit())
        throw EInOutError(QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString()));
}

} // namespace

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
    WriteWholeFile(fileName, MeasurementsCsv(QFileInfo(FileName).fileName(), Document->ScaleText,
                                             MeasurementsOf(*Document)));
}
