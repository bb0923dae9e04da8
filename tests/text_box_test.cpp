/*
 * Tests the text box shape: a drag asks for its text through a replaceable text-entry factory, and
 * the box's text is trimmed, laid out, zoomed, framed when selected, saved and loaded, and edited
 * later as an undoable history step. ScriptedEntry and EditingEntry answer the question with a
 * preset text. The fixture installs a factory that builds a fresh entry for each question, so
 * per-question results are kept outside the entry, in a static rectangle or in caller-owned
 * pointers. TextBoxFixture builds finished boxes directly and draws the expected picture by hand
 * with Written, so drawing tests compare whole images. The factory is cleared after each test, by
 * TearDown or by the main-window tests themselves.
 */
#include "MainWindowFixture.h"
#include "ShapeFixture.h"

#include "core/TextEntry.h"
#include "objects/TextBox.h"
#include "objects/TextChange.h"

#include <QListWidget>
#include <QTableWidget>

namespace {

// Answers the text box's question with a set text, and keeps what the
// surface showed while it was asked.
class ScriptedEntry : public ITextEntry {
public:
    // surface and seen may both be null; seen is written only when surface is set, which is why
    // the main-window tests pass nullptr for both.
    ScriptedEntry(std::optional<QString> answer, const FakeSurface* surface, std::optional<Picture>* seen)
        : answer_(std::move(answer)), surface_(surface), seen_(seen) {}
    // The question's text is ignored, and near is kept in the static askedNear because the factory
    // builds a new entry for every question, so an instance field would be gone once Execute
    // returns.
    std::optional<QString> Execute(const QString&, const QRect& near) override {
        if (surface_)
            *seen_ = surface_->picture;
        askedNear = near;
        return answer_;
    }
    // Shared by all instances and never reset, so a test reads it right after the drag that asked.
    static inline QRect askedNear;

private:
    std::optional<QString> answer_;
    const FakeSurface* surface_;
    std::optional<Picture>* seen_;
};

// Answers with a set text and keeps the text the window opened with.
class EditingEntry : public ITextEntry {
public:
    // openedWith must outlive every Execute call; it receives the text the entry opened with,
    // which the edit tests compare with the box's text before the edit.
    EditingEntry(std::optional<QString> answer, QString* openedWith)
        : answer_(std::move(answer)), openedWith_(openedWith) {}
    std::optional<QString> Execute(const QString& text, const QRect&) override {
        *openedWith_ = text;
        return answer_;
    }

private:
    std::optional<QString> answer_;
    QString* openedWith_;
};

struct TextBoxFixture : ShapeFixture {
    std::optional<Picture> seenWhileAsked;

    // text is captured by value and the fixture by pointer, so every later question gets the same
    // answer until Answer is called again or the factory is cleared.
    void Answer(const std::optional<QString>& text) {
        Platform::SetTextEntryFactory(
            [this, text] { return std::make_unique<ScriptedEntry>(text, &surface, &seenWhileAsked); });
    }
    // The factory is cleared before the base teardown so that a scripted answer holding pointers
    // into this fixture cannot reach a later test.
    void TearDown() override {
        Platform::SetTextEntryFactory({});
        ShapeFixture::TearDown();
    }
    // A finished box in the document, its corners and text set directly, in a
    // 16-pixel font.
    TText& Box(QPoint start, QPoint end, const QString& text) {
        auto box = std::make_unique<TText>(&document, &surface);
        // Set before the corners and text; LetterWidth and LineHeight also measure at 16, so
        // layout expectations match the box.
        box->Font.Height = 16;
        box->SetStartPoint(start);
        box->SetEndPoint(end);
        box->Text = text;
        return Add(std::move(box));
    }
    // The hand layout: each text at its place, in the box's font at a height.
    Picture Written(const TText& box, QSize size, int height, std::initializer_list<std::pair<QPoint, const char*>> lines) {
        // The expected image is a blank picture of the same size, written in the box's font and
        // brush at the given height, so any change in position, wrapping or colour makes the
        // images differ.
        Picture picture(size.width(), size.height());
        Canvas& c = picture.GetCanvas();
        c.Font = box.Font;
        c.Font.Height = height;
        c.Brush = box.Brush;
        for (const auto& [at, text] : lines)
            c.TextOut(at.x(), at.y(), QString::fromUtf8(text));
        return picture;
    }
    // The width of "a" and the height of "字" in the boxes' font at a height.
    static int LetterWidth(int height) { return Measure(height).TextWidth(QStringLiteral("a")); }
    static int LineHeight(int height) { return Measure(height).TextHeight(QStringLiteral("字")); }
    // All measuring canvases share one 1×1 picture that lives for the whole run; only the font
    // height matters for measuring.
    static Canvas Measure(int height) {
        static Picture scratch(1, 1);
        Canvas canvas(&scratch);
        canvas.Font.Height = height;
        return canvas;
    }
};

} // namespace

// The answer has blanks and a CR LF before it and a space, tab and CR LF after it; only the ends
// are trimmed, and the inner CR LF stays.
TEST_F(TextBoxFixture, ReleaseAsksForTheTextAndFinishesWithItTrimmed) {
    FillPattern(surface.picture);
    const Picture before(surface.picture);
    Answer(QStringLiteral("  \r\n第一行\r\n第二行 \t\r\n"));
    TText box(&document, &surface);
    Drag(box, {20, 30}, {220, 150});
    EXPECT_EQ(box.State, dsFinished);
    EXPECT_EQ(box.Text, QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(box.GetInfo(), QStringLiteral("文本=第一行\r\n第二行\r\n"));
    EXPECT_EQ(box.GetCaption(), QStringLiteral("文本"));
    // Filled only because this fixture's entry was given the surface, and it holds the picture as
    // it was at the moment of the question.
    ASSERT_TRUE(seenWhileAsked);
    EXPECT_NE(seenWhileAsked->Image(), before.Image()) << "the rubber band shows while the window is open";
    EXPECT_NE(surface.picture.Image(), before.Image()) << "the box is drawn on the surface at once";
    // (60, 30) lies on the top edge of the dragged rectangle, so matching the original there shows
    // the band no longer covers it.
    EXPECT_EQ(PixelBytes(surface.picture, 60, 30), PixelBytes(before, 60, 30)) << "the rubber band is gone";
}

TEST_F(TextBoxFixture, AbandonedOrBlankTextPutsTheBoxBackToItsStart) {
    FillPattern(surface.picture);
    const Picture before(surface.picture);
    // An abandoned question, then three answers that trim to nothing: empty, spaces only, and CR
    // LF with a space and a tab.
    for (const std::optional<QString>& blank : {std::optional<QString>(), std::optional<QString>(QString()),
                                               std::optional<QString>(QStringLiteral("   ")),
                                               std::optional<QString>(QStringLiteral("\r\n \r\n\t"))}) {
        Answer(blank);
        TText box(&document, &surface);
        Drag(box, {20, 30}, {220, 150});
        // The expected rectangle is each drag corner moved by (1000, 500): (20, 30) becomes (1020,
        // 530) and (220, 150) becomes (1220, 650).
        EXPECT_EQ(ScriptedEntry::askedNear, QRect(QPoint(1020, 530), QPoint(1220, 650))) << "asked beside the box";
        EXPECT_EQ(box.State, dsNew);
        EXPECT_EQ(surface.picture.Image(), before.Image()) << "the rubber band is erased";

        Drag(box, {50, 60}, {150, 120});
        EXPECT_EQ(box.State, dsNew);
        EXPECT_EQ(surface.picture.Image(), before.Image()) << "a second drag cancels as the first did";

        // On the third drag of the same object a real answer finishes it, and its start is that
        // drag's start, not the first one's.
        Answer(QStringLiteral("宝石"));
        Drag(box, {70, 80}, {150, 120});
        EXPECT_EQ(box.State, dsFinished) << "the same object takes a new drag";
        EXPECT_EQ(box.StartPoint(), QPoint(70, 80));
        // The finished box was drawn on the surface, so the original pattern is restored for the
        // next blank answer.
        surface.picture = before;
    }
}

TEST_F(TextBoxFixture, LinesFollowTheWrappingRuleInsideTheBox) {
    // The capacity is the box's width divided by the width of "a", counted in bytes where ASCII
    // takes one and other characters two; each case's end x is 10 plus a multiple of that width.
    const int width = LetterWidth(16);
    const int h = LineHeight(16);
    ASSERT_GT(width, 0);
    const struct {
        const char* name;
        QPoint end;
        const char* text;
        std::initializer_list<std::pair<QPoint, const char*>> lines;
    } cases[] = {
        {"two lines with Enter", {10 + 20 * width, 150}, "ab\r\ncd", {{{10, 10}, "ab"}, {{10, 10 + h}, "cd"}}},
        {"a blank line in the middle", {10 + 20 * width, 150}, "ab\r\n\r\ncd",
         {{{10, 10}, "ab"}, {{10, 10 + 2 * h}, "cd"}}},
        {"Chinese wraps at the box's width", {10 + 5 * width, 150}, "一二三四五六",
         {{{10, 10}, "一二"}, {{10, 10 + h}, "三四"}, {{10, 10 + 2 * h}, "五六"}}},
        {"punctuation is carried along", {10 + 4 * width, 150}, "一二，。三", {{{10, 10}, "一二，。"}, {{10, 10 + h}, "三"}}},
        {"a box narrower than one a shows nothing", {10 + width - 1, 150}, "abc", {}},
        {"a box dragged leftward shows nothing", {2, 150}, "abc", {}},
        {"a box dragged upward shows its first line", {10 + 20 * width, 0}, "ab\r\ncd", {{{10, 10}, "ab"}}},
        {"lines stop below the box", {10 + 20 * width, 10 + h}, "a\r\nb\r\nc\r\nd",
         {{{10, 10}, "a"}, {{10, 10 + h}, "b"}}},
    };
    // A box 5 "a" wide holds "一二" (4 bytes) because "三" would make 6; one 4 wide holds "一二" and
    // carries "，。" onto it; width − 1 gives capacity 0 and a leftward drag a negative one, both
    // drawing nothing; a bottom of 10 + h keeps the lines at 10 and 10 + h and drops 10 + 2h.
    for (const auto& c : cases) {
        // Each case adds another box to the document but draws only that box onto a fresh picture.
        TText& box = Box({10, 10}, c.end, QString::fromUtf8(c.text));
        Picture picture(300, 200);
        box.DrawOn(picture);
        EXPECT_EQ(picture.Image(), Written(box, {300, 200}, 16, c.lines).Image()) << c.name;
    }
}

TEST_F(TextBoxFixture, ZoomScalesTheFontAndTheBox) {
    document.BasePicture = Picture(150, 100);
    TText& box = Box({10, 10}, {10 + 4 * LetterWidth(16), 80}, QStringLiteral("一二三四"));
    // Zoom 2 doubles the start corner to (20, 20) and the font height to 32; the capacity becomes
    // 2 × 4 × 10 = 80 pixels over 19, which is 4 bytes, so each line holds two Chinese characters.
    document.SetZoom(2.0);
    const int h = LineHeight(32);
    // Hinting rounds each size's widths on its own ("a" is 10 pixels at 16, 19 at 32).
    ASSERT_EQ(2 * 4 * LetterWidth(16) / LetterWidth(32), 4) << "the capacity stays four bytes";
    Picture picture(300, 200);
    box.DrawOn(picture);
    EXPECT_EQ(picture.Image(), Written(box, {300, 200}, 32, {{{20, 20}, "一二"}, {{20, 20 + h}, "三四"}}).Image());
    // Compared with a fresh picture's default, this shows DrawOn puts back the font height it
    // changed to 32.
    EXPECT_EQ(picture.GetCanvas().Font.Height, Picture(1, 1).GetCanvas().Font.Height)
        << "the canvas gets its own font height back";
}

TEST_F(TextBoxFixture, SelectedBoxShowsAFrameOutsideItsCornersAndHandlesOnIt) {
    TText& box = Box({40, 40}, {140, 100}, QStringLiteral("文"));
    box.Selected = true;
    Picture picture(300, 200);
    box.DrawOn(picture);
    // PixelBytes returns blue, green, red, so pure red is {0, 0, 255}.
    const std::array<int, 3> black{0, 0, 0}, red{0, 0, 255}, white{255, 255, 255};
    EXPECT_EQ(PixelBytes(picture, 90, 39), black) << "the frame's top, one pixel outside";
    EXPECT_EQ(PixelBytes(picture, 90, 100), black) << "its bottom, one pixel outside the end corner";
    EXPECT_EQ(PixelBytes(picture, 39, 70), black);
    EXPECT_EQ(PixelBytes(picture, 140, 70), black);
    EXPECT_EQ(PixelBytes(picture, 90, 101), white);
    // Each handle is checked one pixel down and right of a frame corner, where its red must show.
    for (QPoint corner : {QPoint(39, 39), QPoint(39, 101), QPoint(141, 39), QPoint(141, 101)})
        EXPECT_EQ(PixelBytes(picture, corner.x() + 1, corner.y() + 1), red) << corner.x() << "," << corner.y();
}

TEST_F(TextBoxFixture, NeverTintedAndNeverOpensTheShapeMenu) {
    TText& box = Box({40, 40}, {140, 100}, QStringLiteral("文"));
    // The largest negative offsets with Tinted set would turn white to black if a tint applied, so
    // white inside the box shows it is ignored.
    box.TintRed = box.TintGreen = box.TintBlue = -255;
    box.Tinted = true;
    Picture picture(300, 200);
    box.DrawOn(picture);
    EXPECT_EQ(PixelBytes(picture, 120, 90), (std::array<int, 3>{255, 255, 255})) << "no tint inside";
    box.Selected = true;
    // A right-click inside a selected box must not raise the shape menu counted by menusShown.
    Press(box, {50, 50}, mbRight);
    EXPECT_EQ(menusShown, 0);
}

TEST_F(TextBoxFixture, RecordHoldsTheRectangleAndTheText) {
    // Zoom is 2 when saving, yet the loaded corners and font height come back as the unzoomed 11,
    // 21, 201, 121 and 16, so the record holds document values.
    document.SetZoom(2.0);
    TText& box = Box({11, 21}, {201, 121}, QStringLiteral("第一行\r\nline 2"));
    box.TintRed = -40;
    QByteArray bytes;
    TWriter writer(&bytes);
    box.SaveTo(writer);

    // The copy starts as a fresh box, so every value checked below comes from the record.
    TText copy(&document, &surface);
    TReader reader(bytes);
    copy.LoadFrom(reader);
    EXPECT_EQ(copy.StartPoint(), QPoint(11, 21));
    EXPECT_EQ(copy.EndPoint(), QPoint(201, 121));
    EXPECT_EQ(copy.TintRed, -40);
    EXPECT_EQ(copy.Text, box.Text);
    EXPECT_EQ(copy.Font.Height, 16);
}

TEST_F(MainWindowFixture, TextToolAsksForTheTextAndTheGridShowsItsLines) {
    Platform::SetTextEntryFactory([] {
        return std::make_unique<ScriptedEntry>(QStringLiteral("重3.2克拉\r\n净度VS1"), nullptr, nullptr);
    });
    TFrmMain& w = OpenPicture();
    w.ActText->trigger();
    Drag({50, 50}, {250, 150});
    Platform::SetTextEntryFactory({});
    ASSERT_EQ(w.Document->History.size(), 1u);
    EXPECT_EQ(w.ListBox1->item(0)->text(), QStringLiteral("文本"));
    ASSERT_TRUE(dynamic_cast<TText*>(w.Drawing.get())) << "the next box is ready";

    w.ActSelect->trigger();
    Press({100, 100});
    ASSERT_EQ(w.SelectedObject, w.Document->History[0].get());
    // The box's info shows as two rows: the first line of the text is the value under "文本", and
    // the second line fills the name column of the second row.
    ASSERT_EQ(w.ValueListEditor->rowCount(), 2);
    EXPECT_EQ(w.ValueListEditor->item(0, 0)->text(), QStringLiteral("文本"));
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("重3.2克拉"));
    EXPECT_EQ(w.ValueListEditor->item(1, 0)->text(), QStringLiteral("净度VS1"));
}

TEST_F(MainWindowFixture, AnAbandonedTextAddsNothingToTheHistory) {
    Platform::SetTextEntryFactory([] { return std::make_unique<ScriptedEntry>(std::nullopt, nullptr, nullptr); });
    TFrmMain& w = OpenPicture();
    w.ActText->trigger();
    Drag({50, 50}, {250, 150});
    Platform::SetTextEntryFactory({});
    EXPECT_TRUE(w.Document->History.empty());
    // IsClean confirms that an abandoned text leaves no unsaved change.
    EXPECT_TRUE(w.Document->IsClean());
    auto* box = dynamic_cast<TText*>(w.Drawing.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->State, dsNew) << "waiting for a new drag";
}

TEST_F(TextBoxFixture, EditingOpensWithTheTextAndAChangedTextIsOneUndoableStep) {
    TText& box = Box({10, 20}, {200, 120}, QStringLiteral("重3.2克拉\r\n净度VS1"));
    QString openedWith;
    Platform::SetTextEntryFactory([&] {
        return std::make_unique<EditingEntry>(QStringLiteral(" 重3.3克拉\r\n净度VS1\r\n"), &openedWith);
    });
    // EditText returns true only when the trimmed answer differs from the current text, and the
    // entry opens with the text as it stands.
    EXPECT_TRUE(EditText(document, box));
    EXPECT_EQ(openedWith, QStringLiteral("重3.2克拉\r\n净度VS1"));
    EXPECT_EQ(box.Text, QStringLiteral("重3.3克拉\r\n净度VS1")) << "trimmed as a new box's text";
    // The change is its own history step after the box, so Undo and Redo swap only the text.
    ASSERT_EQ(document.History.size(), 2u);
    EXPECT_EQ(document.History[0].get(), &box);
    EXPECT_EQ(document.History[1]->GetCaption(), QStringLiteral("修改文字"));

    document.Undo();
    EXPECT_EQ(box.Text, QStringLiteral("重3.2克拉\r\n净度VS1"));
    EXPECT_EQ(box.GetInfo(), QStringLiteral("文本=重3.2克拉\r\n净度VS1\r\n"));
    document.Redo();
    EXPECT_EQ(box.Text, QStringLiteral("重3.3克拉\r\n净度VS1"));
}

TEST_F(TextBoxFixture, AnEmptiedUnchangedOrAbandonedTextLeavesTheBoxAndTheHistoryAsTheyWere) {
    TText& box = Box({10, 20}, {200, 120}, QStringLiteral("净度VS1"));
    // A second box undone at once leaves one history step and one redo step, so the loop can check
    // that an edit that changes nothing leaves the redo list alone.
    Box({10, 130}, {200, 190}, QStringLiteral("undone"));
    document.Undo();
    QString openedWith;
    // Abandoned, empty, blank, the same text, and the same text with blanks that trimming removes;
    // none of them counts as a change.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("  \r\n \t")),
          std::optional<QString>(QStringLiteral("净度VS1")), std::optional<QString>(QStringLiteral("\r\n净度VS1 "))}) {
        // answer is captured by reference, which holds because EditText calls the factory within
        // this iteration.
        Platform::SetTextEntryFactory([&] { return std::make_unique<EditingEntry>(answer, &openedWith); });
        EXPECT_FALSE(EditText(document, box)) << answer.value_or(QStringLiteral("(abandoned)")).toStdString();
        EXPECT_EQ(box.Text, QStringLiteral("净度VS1"));
        EXPECT_EQ(document.History.size(), 1u);
        EXPECT_EQ(document.RedoList.size(), 1u) << "the redo list is kept";
    }
}

TEST_F(MainWindowFixture, DoubleClickingATextBoxWithTheSelectionToolEditsItsText) {
    QString openedWith;
    Platform::SetTextEntryFactory([&] {
        return std::make_unique<EditingEntry>(QStringLiteral("净度VS2"), &openedWith);
    });
    TFrmMain& w = OpenPicture();
    w.ActText->trigger();
    Drag({50, 50}, {250, 150});
    ASSERT_EQ(w.Document->History.size(), 1u);
    auto* box = dynamic_cast<TText*>(w.Document->History[0].get());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Text, QStringLiteral("净度VS2"));
    // Changed directly, without history, so openedWith below shows the editor reads the box's
    // current text.
    box->Text = QStringLiteral("净度VS1");

    w.ActSelect->trigger();
    // The double-click lands inside the box dragged from (50, 50) to (250, 150) while the
    // selection tool is active.
    QTest::mouseDClick(Surface(), Qt::LeftButton, Qt::NoModifier, {100, 100});
    Platform::SetTextEntryFactory({});
    EXPECT_EQ(openedWith, QStringLiteral("净度VS1"));
    EXPECT_EQ(box->Text, QStringLiteral("净度VS2"));
    ASSERT_EQ(w.Document->History.size(), 2u);
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("净度VS2"));
    EXPECT_EQ(Surface()->Pixels().Image(), ComposedInSight()) << "the new text is shown";
    // Undo through the window's action restores the text and refreshes the value list.
    w.ActUndo->trigger();
    EXPECT_EQ(box->Text, QStringLiteral("净度VS1"));
    EXPECT_EQ(w.ValueListEditor->item(0, 1)->text(), QStringLiteral("净度VS1"));
}
