/*
 * Tests the text-box layout without any drawing: LayOutTextBox turns a text, a byte capacity, the
 * box's top and bottom and a line height into lines with their y, while CodePageLength and
 * TrimText give the byte counts and the trimming that layout relies on. Layout formats each line
 * as "y:text", so whole layouts compare as string lists.
 */
#include "objects/TextLayout.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The laid-out lines as "y:text", one per line, for readable comparisons.
QStringList Layout(const QString& text, int capacity, int top = 0, int bottom = 100, int lineHeight = 16) {
    QStringList lines;
    for (const TextBoxLine& line : LayOutTextBox(text, capacity, top, bottom, lineHeight))
        lines << QStringLiteral("%1:%2").arg(line.y).arg(line.text);
    return lines;
}

} // namespace

TEST(TextLayout, LinesFollowTheHandLayout) {
    const struct {
        const char* name;
        QString text;
        int capacity;
        QStringList lines;
    } cases[] = {
        {"two lines with Enter", QStringLiteral("ab\r\ncd"), 10, {"0:ab", "16:cd"}},
        {"a blank line in the middle", QStringLiteral("ab\r\n\r\ncd"), 10, {"0:ab", "16:", "32:cd"}},
        {"line feeds alone break lines too", QStringLiteral("ab\n\ncd\re"), 10, {"0:ab", "16:", "32:cd", "48:e"}},
        {"Chinese wraps two bytes a character", QStringLiteral("我们是朋友"), 4, {"0:我们", "16:是朋", "32:友"}},
        {"ASCII wraps one byte a character", QStringLiteral("abcdefg"), 3, {"0:abc", "16:def", "32:g"}},
        {"punctuation is carried past the capacity", QStringLiteral("一二三，。四五"), 6,
         {"0:一二三，。", "16:四五"}},
        {"punctuation after a break moves up too", QStringLiteral("一二\r\n。三"), 10, {"0:一二。", "16:三"}},
        {"a cut never falls inside a character", QStringLiteral("abc字d"), 4, {"0:abc", "16:字d"}},
        {"a character wider than the capacity ends the layout", QStringLiteral("a字b"), 1, {"0:a"}},
        {"a surrogate pair is one character", QStringLiteral("a😀b"), 2, {"0:a", "16:😀", "32:b"}},
        {"a full line's own break adds no blank line", QStringLiteral("abcd\r\nef"), 4, {"0:abcd", "16:ef"}},
        {"but a second break does", QStringLiteral("abcd\r\n\r\nef"), 4, {"0:abcd", "16:", "32:ef"}},
        {"capacity 0 lays out nothing", QStringLiteral("abc"), 0, {}},
        {"a negative capacity lays out nothing", QStringLiteral("字"), -8, {}},
        {"no text, no lines", QString(), 10, {}},
    };
    // "我们是朋友" at capacity 4 holds two characters a line; "abc字d" at 4 breaks before 字 because 3 +
    // 2 = 5; "a字b" at 1 stops at 字, so b is never laid out; "abcd" fills 4 exactly, and the CR LF
    // after it starts the next line without a blank one.
    for (const auto& c : cases)
        EXPECT_EQ(Layout(c.text, c.capacity), c.lines) << c.name;
}

TEST(TextLayout, LinesStopOnceTheirTopIsBelowTheBox) {
    const QString text = QStringLiteral("a\nb\nc\nd\ne");
    // With bottom 20, the tops 0, 10 and 20 are laid out; the next top, 30, is below the box.
    EXPECT_EQ(Layout(text, 10, 0, 20, 10), (QStringList{"0:a", "10:b", "20:c"})) << "the bottom itself still counts";
    EXPECT_EQ(Layout(text, 10, 100, 50, 10), QStringList{"100:a"}) << "a box dragged upward shows its first line";
    EXPECT_EQ(Layout(QStringLiteral("a\n\n\n\nb"), 10, 0, 25, 10), (QStringList{"0:a", "10:", "20:"}))
        << "blank lines take their height";
}

TEST(TextLayout, CodePageCountsOneForAsciiAndTwoForTheRest) {
    // 1 for a and 2 each for 字 and the full-width comma: 5.
    EXPECT_EQ(CodePageLength(QStringLiteral("a字，")), 5);
    EXPECT_EQ(CodePageLength(QStringLiteral("\r\n")), 2);
    // é counts 2, and the surrogate pair 😀 counts 2 as a single character.
    EXPECT_EQ(CodePageLength(QStringLiteral("é😀")), 4);
    EXPECT_EQ(CodePageLength(QString()), 0);
}

TEST(TextLayout, TrimmingTakesSpacesAndControlsFromBothEnds) {
    EXPECT_EQ(TrimText(QStringLiteral("  \r\n 你好 \t\r\n")), QStringLiteral("你好"));
    EXPECT_EQ(TrimText(QStringLiteral(" \r\n  \n")), QString());
    EXPECT_EQ(TrimText(QStringLiteral("a\r\n\r\nb")), QStringLiteral("a\r\n\r\nb"));
    EXPECT_EQ(TrimText(QStringLiteral("\u3000a")), QStringLiteral("\u3000a")) << "a full-width space is text";
}
