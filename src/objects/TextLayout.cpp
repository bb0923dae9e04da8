#include "objects/TextLayout.h"

namespace {

// The characters that never begin a line.
bool ClosesAClause(QChar c) { return c == QChar(0xFF0C) || c == QChar(0x3002); }

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The length in QChars of the line break at `at`: CR LF counts as one break.
qsizetype BreakLength(const QString& text, qsizetype at) {
    if (text[at] == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n'))
        return 2;
    return 1;
}

// The length in QChars of the character at `at`: a surrogate pair is one.
qsizetype CharLength(const QString& text, qsizetype at) {
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

int CharBytes(QChar c) { return c.unicode() < 0x80 ? 1 : 2; }

} // namespace

int CodePageLength(const QString& text) {
    int bytes = 0;
    for (qsizetype at = 0; at < text.size(); at += CharLength(text, at))
        bytes += CharBytes(text[at]);
    return bytes;
}

QString TrimText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::vector<TextBoxLine> LayOutTextBox(const QString& text, int capacity, int top, int bottom, int lineHeight) {
    std::vector<TextBoxLine> lines;
    const int rounds = CodePageLength(text);
    qsizetype rest = 0;
    int y = top;
    for (int round = 0; round < rounds; ++round) {
        // The chunk: the whole characters from `rest` that fit in the capacity.
        qsizetype chunkEnd = rest;
        int bytes = 0;
        while (chunkEnd < text.size()) {
            const int width = CharBytes(text[chunkEnd]);
            if (bytes + width > capacity)
                break;
            bytes += width;
            chunkEnd += CharLength(text, chunkEnd);
        }
        qsizetype lineBreak = rest;
        while (lineBreak < chunkEnd && !IsLineBreak(text[lineBreak]))
            ++lineBreak;
        QString line;
        if (lineBreak < chunkEnd) {
            line = text.mid(rest, lineBreak - rest);
            rest = lineBreak + BreakLength(text, lineBreak);
        } else {
            line = text.mid(rest, chunkEnd - rest);
            if (line.isEmpty())
                break;
            rest = chunkEnd;
        }
        while (rest < text.size() && ClosesAClause(text[rest]))
            line += text[rest++];
        // A line cut where the user also broke it: that break ends this line
        // rather than adding an empty one.
        if (lineBreak == chunkEnd && rest < text.size() && IsLineBreak(text[rest]))
            rest += BreakLength(text, rest);
        lines.push_back({line, y});
        y += lineHeight;
        if (y > bottom)
            break;
    }
    return lines;
}
