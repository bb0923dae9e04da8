/*
 * Tests the command-line side of measuring. It covers how measure arguments are read against the
 * settings in Kelvarn.ini, which arguments the window mode lets through, how folders are walked
 * for pictures, how a list is split into shards, and the progress line. It also checks
 * MeasureBatch, which gets the files, options, job count, a row writer, a count-written callback
 * and a stop flag. The batch tests check that rows arrive in file order, that a stop leaves a
 * prefix of the list, that a writer's exception ends the batch, and that RowThreads returns to the
 * machine's value afterwards.
 */
#include "SyntheticStones.h"

#include "core/Errors.h"
#include "core/RowBands.h"
#include "core/Settings.h"
#include "ui/BatchProgress.h"
#include "ui/CommandLine.h"
#include "ui/MeasureBatch.h"
#include "ui/MeasureCommand.h"
#include "ui/PictureList.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder of its own as the working directory, where the settings file is.
struct WorkingFolder : ::testing::Test {
    QTemporaryDir folder;
    // previous is captured when the fixture is built, before SetUp changes the directory, so
    // TearDown can restore it.
    QString previous = QDir::currentPath();
    void SetUp() override { QDir::setCurrent(folder.path()); }
    void TearDown() override { QDir::setCurrent(previous); }
    void Write(const QString& name, const QByteArray& bytes) {
        // Parent folders are created first so that names like "b/c/1.PNG" can be written; a file
        // that cannot be opened fails the test.
        QDir(folder.path()).mkpath(QFileInfo(folder.filePath(name)).path());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST_F(WorkingFolder, MeasureArgumentsAreReadOrRefusedWithTheReason) {
    // [Set] supplies the defaults, and each [Calibrations] value is a ratio, a unit and a decimal
    // count; the entry with "abc" parses only until it is chosen.
    Write(QStringLiteral("Kelvarn.ini"),
          "[Set]\r\nRuler=3:1\r\nUnit=mm\r\nDecimals=2\r\n"
          "[Calibrations]\r\n显微镜 10x=0.25:1, um, 3\r\n坏的=abc, mm, 1\r\n");
    // With only a path, the ratio, the unit and the two decimals come from [Set], there is one
    // shard of one, and there is at least one job.
    const TMeasureCommand plain = ParseMeasureArguments({QStringLiteral("photos")});
    EXPECT_EQ(plain.Paths, QStringList{QStringLiteral("photos")});
    EXPECT_TRUE(plain.CsvFile.isEmpty());
    EXPECT_GE(plain.Jobs, 1);
    EXPECT_EQ(plain.ShardIndex, 1);
    EXPECT_EQ(plain.ShardCount, 1);
    EXPECT_FALSE(plain.Options.Calibration) << "the stored ratio was typed";
    EXPECT_EQ(plain.Options.Ratio, QStringLiteral("3:1"));
    EXPECT_EQ(plain.Options.Units, (TDisplayUnit{TLengthUnit::Millimetre, 2}));

    // A chosen calibration replaces the ratio and units with its own; both "--jobs=3" and the
    // separate-value form work, and "--" makes "--b.jpg" a path.
    const TMeasureCommand named = ParseMeasureArguments(
        {QStringLiteral("--calibration"), QStringLiteral("显微镜 10x"), QStringLiteral("--jobs=3"),
         QStringLiteral("--shard"), QStringLiteral("2/5"), QStringLiteral("--csv"), QStringLiteral("out.csv"),
         QStringLiteral("a.jpg"), QStringLiteral("--"), QStringLiteral("--b.jpg")});
    EXPECT_EQ(named.Paths, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("--b.jpg")}));
    EXPECT_EQ(named.Jobs, 3);
    EXPECT_EQ(named.ShardIndex, 2);
    EXPECT_EQ(named.ShardCount, 5);
    EXPECT_EQ(named.CsvFile, QStringLiteral("out.csv"));
    EXPECT_EQ(named.Options.Calibration, QStringLiteral("显微镜 10x"));
    EXPECT_EQ(named.Options.Ratio, QStringLiteral("0.25:1"));
    EXPECT_EQ(named.Options.Units, (TDisplayUnit{TLengthUnit::Micrometre, 3}));
    // Both spellings of the unit map to Inch, and the decimal count then defaults to 2.
    for (const char* unit : {"in", "英寸"})
        EXPECT_EQ(ParseMeasureArguments({QStringLiteral("--unit"), QString::fromUtf8(unit), QStringLiteral("x")})
                      .Options.Units,
                  (TDisplayUnit{TLengthUnit::Inch, 2}));
    // --help is recognised even after a path.
    EXPECT_TRUE(ParseMeasureArguments({QStringLiteral("x"), QStringLiteral("--help")}).Help);

    const struct {
        QStringList arguments;
        const char* reason;
    } refused[] = {
        {{}, "没有给出"},
        {{"--foo", "x"}, "未知的选项“--foo”"},
        {{"-j", "2", "x"}, "未知的选项“-j”"},
        {{"x", "--jobs"}, "缺少值"},
        {{"--jobs", "0", "x"}, "“0”无效"},
        {{"--jobs", "two", "x"}, "“two”无效"},
        {{"--jobs", "100000", "x"}, "无效"},
        {{"--shard", "0/2", "x"}, "“0”无效"},
        {{"--shard", "3/2", "x"}, "“3”无效"},
        {{"--shard", "1/0", "x"}, "“0”无效"},
        {{"--shard", "1-2", "x"}, "I/N"},
        {{"--shard", "1/2/3", "x"}, "I/N"},
        {{"--unit", "furlong", "x"}, "未知的单位“furlong”"},
        {{"--csv=", "x"}, "缺少文件名"},
        {{"--calibration", "没有这个", "x"}, "显微镜 10x"},
        {{"--calibration", "坏的", "x"}, "比例“abc”无效"},
    };
    // A list that parses without throwing is reported by ADD_FAILURE; a refusal must throw
    // EUsageError whose message contains the listed fragment.
    for (const auto& c : refused) {
        try {
            ParseMeasureArguments(c.arguments);
            ADD_FAILURE() << c.arguments.join(' ').toStdString();
        } catch (const EUsageError& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.reason)))
                << c.arguments.join(' ').toStdString() << ": " << error.Message().toStdString();
        }
    }
}

// PictureArgument takes the full argument list with the program first. Qt's own options pass, with
// their value given separately or after '='. The first other argument is the picture, or an empty
// string when there is none. Unknown options, an option after the picture, a Qt option missing its
// value and a value glued to its option are refused.
TEST(WindowCommandLine, QtsOptionsPassAndOthersAreRefused) {
    const QString program = QStringLiteral("torvane");
    const struct {
        QStringList arguments;
        const char* picture;
    } accepted[] = {
        {{"photo.jpg"}, "photo.jpg"},
        {{}, ""},
        {{"-platform", "offscreen", "photo.jpg"}, "photo.jpg"},
        {{"--style", "fusion", "photo.jpg"}, "photo.jpg"},
        {{"-style=fusion", "-reverse", "photo.jpg"}, "photo.jpg"},
        {{"--", "--foo.jpg"}, "--foo.jpg"},
        {{"a.jpg", "b.jpg"}, "a.jpg"},
    };
    for (const auto& c : accepted)
        EXPECT_EQ(PictureArgument(QStringList{program} + c.arguments), QString::fromUtf8(c.picture))
            << c.arguments.join(' ').toStdString();
    for (const QStringList& arguments : {QStringList{"--foo"}, QStringList{"photo.jpg", "-x"},
                                         QStringList{"--platform"}, QStringList{"-stylefusion"}})
        EXPECT_THROW(PictureArgument(QStringList{program} + arguments), EUsageError)
            << arguments.join(' ').toStdString();
    EXPECT_TRUE(WindowUsage().contains(QStringLiteral("measure")));
}

TEST_F(WorkingFolder, FoldersAreWalkedForPicturesInSortedOrder) {
    for (const char* name : {"b/2.jpg", "b/c/1.PNG", "a.bmp", "b/notes.txt", "b/.hidden.jpg", ".cache/x.jpg",
                             "b/raw.NEF", "z.dng"})
        Write(QString::fromUtf8(name), "x");
    // b/loop links back to b; the expected list has no path through it, so the walk does not go
    // round the link.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("b")), folder.filePath(QStringLiteral("b/loop"))));
    // A named file counts whatever its name, also when it is missing.
    const QStringList files = ListPictureFiles(
        {QStringLiteral("b"), QStringLiteral("."), QStringLiteral("missing.jpg"), QStringLiteral("b/notes.txt")});
    // Each argument's files come in the order given and are sorted within it, so b's pictures
    // appear under both "." and "b". Extensions are matched whatever their case, hidden files and
    // folders are skipped, and a named file is kept even if it is missing or not a picture.
    EXPECT_EQ(files, (QStringList{"./a.bmp", "./b/2.jpg", "./b/c/1.PNG", "./b/raw.NEF", "./z.dng", "b/2.jpg",
                                  "b/c/1.PNG", "b/notes.txt", "b/raw.NEF", "missing.jpg"}));
}

// Every split of every short list: each file in exactly one shard, the
// shards in turn, each in the list's order.
TEST(PictureShards, ShardsTakeTurnsAndHoldEveryFileOnce) {
    // All list sizes from 0 to 7 are tried against all shard counts from 1 to 5, so empty shards
    // are covered too.
    for (int size = 0; size <= 7; ++size) {
        QStringList files;
        for (int i = 0; i < size; ++i)
            files << QString::number(i);
        for (int count = 1; count <= 5; ++count) {
            QStringList together;
            for (int index = 1; index <= count; ++index) {
                const QStringList shard = ShardOf(files, index, count);
                for (qsizetype k = 0; k < shard.size(); ++k)
                    EXPECT_EQ(shard[k].toInt(), index - 1 + k * count) << size << " " << index << "/" << count;
                together += shard;
            }
            std::sort(together.begin(), together.end(), [](const QString& a, const QString& b) {
                return a.toInt() < b.toInt();
            });
            // The sorted union equals the list, so no file is lost or doubled.
            EXPECT_EQ(together, files) << size << " in " << count;
        }
    }
}

TEST(BatchProgress, LineShowsCountRateAndTimeLeft) {
    const struct {
        int done, total;
        double seconds;
        const char* line;
    } cases[] = {
        {0, 200, 0, "[------------------------------] 0/200  0.0 张/秒  剩余 --:--"},
        {50, 200, 10, "[#######-----------------------] 50/200  5.0 张/秒  剩余 0:30"},
        {1, 7200, 1, "[------------------------------] 1/7200  1.0 张/秒  剩余 1:59:59"},
        {300, 300, 20, "[##############################] 300/300  15 张/秒  剩余 0:00"},
        {0, 0, 0, "[##############################] 0/0  0.0 张/秒  剩余 --:--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressLine(c.done, c.total, c.seconds), QString::fromUtf8(c.line));
}

// The rows come in the files' order whatever order the threads finish in,
// and a stop leaves the list's first rows, each complete.
TEST_F(WorkingFolder, BatchWritesRowsInOrderAndStopsAfterThePicturesUnderWay) {
    QStringList files;
    for (int i = 0; i < 12; ++i) {
        // Larger pictures first, so that later ones tend to finish first.
        const QString name = folder.filePath(QStringLiteral("%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
        TStoneScene{TCut::Round, 400 - 30 * i, 60 + i, 1, 0}.Draw().Image().save(name);
        files << name;
    }
    // The missing file at position 5 moves picture 5 to rows[6], so its width is 400 - 150 = 250
    // and its height 65.
    files.insert(5, folder.filePath(QStringLiteral("missing.jpg")));
    const TMeasureOptions options{QStringLiteral("镜头"), QStringLiteral("1:1"), {TLengthUnit::Millimetre, 1}, {}, {}};
    // The machine's thread count is read first, so the test can check it is restored after each
    // batch.
    const int machineThreads = RowThreads();
    const std::atomic<bool> never{false};
    // 20 jobs is more than there are files.
    for (int jobs : {1, 2, 5, 20}) {
        std::vector<TPictureRow> rows;
        int lastWritten = 0;
        const TBatchCounts counts = MeasureBatch(
            files, options, jobs,
            [&](const TPictureRow& row) {
                // Each picture under way has a core of its own.
                EXPECT_EQ(RowThreads(), 1) << jobs;
                rows.push_back(row);
            },
            [&](int written) { EXPECT_EQ(written, ++lastWritten); }, never);
        ASSERT_EQ(rows.size(), size_t(files.size())) << jobs;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].File, files[qsizetype(i)]) << jobs;
        EXPECT_EQ(rows[6].Width, 400 - 30 * 5);
        EXPECT_EQ(rows[6].Height, 65);
        EXPECT_FALSE(rows[6].Values.empty());
        EXPECT_EQ(rows[6].Calibration, QStringLiteral("镜头"));
        EXPECT_TRUE(rows[5].Error.contains(QStringLiteral("文件不存在"))) << rows[5].Error.toStdString();
        // Measured counts the 12 pictures that were read, and Failed counts the missing file.
        EXPECT_EQ(counts.Measured, 12);
        EXPECT_EQ(counts.Failed, 1);
        EXPECT_FALSE(counts.Stopped);
        EXPECT_EQ(RowThreads(), machineThreads) << jobs;
    }
    // Fewer pictures than jobs share the jobs' cores out.
    MeasureBatch(
        {files[0]}, options, 4, [](const TPictureRow&) { EXPECT_EQ(RowThreads(), 4); }, [](int) {}, never);
    EXPECT_EQ(RowThreads(), machineThreads);
}

TEST_F(WorkingFolder, StoppedBatchEndsWithTheListsFirstRows) {
    // Pictures that take a while to decode, so that the stop comes mid-run.
    const QImage noise = TStoneScene{TCut::Oval, 800, 800, 2, 10}.Draw().Image();
    QStringList files;
    for (int i = 0; i < 30; ++i) {
        files << folder.filePath(QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(noise.save(files.last()));
    }
    for (int jobs : {1, 3}) {
        std::vector<TPictureRow> rows;
        std::atomic<bool> stop{false};
        const TBatchCounts counts = MeasureBatch(
            files, {}, jobs, [&](const TPictureRow& row) { rows.push_back(row); },
            [&](int written) { stop = written == 4; }, stop);
        EXPECT_TRUE(counts.Stopped);
        ASSERT_GE(rows.size(), 4u);
        EXPECT_LT(rows.size(), size_t(files.size()));
        // Measured equals the rows written, so pictures left after the stop are not counted.
        EXPECT_EQ(counts.Measured, int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].File, files[qsizetype(i)]);
            EXPECT_EQ(rows[i].Width, 800);
        }
    }
}

// A failing write (a full disk) ends the batch with its error, after the
// threads have finished.
TEST_F(WorkingFolder, FailingWriteEndsTheBatchWithItsError) {
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        files << folder.filePath(QStringLiteral("%1.bmp").arg(i));
        QImage(20, 20, QImage::Format_RGB888).save(files.last());
    }
    const std::atomic<bool> never{false};
    int writes = 0;
    // The writer throws on its second row; MeasureBatch passes on the EInOutError, and writes
    // stays 2, so no row is written after the failure.
    EXPECT_THROW(MeasureBatch(
                     files, {}, 3,
                     [&](const TPictureRow&) {
                         if (++writes == 2)
                             throw EInOutError(QStringLiteral("磁盘已满"));
                     },
                     [](int) {}, never),
                 EInOutError);
    EXPECT_EQ(writes, 2);
}
