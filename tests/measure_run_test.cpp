// The batch measurement as a user runs it: the program itself, with no
// display and no Qt platform named in its environment.
#include "SyntheticStones.h"

#include "core/Document.h"
#include "core/Jpeg.h"
#include "imaging/GraphicsConversionsLibrary.h"
#include "objects/AnnotationFile.h"
#include "objects/Measurements.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

// What Python's csv module reads from the bytes; fails the test when it reads
// nothing or raises.
Rows ReadWithPython(const QByteArray& csv) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import csv, io, json, sys\n"
                                                       "text = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8-sig', newline='')\n"
                                                       "print(json.dumps(list(csv.reader(text, strict=True))))\n")});
    python.write(csv);
    python.closeWriteChannel();
    // Writing every byte and then closing the write channel sends end-of-file; without it
    // csv.reader keeps waiting for input until the 30-second limit runs out.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Rows rows;
    // Output that is not valid JSON parses to an empty document, so the loop adds no rows and the
    // caller's row-count assertion reports the failure.
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

struct Outcome {
    int status = -1;
    QByteArray out, err;
};

// Each test gets a fresh temporary folder that holds the files it writes and is also the program's
// working directory, so relative paths in arguments, in the settings file and in the CSV output
// all resolve against it.
struct MeasureRun : ::testing::Test {
    QTemporaryDir folder;
    QDir dir{folder.path()};

    // Takes the test's own environment and drops the variables that choose an X11 or Wayland
    // display or a Qt platform plugin, so a run that succeeds shows the measure command needs none
    // of them.
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return environment;
    }
    void Start(QProcess& program, const QStringList& arguments) const {
        program.setProcessEnvironment(Environment());
        program.setWorkingDirectory(folder.path());
        // TORVANE_PROGRAM is a build-time macro naming the executable; each run starts it in the
        // temporary folder with the display-less environment.
        program.start(QStringLiteral(TORVANE_PROGRAM), arguments);
        ASSERT_TRUE(program.waitForStarted());
    }
    // Waits up to two minutes and expects a normal exit, so a crash fails the test even when the
    // exit code looks right; both streams are read only after the process has finished.
    Outcome Torvane(const QStringList& arguments) const {
        QProcess program;
        Start(program, arguments);
        EXPECT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
    }
    void Write(const QString& name, const QByteArray& bytes) {
        // Missing parent folders are created first, so nested names such as photos/b/c/宝石.jpg can
        // be written in one call; the QFile closes when it goes out of scope.
        dir.mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A photograph of a round stone.
    static QByteArray Jpeg(int width, int height) {
        // A synthetic round-cut stone scene drawn at the given pixel size and encoded as a JPEG at
        // quality 90.
        return EncodeJpeg(TStoneScene{TCut::Round, width, height, 1, 0}.Draw().Image(), 90);
    }
};

// Nineteen columns in order: five that name the picture, its pixel size, its calibration and its
// unit, twelve measurement and colour values at indices 5 to 16, the colour difference at 17 and
// the error text at 18.
const QStringList Header{"图片",    "宽度（像素）", "高度（像素）", "标定",    "单位",    "最大卡尺",
                         "最小卡尺", "长宽比",       "面积",         "周长",    "长轴",    "短轴",
                         "颜色 L*", "颜色 a*",      "颜色 b*",      "彩度 C*", "色相 h°", "色差 ΔE2000",
                         "错误"};
// Index of the last column, the error text; kError - 1 is the colour-difference column, which
// stays empty unless --reference is given.
constexpr qsizetype kError = 18;

// The leading columns that name the picture and its calibration, and the error.
QStringList Named(const QStringList& row) {
    // For a full 19-field row this yields six fields, indices 0 to 4 plus 18. QStringList::value
    // returns an empty string for a missing index, so a short row still gives a comparable list.
    return row.mid(0, 5) << row.value(kError);
}

} // namespace

// Pictures of several kinds and sizes in nested folders, a name a CSV must
// quote, a damaged and an empty file and a picture with no object: one row
// each, in sorted order, the same with any number of jobs, and in the file
// --csv names.
TEST_F(MeasureRun, FolderGivesOneRowPerPictureWhateverTheJobs) {
    // The comma and the double quotes force the writer to quote the field and double the quotes;
    // the strict Python reader would raise on a malformed field.
    Write(QStringLiteral("photos/b/stone, \"cut\".jpg"), Jpeg(160, 120));
    Write(QStringLiteral("photos/a.jpg"), Jpeg(200, 150));
    Write(QStringLiteral("photos/b/c/宝石.jpg"), Jpeg(120, 160));
    // The '=' is not at the start of the field, because the path begins with the folder name, so
    // this name is expected back unchanged.
    Write(QStringLiteral("photos/=sum.jpg"), Jpeg(90, 90));
    // Only the first 300 bytes of a JPEG, so the file cannot be decoded and gets an error row.
    Write(QStringLiteral("photos/damaged.jpg"), Jpeg(160, 120).left(300));
    Write(QStringLiteral("photos/empty.png"), QByteArray());
    // Not a picture, so it gets no row: the eight expected rows are the header plus the seven
    // other files.
    Write(QStringLiteral("photos/notes.txt"), "not a picture");
    {
        // A uniform red picture has no outline to find, so its row gives its size and an error
        // instead of measurements.
        QImage png(40, 10, QImage::Format_RGB32);
        png.fill(Qt::red);
        ASSERT_TRUE(png.save(dir.filePath(QStringLiteral("photos/b/d.png"))));
    }
    // The settings file is read from the working folder and defines the calibration named by
    // --calibration; the expected rows show that its unit appears as 毫米.
    Write(QStringLiteral("Kelvarn.ini"), "[Calibrations]\r\n显微镜=0.5:1, mm, 2\r\n");

    // Exit status 1 because some pictures fail, even though every picture still gets its row.
    const Outcome one = Torvane({"measure", "--jobs", "1", "--calibration", "显微镜", "photos"});
    EXPECT_EQ(one.status, 1) << one.err.toStdString();
    const Rows rows = ReadWithPython(one.out);
    ASSERT_EQ(rows.size(), 8) << one.out.toStdString();
    EXPECT_EQ(rows[0], Header);
    // Sorted by path: =sum (the '=' sorts before letters), a, b/c/宝石, b/d.png, b/stone, damaged,
    // empty. The empty sixth field is the error column taken by Named.
    const Rows measured{{"photos/=sum.jpg", "90", "90", "显微镜", "毫米", ""},
                        {"photos/a.jpg", "200", "150", "显微镜", "毫米", ""},
                        {"photos/b/c/宝石.jpg", "120", "160", "显微镜", "毫米", ""},
                        {"photos/b/stone, \"cut\".jpg", "160", "120", "显微镜", "毫米", ""}};
    // Row 4 is the plain PNG, which sorts between b/c and b/stone. So rows 1 to 3 map to
    // measured[0..2] and row 5 maps to measured[3].
    for (const int at : {1, 2, 3, 5}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(Named(rows[at]), measured[at == 5 ? 3 : at - 1]);
        // Every value column from 5 to 16 is filled for a measured stone; column 17 is checked on
        // its own just below.
        for (qsizetype column = 5; column < kError - 1; ++column)
            EXPECT_FALSE(rows[at][column].isEmpty()) << Header[column].toStdString();
        EXPECT_TRUE(rows[at][kError - 1].isEmpty()) << "no reference, no colour difference";
    }
    // The plain picture: its size, and why nothing is measured.
    EXPECT_EQ(Named(rows[4]).mid(0, 5), (QStringList{"photos/b/d.png", "40", "10", "显微镜", "毫米"}));
    // Its size columns are filled and the error column starts with 未找到轮廓：, while the measurement
    // columns stay empty.
    EXPECT_TRUE(rows[4][kError].startsWith(QStringLiteral("未找到轮廓："))) << rows[4][kError].toStdString();
    EXPECT_TRUE(rows[4][5].isEmpty());
    // Rows 6 and 7 are the damaged and the empty file. Neither has a size, and the error text
    // begins with 无法打开图片文件 followed by the same path as column 0. The same text must also appear
    // on standard error.
    for (const int error : {6, 7}) {
        SCOPED_TRACE(error);
        EXPECT_TRUE(rows[error][0].endsWith(error == 6 ? "damaged.jpg" : "empty.png"));
        EXPECT_EQ(rows[error][1], QString());
        EXPECT_TRUE(rows[error][kError].startsWith(QStringLiteral("无法打开图片文件 ") + rows[error][0]))
            << rows[error][kError].toStdString();
        EXPECT_TRUE(one.err.contains(rows[error][kError].toUtf8())) << "errors are told on standard error";
    }
    // Standard error is a pipe here, not a terminal, so no progress text such as 张/秒 may appear on
    // it.
    EXPECT_FALSE(one.err.contains("张/秒")) << "no progress bar off a terminal";
    // The output starts with the UTF-8 byte-order mark, which the utf-8-sig codec removes before
    // parsing.
    EXPECT_TRUE(one.out.startsWith("\xEF\xBB\xBF"));

    // The --jobs=2 form is accepted too, and its byte-identical output shows the rows come out in
    // sorted order whatever order the parallel jobs finish in.
    const Outcome two = Torvane({"measure", "--jobs=2", "--calibration", "显微镜", "photos"});
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(two.out, one.out);

    // With --csv the rows go to the named file and standard output stays empty; the file holds the
    // same bytes as the first run's output, mark included.
    const Outcome toFile = Torvane({"measure", "--csv", "out.csv", "--calibration", "显微镜", "photos"});
    EXPECT_EQ(toFile.status, 1);
    EXPECT_TRUE(toFile.out.isEmpty());
    QFile written(dir.filePath(QStringLiteral("out.csv")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), one.out);

    // Only the good pictures: every one measured.
    const Outcome good =
        Torvane({"measure", "--unit", "um", "photos/a.jpg", "photos/b/c", "photos/b/stone, \"cut\".jpg"});
    // Status 0 because every listed picture is measured; single files and a folder can be mixed on
    // the command line.
    EXPECT_EQ(good.status, 0) << good.err.toStdString();
    const Rows goodRows = ReadWithPython(good.out);
    ASSERT_EQ(goodRows.size(), 4);
    // Without --calibration the column reads 未标定, and --unit um is shown as 微米.
    EXPECT_EQ(Named(goodRows[1]), (QStringList{"photos/a.jpg", "200", "150", "未标定", "微米", ""}));
}

// The shards' files, concatenated in their order, hold the whole run's header
// once and each of its rows once.
TEST_F(MeasureRun, ShardsConcatenateToTheWholeRun) {
    // Seven measurable pictures with widths 100 to 160 and one undecodable file make nine rows
    // with the header.
    for (int i = 0; i < 7; ++i)
        Write(QStringLiteral("p/%1.jpg").arg(i), Jpeg(100 + 10 * i, 80));
    Write(QStringLiteral("p/bad.jpg"), "bad");
    const Outcome whole = Torvane({"measure", "p"});
    EXPECT_EQ(whole.status, 1);
    const Rows wholeRows = ReadWithPython(whole.out);
    ASSERT_EQ(wholeRows.size(), 9);
    // With nine shards there are more shards than the eight pictures, so some shard has no
    // picture, yet the concatenation must still hold the header exactly once.
    for (int count : {1, 2, 3, 9}) {
        QByteArray together;
        for (int index = 1; index <= count; ++index) {
            const Outcome shard = Torvane({"measure", "--shard", QStringLiteral("%1/%2").arg(index).arg(count), "--jobs",
                                       QString::number(index % 2 + 1), "p"});
            // Only the shard whose output contains bad.jpg may exit with 1; every other shard
            // exits with 0.
            EXPECT_EQ(shard.status, shard.out.contains("bad.jpg") ? 1 : 0) << index << "/" << count;
            together += shard.out;
        }
        Rows rows = ReadWithPython(together);
        ASSERT_EQ(rows.size(), wholeRows.size()) << count;
        EXPECT_EQ(rows.first(), Header);
        // Both sides are sorted after the header, so the check ignores how the shards split and
        // order the pictures and requires only that each row appears exactly once.
        std::sort(rows.begin() + 1, rows.end());
        Rows sorted = wholeRows;
        std::sort(sorted.begin() + 1, sorted.end());
        EXPECT_EQ(rows, sorted) << count;
    }
}

// Ctrl+C mid-run: the pictures under way finish, and what is written is a
// complete CSV of the list's first pictures.
TEST_F(MeasureRun, InterruptLeavesACompleteCsvOfTheFinishedPictures) {
    // Large 3000×2000 pictures make each measurement slow enough that the interrupt arrives while
    // later pictures are still waiting.
    const QByteArray photograph = Jpeg(3000, 2000);
    const int count = 40;
    for (int i = 0; i < count; ++i)
        Write(QStringLiteral("many/%1.jpg").arg(i, 2, 10, QLatin1Char('0')), photograph);
    QProcess program;
    Start(program, {"measure", "--jobs", "2", "many"});
    QByteArray out;
    // Interrupted once two rows are out.
    while (out.count('\n') < 3 && program.state() == QProcess::Running) {
        program.waitForReadyRead(10000);
        out += program.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(60000));
    out += program.readAllStandardOutput();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // 130 is the shell convention for an exit caused by SIGINT: 128 plus signal number 2.
    EXPECT_EQ(program.exitCode(), 130);
    EXPECT_TRUE(program.readAllStandardError().contains("已中断"));
    const Rows rows = ReadWithPython(out);
    // At least the header and the two rows already seen, and fewer than all forty pictures.
    ASSERT_GE(rows.size(), 3);
    EXPECT_LT(rows.size(), count + 1);
    EXPECT_EQ(rows.first(), Header);
    // Row i must be picture i-1, so the output is an unbroken prefix of the sorted list even with
    // two jobs running.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(Named(rows[i]), (QStringList{QStringLiteral("many/%1.jpg").arg(i - 1, 2, 10, QLatin1Char('0')),
                                               "3000", "2000", "未标定", "厘米", ""}));
        // Every file holds the same bytes, so each row's values must equal row 1's; the unit is 厘米
        // when --unit is not given.
        EXPECT_EQ(rows[i].mid(5), rows[1].mid(5)) << "the same stone measures the same";
    }
}

TEST_F(MeasureRun, UnknownOptionIsAnErrorWithTheUsage) {
    // The first two cases are the window form without the measure subcommand and expect its usage
    // text. The others misuse measure: an unknown option, no paths, or zero jobs.
    const struct {
        QStringList arguments;
        const char* usage;
    } cases[] = {
        {{"--foo"}, "用法：torvane [图片文件]"},
        {{"photo.jpg", "-x"}, "用法：torvane [图片文件]"},
        {{"measure", "--foo", "photos"}, "用法：torvane measure"},
        {{"measure"}, "用法：torvane measure"},
        {{"measure", "--jobs", "0", "photos"}, "用法：torvane measure"},
    };
    for (const auto& c : cases) {
        const Outcome run = Torvane(c.arguments);
        // Status 2 marks a usage error; the usage goes to standard error and nothing is written to
        // standard output.
        EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.usage)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // --help is not an error: it exits 0 and prints its text, including --shard, on standard
    // output.
    const Outcome help = Torvane({"measure", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--shard"));
}

// --annotate keeps each picture's outline in an annotation file at the
// picture's place below the list's common folder, which the window restores
// over the picture to the same measurements; --reference compares each
// stone's colour with a picture's object or an annotation file's first
// closed shape.
TEST_F(MeasureRun, AnnotationFilesHoldTheOutlineAndAReferenceGivesTheColourDifference) {
    // Two pictures both named x.jpg in different folders: their annotation files can only differ
    // by the day1/ and day2/ part kept below checks.
    Write(QStringLiteral("day1/x.jpg"), Jpeg(200, 150));
    Write(QStringLiteral("day2/x.jpg"), Jpeg(160, 160));
    // A uniform grey JPEG has no object, so it gets an error row and no annotation file.
    Write(QStringLiteral("day2/plain.jpg"), [] {
        QImage plain(50, 40, QImage::Format_RGB32);
        plain.fill(QColor(90, 90, 90));
        return EncodeJpeg(plain, 90);
    }());
    const Outcome run = Torvane({"measure", "--annotate", "checks", "day1", "day2"});
    EXPECT_EQ(run.status, 1) << "the plain picture has no object";
    const Rows rows = ReadWithPython(run.out);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_FALSE(dir.exists(QStringLiteral("checks/day2/plain.jpg.tva")));
    // Sorted rows are day1/x.jpg, day2/plain.jpg and day2/x.jpg, so rows 1 and 3 are the measured
    // pictures.
    for (const int at : {1, 3}) {
        const QString picture = rows[at][0];
        SCOPED_TRACE(picture.toStdString());
        const TAnnotations annotations = ReadAnnotationFile(dir.filePath(QStringLiteral("checks/") + picture + ".tva"));
        // The annotation records only the picture's file name, without its folder.
        EXPECT_EQ(annotations.Picture.FileName, QStringLiteral("x.jpg"));
        EXPECT_EQ(annotations.Picture.Width, rows[at][1].toInt());
        // The window: the picture opened, then its annotation file.
        TVectorGraph document(nullptr, QString());
        LoadPictureFile(dir.filePath(picture), document.BasePicture);
        RestoreAnnotations(annotations.State, document);
        // Exactly one measurement is expected: the restored outline, captioned 多边形.
        const std::vector<TMeasurement> measured = MeasurementsOf(document);
        ASSERT_EQ(measured.size(), 1u);
        EXPECT_EQ(measured[0].Entry->GetCaption(), QStringLiteral("多边形"));
        // Each value whose name is also a header column must format, in the document's units, to
        // the same text as the batch row; names that are not in the header are skipped.
        for (const TMeasureValue& value : measured[0].Values) {
            const qsizetype column = Header.indexOf(value.Name);
            if (column >= 0) {
                EXPECT_EQ(ValueNumber(value, document.Units), rows[at][column]) << value.Name.toStdString();
            }
        }
    }
    // A shard names the files as the whole run does.
    const Outcome shard = Torvane({"measure", "--annotate", "shard", "--shard", "3/3", "day1", "day2"});
    // Status 0 shows that shard 3/3 does not include plain.jpg. Its file still lands under day2/,
    // as in the whole run.
    EXPECT_EQ(shard.status, 0) << shard.err.toStdString();
    EXPECT_TRUE(dir.exists(QStringLiteral("shard/day2/x.jpg.tva")));

    // The same stone as reference, from a picture and from an annotation
    // file; a red one differs much.
    {
        // A red disc on light grey gives an object whose colour is far from the stone's.
        QImage red(120, 100, QImage::Format_RGB32);
        red.fill(QColor(200, 200, 200));
        QPainter painter(&red);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 20, 30));
        painter.drawEllipse(QPoint(60, 50), 30, 30);
        painter.end();
        ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("red.png"))));
    }
    const struct {
        const char* reference;
        double least, most;
    } references[] = {{"day1/x.jpg", 0, 1}, {"checks/day1/x.jpg.tva", 0, 1}, {"red.png", 30, 200}};
    for (const auto& r : references) {
        SCOPED_TRACE(r.reference);
        const Outcome compared = Torvane({"measure", "--reference", r.reference, "day2/x.jpg"});
        EXPECT_EQ(compared.status, 0) << compared.err.toStdString();
        const Rows comparedRows = ReadWithPython(compared.out);
        ASSERT_EQ(comparedRows.size(), 2);
        bool number = false;
        // The colour-difference column must parse as a number for each kind of reference.
        const double difference = comparedRows[1][kError - 1].toDouble(&number);
        EXPECT_TRUE(number) << comparedRows[1][kError - 1].toStdString();
        EXPECT_GE(difference, r.least);
        EXPECT_LE(difference, r.most);
    }
    // A reference that gives no colour stops the batch before it starts.
    Write(QStringLiteral("empty.tva"), "{}");
    // A picture without an object, a missing file and a shapeless annotation file each exit with 2
    // before any row is written. The error names the reference and standard output stays empty.
    for (const char* reference : {"day2/plain.jpg", "missing.jpg", "empty.tva"}) {
        const Outcome refused = Torvane({"measure", "--reference", reference, "day1"});
        EXPECT_EQ(refused.status, 2) << reference;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("无法使用参照 %1").arg(reference).toUtf8()))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
    }
}
