/*
 * Runs the window-free "measure" command. RunMeasure parses the arguments into a TMeasureCommand,
 * merging in the stored calibration settings, and prints help or a usage error before any Qt
 * object exists. It then starts an offscreen QGuiApplication and calls Measure. Measure lists the
 * pictures, keeps this run's shard and writes a CSV through TCsvOutput as MeasureBatch hands back
 * rows, while TProgressBar redraws on standard error. Ctrl+C only sets a flag that the batch
 * polls. The outcome maps to the exit statuses given in MeasureUsage.
 */
#include "ui/MeasureCommand.h"

#include "core/Calibration.h"
#include "core/Document.h"
#include "core/SafeFileWriter.h"
#include "core/Settings.h"
#include "objects/MeasurementCsv.h"
#include "ui/Application.h"
#include "ui/BatchProgress.h"
#include "ui/CommandLine.h"
#include "ui/MeasureBatch.h"
#include "ui/PictureList.h"
#include "ui/ReferenceColor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// More threads than this would only wait for each other and the disk.
constexpr int MaxJobs = 256;

// Accepts an integer from least to most, both inclusive. Text that is not an integer, or does not
// fit an int, fails toInt. For example, "--jobs 0" and "--jobs 300" both throw, against the range
// 1 to 256.
int WholeNumber(const QString& option, const QString& text, int least, int most) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least || value > most)
        throw EUsageError(QStringLiteral("选项“%1”的值“%2”无效：应为 %3 到 %4 的整数")
                              .arg(option, text)
                              .arg(least)
                              .arg(most));
    return value;
}

// Accepts either a unit's key or its shown name, with exact case-sensitive comparison. The first
// unit in AllLengthUnits that matches wins.
TLengthUnit UnitNamed(const QString& text) {
    for (const TLengthUnit unit : AllLengthUnits)
        if (text == UnitKey(unit) || text == UnitName(unit))
            return unit;
    throw EUsageError(QStringLiteral("未知的单位“%1”（可用：um、mm、cm、in）").arg(text));
}

// The calibration named, or the one the window would use: the stored ratio,
// unit and calibration.
TMeasureOptions OptionsFromSettings(const std::optional<QString>& calibration) {
    // If several stored calibrations share the requested name, the last one read wins, because the
    // loop does not stop at a match. Every name is still collected for the error message.
    TMeasureOptions options;
    if (calibration) {
        QStringList names;
        bool found = false;
        for (const TCalibration& stored : ReadCalibrations()) {
            if (stored.Name == *calibration) {
                options.Calibration = stored.Name;
                options.Ratio = stored.Ratio;
                options.Units = stored.Units;
                found = true;
            }
            names << stored.Name;
        }
        if (!found)
            throw EUsageError(names.isEmpty()
                                  ? QStringLiteral("设置文件 %1 中没有标定“%2”（其中没有标定）")
                                        .arg(SettingsFileName(), *calibration)
                                  : QStringLiteral("设置文件 %1 中没有标定“%2”（有：%3）")
                                        .arg(SettingsFileName(), *calibration, names.join(QStringLiteral("、"))));
    } else {
        options.Calibration = ReadActiveCalibration();
        options.Ratio = ReadScaleRatio();
        options.Units = ReadDisplayUnit();
    }
    // This check covers both branches, so an invalid ratio in the current settings fails parsing
    // just as a named calibration's would.
    if (!IsScaleRatio(options.Ratio))
        throw EUsageError(QStringLiteral("设置文件 %1 中标定“%2”的比例“%3”无效")
                              .arg(SettingsFileName(), CalibrationLabel(options.Calibration), options.Ratio));
    return options;
}

// Where the rows go: standard output as they come, or a file put in place
// whole at the end.
class TCsvOutput {
public:
    // An empty file name selects standard output. Otherwise rows go to a TSafeFileWriter, and
    // Commit is only called from Finish. A run that throws before Finish therefore never commits.
    explicit TCsvOutput(const QString& fileName) {
        if (!fileName.isEmpty())
            file_ = std::make_unique<TSafeFileWriter>(fileName);
    }
    void Write(const QByteArray& bytes) {
        if (file_) {
            file_->Write(bytes);
            return;
        }
        // Each row reaches the reader at once, and a failure is seen at once.
        if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) !=
                static_cast<size_t>(bytes.size()) ||
            std::fflush(stdout) != 0)
            throw EInOutError(
                QStringLiteral("无法写入标准输出：%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Nothing is left to do for standard output, since every row was flushed as it was written.
    void Finish() {
        if (file_)
            file_->Commit();
    }

private:
    std::unique_ptr<TSafeFileWriter> file_;
};

// The progress bar, drawn over itself on standard error when that is a terminal.
class TProgressBar {
public:
    // The bar is drawn only when standard error is a terminal. Otherwise Show and End print
    // nothing, and Say prints just the message line. The clock starts here, so 2500 elapsed
    // milliseconds appear as 2.5 seconds.
    TProgressBar(int total) : shown_(isatty(STDERR_FILENO) == 1), total_(total) { clock_.start(); }
    void Show(int done) {
        if (shown_)
            Print(QStringLiteral("\r") + ProgressLine(done, total_, clock_.elapsed() / 1000.0) +
                  QStringLiteral("\x1b[K"));
    }
    // A message on a line of its own, the bar below it.
    void Say(const QString& message, int done) {
        // The carriage return and erase-to-end-of-line clear the bar before the message, so the
        // two never share a line.
        Print((shown_ ? QStringLiteral("\r\x1b[K") : QString()) + message + QLatin1Char('\n'));
        Show(done);
    }
    void End() {
        if (shown_)
            Print(QStringLiteral("\n"));
    }

private:
    static void Print(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stderr); }

    bool shown_;
    int total_;
    QElapsedTimer clock_;
};

// A global so that the captureless handler can set it. The assert guarantees it is lock free,
// which is what makes touching it from a signal handler valid.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The first Ctrl+C lets the pictures under way finish; a second one ends the
// program at once, as the handler is reset.
void StopOnInterrupt() {
    // The lambda captures nothing, so it converts to the plain function pointer sa_handler needs.
    // SA_RESETHAND restores the default action after the first delivery.
    struct sigaction action {};
    action.sa_handler = [](int) { interrupted = true; };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

// Returns 2 if the reference cannot be used, 130 if interrupted, 1 if any picture failed, and 0
// otherwise. Errors thrown by the output or the batch propagate to RunMeasure.
int Measure(const TMeasureCommand& command) {
    const QStringList all = ListPictureFiles(command.Paths);
    // The shard is taken from the full sorted list.
    const QStringList files = ShardOf(all, command.ShardIndex, command.ShardCount);
    TMeasureOptions options = command.Options;
    if (!command.AnnotateFolder.isEmpty())
        options.AnnotationFileOf = [folder = command.AnnotateFolder,
                                    common = CommonFolder(all)](const QString& picture) {
            return AnnotationFileIn(folder, common, picture);
        };
    if (!command.ReferenceFile.isEmpty()) {
        try {
            options.Reference = ReferenceColor(command.ReferenceFile, options);
        } catch (const EError& error) {
            std::fputs(QStringLiteral("torvane：无法使用参照 %1：%2\n").arg(command.ReferenceFile, error.Message())
                           .toLocal8Bit()
                           .constData(),
                       stderr);
            // This returns before the output is created, so no CSV file is started.
            return 2;
        }
    }
    TCsvOutput output(command.CsvFile);
    // The shards' files concatenate into the whole list's file: the first
    // one starts it.
    if (command.ShardIndex == 1)
        output.Write(CsvByteOrderMark + CsvLine(PictureRowHeader()).toUtf8());
    TProgressBar progress(static_cast<int>(files.size()));
    progress.Show(0);
    // The handler is installed only now, so a Ctrl+C during listing or reference loading still
    // ends the program at once.
    StopOnInterrupt();
    // Updated by the `written` callback. Say redraws the bar with it, so a failure's message is
    // followed by the count from before that row.
    int done = 0;
    const TBatchCounts counts = MeasureBatch(
        files, options, command.Jobs,
        [&](const TPictureRow& row) {
            output.Write(CsvLine(PictureRowFields(row)).toUtf8());
            if (!row.Error.isEmpty())
                progress.Say(row.Error, done);
        },
        [&](int written) {
            done = written;
            progress.Show(written);
        },
        interrupted);
    // Reached even after an interrupt, so the committed file holds every row written.
    output.Finish();
    progress.End();
    if (counts.Stopped) {
        std::fputs(QStringLiteral("已中断：已写入 %1 张图片的结果，共 %2 张\n")
                       .arg(counts.Measured + counts.Failed)
                       .arg(files.size())
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        // Measured plus Failed equals the number of rows written.
        return 130;
    }
    // Status 1 still means every row was written; at least one of them carries an error.
    return counts.Failed > 0 ? 1 : 0;
}

} // namespace

QString MeasureUsage() {
    return QStringLiteral(
        "用法：torvane measure [选项] 路径...\n"
        "不开窗口测量一批图片，每张图片写一行 CSV。路径可以是图片文件或文件夹"
        "（包括其子文件夹中的图片）；图片按路径排序。\n"
        "\n"
        "选项：\n"
        "  --csv 文件            写入这个 CSV 文件（默认写到标准输出）\n"
        "  --calibration 名称    使用设置文件 Kelvarn.ini 中这个名称的标定（默认用当前的比例）\n"
        "  --unit 单位           长度单位：um、mm、cm 或 in（默认用标定的单位）\n"
        "  --annotate 文件夹     在这个文件夹中为每张图片写一个标注文件（.tva），其中是找到的轮廓，\n"
        "                        可在窗口中用“打开标注”核对；子文件夹同图片的一样\n"
        "  --reference 文件      与这个参照比较颜色（色差 ΔE2000 一列）：一张图片（用其中的物体）\n"
        "                        或一个标注文件（用其中第一个封闭图形的颜色）\n"
        "  --jobs N              同时处理至多 N 张图片，共用 N 个处理器核（默认为处理器核数）\n"
        "  --shard I/N           只测量排序后的第 I、I+N、I+2N……张（I 从 1 到 N），\n"
        "                        N 台机器各测一份，按 I 的顺序连接的 CSV 即全部结果\n"
        "  -h, --help            显示本帮助并退出\n"
        "\n"
        "退出状态：0 全部测量完成；1 有图片无法测量；2 参数错误；130 被 Ctrl+C 中断。\n");
}

// Jobs defaults to the processor count, clamped to the range 1 to 256. After "--", and for "-" or
// any argument not starting with a dash, the argument becomes a path. Help returns at once, so
// arguments after it are not checked, but errors before it still throw.
TMeasureCommand ParseMeasureArguments(const QStringList& arguments) {
    TMeasureCommand command;
    command.Jobs = std::clamp(QThread::idealThreadCount(), 1, MaxJobs);
    std::optional<QString> calibration;
    std::optional<TLengthUnit> unit;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnd || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            command.Paths << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            command.Help = true;
            return command;
        }
        // "--jobs 4" or "--jobs=4".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // The split is at the first '=', so "--csv=a=b" names the file "a=b".
        const QString option = equals < 0 ? argument : argument.left(equals);
        static const QStringList valued = {"--csv", "--calibration", "--unit", "--jobs", "--shard", "--annotate",
                                           "--reference"};
        if (!valued.contains(option))
            throw EUsageError(QStringLiteral("未知的选项“%1”").arg(argument));
        QString value;
        if (equals >= 0)
            value = argument.mid(equals + 1);
        else if (++i < arguments.size())
            value = arguments[i];
        else
            throw EUsageError(QStringLiteral("选项“%1”缺少值").arg(option));

        if (option == QLatin1String("--csv")) {
            if (value.isEmpty())
                throw EUsageError(QStringLiteral("选项“--csv”缺少文件名"));
            command.CsvFile = value;
        } else if (option == QLatin1String("--annotate") || option == QLatin1String("--reference")) {
            if (value.isEmpty())
                throw EUsageError(QStringLiteral("选项“%1”缺少路径").arg(option));
            (option == QLatin1String("--annotate") ? command.AnnotateFolder : command.ReferenceFile) = value;
        } else if (option == QLatin1String("--calibration")) {
            calibration = value;
        } else if (option == QLatin1String("--unit")) {
            unit = UnitNamed(value);
        } else if (option == QLatin1String("--jobs")) {
            command.Jobs = WholeNumber(option, value, 1, MaxJobs);
        } else {
            // For "2/4", the count 4 is parsed first, then the index is checked against the range
            // 1 to 4. So "5/4" is rejected, and "1/2/3" fails the two-part check.
            const QStringList parts = value.split(QLatin1Char('/'));
            if (parts.size() != 2)
                throw EUsageError(QStringLiteral("选项“--shard”的值“%1”无效：应为 I/N，如 1/4").arg(value));
            command.ShardCount = WholeNumber(option, parts[1], 1, INT_MAX);
            command.ShardIndex = WholeNumber(option, parts[0], 1, command.ShardCount);
        }
    }
    if (command.Paths.isEmpty())
        throw EUsageError(QStringLiteral("没有给出要测量的图片或文件夹"));
    // Settings are read only after the arguments parse, so argument errors are reported first.
    command.Options = OptionsFromSettings(calibration);
    // --unit replaces only the unit; the ratio from the calibration is kept.
    if (unit)
        command.Options.Units.Unit = *unit;
    return command;
}

// Help goes to standard output with status 0, and usage errors are reported, before any Qt object
// exists. Only EError from Measure is caught here, giving status 1.
int RunMeasure(char* program, const QStringList& arguments) {
    TMeasureCommand command;
    try {
        command = ParseMeasureArguments(arguments);
    } catch (const EUsageError& error) {
        return ReportUsageError(error, MeasureUsage());
    }
    if (command.Help) {
        std::fputs(MeasureUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Metafiles draw their text with Qt's fonts, which need the application
    // object of a windowing platform: the offscreen one needs no display.
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* qtArgv[] = {program, platformOption, platform, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    // Runs once the application object exists, before any picture is measured.
    InstallFontSubstitutes();
    try {
        return Measure(command);
    } catch (const EError& error) {
        std::fputs(QStringLiteral("torvane：%1\n").arg(error.Message()).toLocal8Bit().constData(), stderr);
        return 1;
    }
}
