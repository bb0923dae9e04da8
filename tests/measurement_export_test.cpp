/*
 * Exports a window's measurements to a CSV file and checks the result. Shapes are drawn through
 * the main window fixture's actions, the export command is triggered with a scripted save dialog,
 * and Python's csv module reads the file back to check the header, every value in the chosen unit,
 * the coordinates and the byte-order mark. Direct calls to MeasurementsCsv check quoting and the
 * apostrophe put before fields that start like formulas. The last test fills the disk through a
 * file-size limit and checks that a failed export keeps the old file and leaves no temporary one.
 */
#include "MainWindowFixture.h"
#include "ModalSupport.h"
#include "ScriptedDialog.h"

#include "core/Errors.h"
#include "core/NumberFormat.h"
#include "objects/Angle.h"
#include "objects/Lines.h"
#include "objects/MeasurementCsv.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"
#include "ui/MeasurementCommands.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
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
    // The path is passed as sys.argv[1]. The raw bytes are read separately to see the mark, since
    // the utf-8-sig codec removes it before csv sees the text; newline='' is how csv expects files
    // to be opened.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "raw = open(sys.argv[1], 'rb').read()\n"
                                 "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
                                 "print(json.dumps({'mark': raw.startswith(b'\\xef\\xbb\\xbf'), 'rows': rows}))\n"),
                  fileName});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Unparsable output gives an empty object, so hadMark stays false and no rows are read.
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
        // The handler is registered before the trigger because the save dialog appears during the
        // command.
        WhenModal<QFileDialog>([name](QFileDialog* dialog) { TypeAndAccept(dialog, name); });
        window->ActExportMeasurements->trigger();
    }
};

// The column of a text box's text: after the five fixed ones and a value's each.
const int kText = 5 + static_cast<int>(MeasureValueNames().size());

} // namespace

TEST_F(MeasurementExport, PythonReadsTheHeaderOnRowOneAndEveryValueAsShownInTheUnit) {
    TFrmMain& w = OpenPicture();
    // 50 pixels to the millimetre, two decimals.
    ScriptedDialog<TScaleChoice> ratio(
        TScaleChoice{QStringLiteral("0.192:1"), false, {TLengthUnit::Millimetre, 2}, QStringLiteral("=镜头A")});
    // The scripted scale choice answers the ruler dialog. Its name starts with '=', which the
    // export must write as '=镜头A.
    w.ActRulerSet->trigger();
    w.ActTextLine->trigger();
    // A text line from (300, 40) to (17, 113); its exported coordinates are these points at two
    // decimals.
    Drag({300, 40}, {17, 113});
    w.ActEllipse->trigger();
    // The ellipse's box spans 97 by 49 picture pixels, and these become its long and short axes.
    Drag({10, 150}, {107, 199});
    w.ActPolygon->trigger();
    Click({200, 150});
    Click({297, 151});
    // Three left clicks place the polygon's vertices, and the right click ends it.
    Click({250, 246}, Qt::RightButton);
    w.ActAngle->trigger();
    for (QPoint p : {QPoint(380, 100), QPoint(330, 100), QPoint(329, 40)})
        Click(p);
    w.ActZoomIn->trigger(); // the points stay in picture pixels
    // Four shapes: the text line, the ellipse, the polygon and the angle, in the order the rows
    // list them.
    ASSERT_EQ(w.Document->History.size(), 4u);

    const QString target = folder.filePath(QStringLiteral("测量.csv"));
    // The name is typed without an extension, and the written file is expected at the same name
    // with .csv added.
    Export(folder.filePath(QStringLiteral("测量")));
    const ReadBack csv = ReadWithPython(target);
    EXPECT_TRUE(csv.hadMark);
    ASSERT_EQ(csv.rows.size(), 5);
    EXPECT_EQ(csv.rows[0].mid(0, 17),
              (QStringList{QStringLiteral("图片"), QStringLiteral("标定"), QStringLiteral("单位"),
                           QStringLiteral("序号"), QStringLiteral("类型"), QStringLiteral("长度"),
                           QStringLiteral("周长"), QStringLiteral("面积"), QStringLiteral("宽"),
                           QStringLiteral("高"), QStringLiteral("长轴"), QStringLiteral("短轴"),
                           QStringLiteral("最大卡尺"), QStringLiteral("最小卡尺"), QStringLiteral("长宽比"),
                           QStringLiteral("角度"), QStringLiteral("夹角")}));
    // The colour's columns, then the text.
    EXPECT_EQ(csv.rows[0][17], QStringLiteral("颜色 L*"));
    // The text column comes after the colour columns, which end with the colour difference. Three
    // X/Y pairs follow, enough for the polygon's and the angle's three points.
    EXPECT_EQ(csv.rows[0][kText - 1], QStringLiteral("色差 ΔE2000"));
    EXPECT_EQ(csv.rows[0][kText], QStringLiteral("文本"));
    EXPECT_EQ(csv.rows[0].mid(kText + 1), (QStringList{QStringLiteral("X1"), QStringLiteral("Y1"), QStringLiteral("X2"),
                                                QStringLiteral("Y2"), QStringLiteral("X3"), QStringLiteral("Y3")}));
    // A name a spreadsheet would take for a formula is kept as text.
    for (int row = 1; row < csv.rows.size(); ++row)
        EXPECT_EQ(csv.rows[row].mid(0, 4), (QStringList{QStringLiteral("picture.bmp"), QStringLiteral("'=镜头A"),
                                                        QStringLiteral("毫米"), QString::number(row)}));

    const TVectorGraph& d = *w.Document;
    auto* line = dynamic_cast<TLine*>(d.History[0].get());
    auto* ellipse = dynamic_cast<TRectangle*>(d.History[1].get());
    auto* polygon = dynamic_cast<TPolygon*>(d.History[2].get());
    ASSERT_TRUE(line && ellipse && polygon);
    // Converts picture pixels to the calibrated unit and formats them with two decimals, the same
    // way the export must show them.
    const auto shown = [&](double pixels) { return FormatDecimals(d.LengthInUnit(pixels), 2); };
    const QStringList& lineRow = csv.rows[1];
    EXPECT_EQ(lineRow[4], line->GetCaption());
    EXPECT_EQ(lineRow[5], shown(line->Length));
    // The text line has two points, so its third coordinate pair is empty.
    EXPECT_EQ(lineRow.mid(kText + 1), (QStringList{QStringLiteral("300.00"), QStringLiteral("40.00"),
                                            QStringLiteral("17.00"), QStringLiteral("113.00"), QString(), QString()}));

    const QStringList& ellipseRow = csv.rows[2];
    EXPECT_EQ(ellipseRow[4], QStringLiteral("椭圆"));
    EXPECT_EQ(ellipseRow[6], shown(ellipse->Perimeter()));
    EXPECT_EQ(ellipseRow[7], FormatDecimals(d.AreaInUnit(ellipse->Area()), 2));
    EXPECT_EQ(ellipseRow.mid(10, 2), (QStringList{shown(97), shown(49)}));
    // A white picture gives L* 100, a* 0 and b* 0, each written with two decimals.
    EXPECT_EQ(ellipseRow.mid(17, 3), (QStringList{QStringLiteral("100.00"), QStringLiteral("0.00"),
                                                  QStringLiteral("0.00")}))
        << "the white picture's L*, a*, b*";

    const QStringList& polygonRow = csv.rows[3];
    EXPECT_EQ(polygonRow[6], shown(polygon->Perimeter()));
    // The polygon gets a largest caliper (column 12) and an aspect ratio (column 14).
    EXPECT_FALSE(polygonRow[12].isEmpty());
    EXPECT_FALSE(polygonRow[14].isEmpty());
    EXPECT_EQ(polygonRow.mid(kText + 1), (QStringList{QStringLiteral("200.00"), QStringLiteral("150.00"),
                                               QStringLiteral("297.00"), QStringLiteral("151.00"),
                                               QStringLiteral("250.00"), QStringLiteral("246.00")}))
        << "each vertex once";

    const QStringList& angleRow = csv.rows[4];
    EXPECT_EQ(angleRow.mid(15, 2), (QStringList{QStringLiteral("90"), QStringLiteral("90")}))
        << "the directed angle and the one the arms include, in whole degrees";

    // Every value as shown: two decimals, never binary noise such as 5.999999.
    static const QRegularExpression asShown(QStringLiteral("^\\d+\\.\\d\\d$"));
    for (int row = 1; row < csv.rows.size(); ++row) {
        for (int column = 5; column < 15; ++column) {
            if (!csv.rows[row][column].isEmpty()) {
                EXPECT_TRUE(asShown.match(csv.rows[row][column]).hasMatch())
                    << row << " " << column << " " << csv.rows[row][column].toStdString();
            }
        }
    }
}

TEST(MeasurementsCsv, QuotesFieldsThatWouldBreakARowAndDisarmsFormulas) {
    // A leading space, a comma, double quotes and CR LF each require the field to be quoted for
    // the row to survive.
    const QString name = QStringLiteral(" 石头, \"大\"\r\n.bmp");
    TMeasurement text{nullptr, QStringLiteral("文本"), {}, QStringLiteral("@SUM(A1)"), {{1, 2}, {3, 4}}};
    // The units are left empty, and the expected unit column reads 厘米; the calibration "+1" must
    // come back as '+1.
    const QByteArray csv = MeasurementsCsv(name, QStringLiteral("+1"), {}, {text});
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quoted.csv"));
    ASSERT_TRUE(PutFile(file, csv));
    const ReadBack back = ReadWithPython(file);
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[1].mid(0, 3), (QStringList{name, QStringLiteral("'+1"), QStringLiteral("厘米")}));
    EXPECT_EQ(back.rows[1][kText], QStringLiteral("'@SUM(A1)"));
    // Each name starts with '-' followed by something that is not a plain number, or with a tab or
    // a CR. The field after the header's newline must begin with an apostrophe, either bare or
    // inside quotes when the character forces quoting.
    for (const char* formula : {"-2+A1", "-1e3", "-", "\tA", "\rB"}) {
        const QByteArray row = MeasurementsCsv(QString::fromLatin1(formula), QString(), {}, {text});
        EXPECT_TRUE(row.contains("\n'") || row.contains("\n\"'")) << formula;
    }
    // A negative number as the program writes it (a coordinate left of the
    // picture, a colour's a* or b*) stays a number for the spreadsheet.
    for (const char* number : {"-2", "-0.25", "-56.75"}) {
        const QByteArray row = MeasurementsCsv(QString::fromLatin1(number), QString(), {}, {text});
        EXPECT_TRUE(row.contains(QByteArray("\n") + number + ",")) << number;
    }
}

TEST(MeasurementExportName, IsThePictureNameWithCsvBesideThePicture) {
    // Only the last extension is replaced, so stein.1.jpg becomes stein.1.csv; an empty picture
    // name proposes an empty name.
    EXPECT_EQ(ProposedMeasurementsName(QStringLiteral("/fotos/stein.1.jpg")), QStringLiteral("/fotos/stein.1.csv"));
    EXPECT_EQ(ProposedMeasurementsName(QString()), QString());
}

TEST_F(MeasurementExport, AFailedWriteKeepsTheOldFileAndNamesTheFile) {
    TFrmMain& w = OpenPicture();
    for (int i = 0; i < 40; ++i) {
        w.ActLine->trigger();
        Drag({10, 5 + 7 * i}, {300, 5 + 7 * i});
    }
    const QString target = folder.filePath(QStringLiteral("old.csv"));
    ASSERT_TRUE(PutFile(target, "precious"));

    // Answers Yes to the question about replacing the existing file.
    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    QString message;
    {
        // The limit holds only inside this block, so the export fails with an EInOutError whose
        // message must name the target.
        const FileSizeLimit fullDisk(1024);
        try {
            Export(target);
        } catch (const EInOutError& error) {
            message = error.Message();
        }
    }

    EXPECT_TRUE(message.contains(target)) << message.toStdString();
    // The old content is untouched, and no leftover file matching *.csv* remains besides old.csv.
    EXPECT_EQ(FileBytes(target), QByteArray("precious"));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.csv*")}, QDir::Files),
              QStringList{QStringLiteral("old.csv")})
        << "no temporary file is left";

    // With room again, the export replaces the old file.
    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    Export(target);
    // 41 rows: the header plus one row for each of the forty lines.
    EXPECT_EQ(ReadWithPython(target).rows.size(), 41);
}
