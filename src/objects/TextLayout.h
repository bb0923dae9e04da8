#pragma once

#include <QString>
#include <vector>

// The text box's wrapping rule, made for Chinese text: a line holds a number
// of code-page bytes, an ASCII character taking one and every other character
// two, so that in the usual Chinese fonts a line of "capacity" bytes fits a
// box that many widths of "a" wide.

// Bytes the text takes in the Chinese code page.
int CodePageLength(const QString& text);

// The text without leading and trailing spaces and control characters (line
// breaks included).
QString TrimText(const QString& text);

struct TextBoxLine {
    QString text;
    int y;
};

// The lines of a text box whose first line is at `top`, each `lineHeight`
// below the one before, `capacity` bytes wide. A line ends at a line break
// (CR LF, CR or LF) or at the last whole character that fits, never inside
// one; "，" and "。" never begin a line and join the line before, even past
// its capacity. An empty line takes its height like any other. The first line
// is always laid out; further lines while their top is at or above `bottom`.
// A capacity too small for the next character ends the layout.
std::vector<TextBoxLine> LayOutTextBox(const QString& text, int capacity, int top, int bottom, int lineHeight);
