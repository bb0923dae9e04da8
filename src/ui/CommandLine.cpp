#include "ui/CommandLine.h"

std::optional<QString> CommandLineAnswer(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return QStringLiteral("用法：torvane [图片文件]\n"
                                  "打开一张图片，在上面标注和测量。\n"
                                  "\n"
                                  "选项：\n"
                                  "  -h, --help     显示本帮助并退出\n"
                                  "  -v, --version  显示版本并退出\n");
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return QStringLiteral("Torvane " TORVANE_VERSION "\n");
    }
    return std::nullopt;
}

QString PictureArgument(const QStringList& arguments) {
    return arguments.value(1);
}
