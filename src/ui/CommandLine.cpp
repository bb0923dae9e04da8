/*
 * Reads the window program's command line. CommandLineAnswer finds help or version requests,
 * PictureArgument picks the picture file while stepping over Qt's own options, and
 * ReportUsageError prints a rejected command line together with the usage text. The two Qt option
 * lists let PictureArgument skip a value option along with its value, whether the value follows as
 * the next argument or after '='.
 */
#include "ui/CommandLine.h"

#include <cstdio>

namespace {

// Qt's own options, which the application object takes out of the arguments:
// those followed by a value (also given as "-style=fusion"), and flags.
const QStringList QtValueOptions = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                    "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                    "qwindowicon", "icon", "session", "style", "stylesheet",
                                    "display", "name", "qmljsdebugger"};
const QStringList QtFlagOptions = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

} // namespace

QString WindowUsage() {
    return QStringLiteral("用法：torvane [图片文件]\n"
                          "      torvane measure [选项] 路径...\n"
                          "打开一张图片，在上面标注和测量；measure 不开窗口，测量一批图片"
                          "（torvane measure --help 说明其选项）。\n"
                          "\n"
                          "选项：\n"
                          "  -h, --help     显示本帮助并退出\n"
                          "  -v, --version  显示版本并退出\n");
}

std::optional<QString> CommandLineAnswer(const QStringList& arguments) {
    // Skips the program name. The first --help or --version before '--' wins, so "-v -h" prints
    // the version.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return WindowUsage();
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return QStringLiteral("Torvane " TORVANE_VERSION "\n");
    }
    return std::nullopt;
}

QString PictureArgument(const QStringList& arguments) {
    QString picture;
    bool optionsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Anything after '--', anything not starting with '-', and a lone '-' are positional. Only
        // the first of them is kept; later ones are ignored.
        if (optionsEnd || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            if (picture.isEmpty())
                picture = argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        // Qt takes "--style" as it takes "-style".
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const QString key = name.section(QLatin1Char('='), 0, 0);
        // key differs from name only when an '=' is present. So "-style=fusion" is skipped on its
        // own, while "-reverse=x" matches neither list and reaches the unknown-option error.
        if (QtFlagOptions.contains(name) || (key != name && QtValueOptions.contains(key)))
            continue;
        if (QtValueOptions.contains(name)) {
            // Without '=', a value option takes the next argument as its value, whatever it is.
            // With no next argument, the command line is refused.
            if (++i == arguments.size())
                throw EUsageError(QStringLiteral("选项“%1”缺少值").arg(argument));
            continue;
        }
        throw EUsageError(QStringLiteral("未知的选项“%1”").arg(argument));
    }
    return picture;
}

int ReportUsageError(const EUsageError& error, const QString& usage) {
    std::fputs(QStringLiteral("torvane：%1\n\n%2").arg(error.Message(), usage).toLocal8Bit().constData(),
               stderr);
    // Exit status 2 marks a command line the program cannot follow.
    return 2;
}
