#include "MainWindowFixture.h"
#include "ModalSupport.h"
#include "ScriptedDialog.h"

#include "core/Errors.h"
#include "objects/Angle.h"
#include "objects/Lines.h"
#include "objects/MeasurementCsv.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QMessageBox>
#include <QProcess>
#include <QtMath>

namespace {

// The file read by Python's csv module as spreadsheet users would: each row
// a list of fields, the byte-order mark taken off by the "utf-8-sig" codec.
// Also whether the file started with the mark.
struct ReadBack {
    bool hadMark = false;
    QList<QStringList> rows;
};
ReadBack ReadWithPython(const QString& fileName) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "raw = open(sys.argv[1], 'rb').read()\n"
                                 "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
                                 "print(json.dumps({'mark': raw.startswith(b'\\xef\\xbb\\xbf'), 'rows': rows}))\n"),
                  fileName});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    ReadBack result;
    result.hadMark = answer.value(QStringLiteral("mark")).toBool();
    for (const QJsonValue& row : answer.value(QStringLiteral("rows")).toArray()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        result.rows << fields;
    }
    return result;
}

struct MeasurementExport : MainWindowFixture {
    // Exports through the command, typing the name into the save dialog.
    void Export(const QString& name) {
        WhenModal<QFileDialog>([name](QFileDialog* dialog) { TypeAndAccept(dialog, name); });
        window->ActExportMeasurements->trigger();
    }
};

} // namespace

TEST_F(MeasurementExport, PythonReadsTheNumbersAtFullPrecisionThePointsAndTheChineseHeaders) {
    TFrmMain& w = OpenPicture();
    ScriptedDialog<TScaleChoice> ratio(TScaleChoice{QStringLiteral("2.5:3"), false});
    w.ActRulerSet->trigger();
    w.ActTextLine->trigger();
    Drag({300, 40}, {17, 113});
    w.ActEllipse->trigger();
    Drag({10, 150}, {107, 199});
    w.ActPolygon->trigger();
    Click({200, 150});
    Click({297, 151});
    Click({250, 246}, Qt::RightButton);
    w.ActAngle->trigger();
    for (QPoint p : {QPoint(380, 100), QPoint(330, 100), QPoint(329, 40)})
        Click(p);
    w.ActZoomIn->trigger(); // the points stay in picture pixels
    ASSERT_EQ(w.Document->History.size(), 4u);

    const QString target = folder.filePath(QStringLiteral("测量.csv"));
    Export(folder.filePath(QStringLiteral("测量")));
    const ReadBack csv = ReadWithPython(target);
    EXPECT_TRUE(csv.hadMark);
    ASSERT_EQ(csv.rows.size(), 7);
    EXPECT_EQ(csv.rows[0], (QStringList{QStringLiteral("图片"), QStringLiteral("picture.bmp")}));
    EXPECT_EQ(csv.rows[1], (QStringList{QStringLiteral("比例尺"), QStringLiteral("2.5:3")}));
    EXPECT_EQ(csv.rows[2].mid(0, 9),
              (QStringList{QStringLiteral("序号"), QStringLiteral("类型"), QStringLiteral("长度"),
                           QStringLiteral("周长"), QStringLiteral("面积"), QStringLiteral("角度"),
                           QStringLiteral("长度单位"), QStringLiteral("面积单位"), QStringLiteral("角度单位")}));
    EXPECT_EQ(csv.rows[2].mid(9), (QStringList{QStringLiteral("X1"), QStringLiteral("Y1"), QStringLiteral("X2"),
                                               QStringLiteral("Y2"), QStringLiteral("X3"), QStringLiteral("Y3")}));

    const TVectorGraph& d = *w.Document;
    auto* line = dynamic_cast<TLine*>(d.History[0].get());
    auto* ellipse = dynamic_cast<TRectangle*>(d.History[1].get());
    auto* polygon = dynamic_cast<TPolygon*>(d.History[2].get());
    ASSERT_TRUE(line && ellipse && polygon);
    const QStringList& lineRow = csv.rows[3];
    EXPECT_EQ(lineRow.mid(0, 2), (QStringList{QStringLiteral("1"), line->GetCaption()}));
    EXPECT_EQ(lineRow[2].toDouble(), d.LengthInCm(line->Length)) << "full precision";
    EXPECT_EQ(lineRow.mid(3, 6),
              (QStringList{QString(), QString(), QString(), QStringLiteral("厘米"), QString(), QString()}));
    EXPECT_EQ(lineRow.mid(9), (QStringList{QStringLiteral("300"), QStringLiteral("40"), QStringLiteral("17"),
                                           QStringLiteral("113"), QString(), QString()}));

    const QStringList& ellipseRow = csv.rows[4];
    EXPECT_EQ(ellipseRow[1], QStringLiteral("椭圆"));
    EXPECT_EQ(ellipseRow[2], QString());
    EXPECT_EQ(ellipseRow[3].toDouble(), d.LengthInCm(ellipse->Perimeter()));
    EXPECT_EQ(ellipseRow[4].toDouble(), d.AreaInSquareCm(ellipse->Area()));
    EXPECT_EQ(ellipseRow.mid(5, 4),
              (QStringList{QString(), QStringLiteral("厘米"), QStringLiteral("平方厘米"), QString()}));
    EXPECT_EQ(ellipseRow.mid(9, 4), (QStringList{QStringLiteral("10"), QStringLiteral("150"),
                                                 QStringLiteral("107"), QStringLiteral("199")}));

    const QStringList& polygonRow = csv.rows[5];
    EXPECT_EQ(polygonRow[0], QStringLiteral("3"));
    EXPECT_EQ(polygonRow[3].toDouble(), d.LengthInCm(polygon->Perimeter()));
    EXPECT_EQ(polygonRow[4].toDouble(), d.AreaInSquareCm(polygon->Area()));
    EXPECT_EQ(polygonRow.mid(9), (QStringList{QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("297"),
                                              QStringLiteral("151"), QStringLiteral("250"), QStringLiteral("246")}))
        << "each vertex once";

    auto* angle = dynamic_cast<TAngle*>(d.History[3].get());
    ASSERT_TRUE(angle);
    const QStringList& angleRow = csv.rows[6];
    EXPECT_EQ(angleRow.mid(1, 4), (QStringList{QStringLiteral("角度"), QString(), QString(), QString()}));
    EXPECT_EQ(angleRow[5].toDouble(), qRadiansToDegrees(angle->Angle)) << "degrees at full precision";
    EXPECT_GT(angleRow[5].toDouble(), 90.0);
    EXPECT_LT(angleRow[5].toDouble(), 91.0);
    EXPECT_EQ(angleRow.mid(6, 3), (QStringList{QString(), QString(), QStringLiteral("度")}));
    EXPECT_EQ(angleRow.mid(9), (QStringList{QStringLiteral("380"), QStringLiteral("100"), QStringLiteral("330"),
                                            QStringLiteral("100"), QStringLiteral("329"), QStringLiteral("40")}));
}

TEST(MeasurementsCsv, QuotesFieldsThatWouldBreakARow) {
    const QString name = QStringLiteral(" 石头, \"大\"\r\n.bmp");
    const QByteArray csv = MeasurementsCsv(name, QStringLiteral("1:1"), {});
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quoted.csv"));
    ASSERT_TRUE(PutFile(file, csv));
    const ReadBack back = ReadWithPython(file);
    ASSERT_EQ(back.rows.size(), 3);
    EXPECT_EQ(back.rows[0], (QStringList{QStringLiteral("图片"), name}));
}

TEST_F(MeasurementExport, AFailedWriteKeepsTheOldFileAndNamesTheFile) {
    TFrmMain& w = OpenPicture();
    for (int i = 0; i < 40; ++i) {
        w.ActLine->trigger();
        Drag({10, 5 + 7 * i}, {300, 5 + 7 * i});
    }
    const QString target = folder.filePath(QStringLiteral("old.csv"));
    ASSERT_TRUE(PutFile(target, "precious"));

    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    QString message;
    {
        const FileSizeLimit fullDisk(1024);
        try {
            Export(target);
        } catch (const EInOutError& error) {
            message = error.Message();
        }
    }

    EXPECT_TRUE(message.contains(target)) << message.toStdString();
    EXPECT_EQ(FileBytes(target), QByteArray("precious"));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.csv*")}, QDir::Files),
              QStringList{QStringLiteral("old.csv")})
        << "no temporary file is left";

    // With room again, the export replaces the old file.
    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    Export(target);
    EXPECT_EQ(ReadWithPython(target).rows.size(), 43);
}
