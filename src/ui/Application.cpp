#include "ui/Application.h"

#include "core/Errors.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "ui/AnnotationDialogs.h"
#include "ui/Calibrate.h"
#include "ui/CommandLine.h"
#include "ui/FontDialog.h"
#include "ui/Main.h"
#include "ui/MeasureCommand.h"
#include "ui/MeasureHintWindow.h"
#include "ui/ModalChoice.h"
#include "ui/PenSet.h"
#include "ui/PopupMenus.h"
#include "ui/Pseudo.h"
#include "ui/RulerSet.h"
#include "ui/TextEdit.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <QMessageBox>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const EError& error) {
        ShowError(error.Message());
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("内存不足"));
    } catch (const std::exception& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void ShowError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Torvane"), message, QMessageBox::Ok);
    box.exec();
}

void InstallFontSubstitutes() {
    // The Song face's Latin letters smear at the stored 8 pixels ("cm" becomes
    // a block three pixels high): Latin comes from a face hinted for small
    // sizes, Chinese from the Song face behind it. A fixed-pitch Latin face
    // keeps every ASCII character as wide as "a", which the text box's
    // wrapping counts in, and a Chinese character within two of them.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("DejaVu Sans Mono"),
                                                        QStringLiteral("AR PL UMing CN"),
                                                        QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")});
}

int RunTorvane(int argc, char* argv[]) {
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if (given.value(1) == QLatin1String("measure"))
        return RunMeasure(argv[0], given.mid(2));
    if (const auto answer = CommandLineAnswer(given)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Checked before Qt takes its own options out, so that a mistyped option
    // is refused without a display.
    QString named;
    try {
        named = PictureArgument(given);
    } catch (const EUsageError& error) {
        return ReportUsageError(error, WindowUsage());
    }
    TApplication app(argc, argv);
    InstallFontSubstitutes();
    InstallTintDialog();
    InstallModalChoice<TFrmPenSet, TPenChoice>();
    InstallModalChoice<TFontDialog, TFontChoice>();
    InstallModalChoice<TFrmRulerSet, TScaleChoice>();
    InstallModalChoice<TFrmCalibrate, TLineCalibration>();
    InstallTextEntry();
    InstallAnnotationQuestions();
    InstallPopupMenus();
    // Qt's own dialog texts (file dialog columns, context menus) in Chinese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    app.setFont(QFont(QStringLiteral("MS Sans Serif"), 9));
    Platform::SetHintWindowFactory([] { return std::make_unique<TMeasureHintWindow>(); });
    TFrmMain window(LoadPictureFile);
    window.showMaximized();
    // A picture named on the command line, as a file manager hands it over, opens
    // once the message loop runs, so that a failure reaches the error display.
    if (!named.isEmpty())
        QMetaObject::invokeMethod(
            &window, [&window, named] { window.OpenPictureFile(named); }, Qt::QueuedConnection);
    return app.exec();
}
