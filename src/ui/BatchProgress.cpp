/*
 * Builds the one-line terminal progress report: a 30-character bar filled in proportion to
 * done/total, the rate in files per second (one decimal below 10), and the time left, formatted by
 * Duration.
 */
#include "ui/BatchProgress.h"

#include <cmath>

namespace {

constexpr int BarWidth = 30;

QString Duration(double seconds) {
    const auto whole = static_cast<qint64>(std::ceil(seconds));
    // For example, 3725 seconds gives "1:02:05", and 64.2 seconds rounds up to 65, giving "1:05".
    // Minutes are padded to two digits only when hours are shown.
    const qint64 hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(minutes, hours > 0 ? 2 : 1, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(minutesAndSeconds) : minutesAndSeconds;
}

} // namespace

QString ProgressLine(int done, int total, double seconds) {
    // A zero total shows a full bar. done is widened to 64 bits so that done × 30 cannot overflow.
    const int filled = total > 0 ? static_cast<int>(static_cast<qint64>(done) * BarWidth / total) : BarWidth;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char('-'));
    const double rate = seconds > 0 ? done / seconds : 0;
    const QString left = rate > 0 ? Duration((total - done) / rate) : QStringLiteral("--:--");
    return QStringLiteral("[%1] %2/%3  %4 张/秒  剩余 %5")
        .arg(bar)
        .arg(done)
        .arg(total)
        .arg(rate, 0, 'f', rate < 10 ? 1 : 0)
        .arg(left);
}
