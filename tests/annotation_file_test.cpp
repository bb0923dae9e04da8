/*
 * Round-trip tests for the annotation file. Each test builds a document through `Work`, serializes
 * it with `AnnotationFileBytes` or `WriteAnnotationFile`, then rebuilds a fresh document on the
 * same picture through `ParseAnnotations` and `RestoreAnnotations`. Passing tests compare the two
 * documents' state, entry lists and composed pixels, and undo both in step. Failing tests edit the
 * JSON by hand, or make pipes, sparse files or size limits, and expect a specific error class and
 * message. The only shared state is the fixed picture identity `kPicture` and, in one test, the
 * process's current directory.
 */
#include "FakeEntries.h"
#include "TestSupport.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "core/NumberFormat.h"
#include "core/Reshape.h"
#include "core/Settings.h"
#include "core/StyleChange.h"
#include "core/TextEntry.h"
#include "imaging/Filters.h"
#include "imaging/Transforms.h"
#include "objects/AnnotationFile.h"
#include "objects/Angle.h"
#include "objects/Curve.h"
#include "objects/EntryRecords.h"
#include "objects/Lines.h"
#include "objects/Measurements.h"
#include "objects/Polygon.h"
#include "objects/Rectangles.h"
#include "objects/ScaleBar.h"
#include "objects/TextBox.h"
#include "objects/TextChange.h"
#include "objects/TintChange.h"

#include <QJsonArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A document on a picture of random pixels, with the scale bar the window gives it.
struct Work {
    // The surface is a fixed 300 by 200 fake, independent of the picture size; each test's picture
    // comes in through the constructor.
    FakeSurface surface{300, 200};
    TVectorGraph document{&surface, QString()};
    // Both `original` and `restored` must be built from the same `Picture` for pixel comparisons
    // to be meaningful. Setting the scale bar here gives every test document the same bar a window
    // would give it.
    explicit Work(const Picture& base) {
        document.BasePicture = base;
        document.SetScaleBar(std::make_unique<TScaleLine>(&document, &surface));
    }
    // Creates an object owned by `pending`, marks it finished so the document treats it as a
    // completed drawing, and returns a reference. The reference stays valid after `Add` because
    // only the `unique_ptr` moves, not the object, so tests may keep using `line` or `polygon`
    // after handing them over.
    template <typename Entry> Entry& Make() {
        auto entry = std::make_unique<Entry>(&document, &surface);
        Entry& made = *entry;
        made.State = dsFinished;
        pending.push_back(std::move(entry));
        return made;
    }
    // Hands the entries made so far to the document, in order.
    void Add() {
        // Objects enter the history in the order `Make` was called. The history indices that later
        // tests hard-code (for example 8 for the rectangle) depend on this order.
        for (auto& entry : pending)
            document.AddEntry(std::move(entry));
        // After the moves the vector holds only null pointers. Clearing it lets a later batch of
        // `Make` and `Add` start afresh.
        pending.clear();
    }
    // Picture operations go straight into the history, so calling `Apply` between two `Add`s
    // places the operation between those batches of objects.
    template <typename Operation> void Apply() { document.AddEntry(std::make_unique<Operation>(&document, &surface)); }

    // Holds objects made but not yet added. It is emptied by each `Add`.
    std::vector<std::unique_ptr<TGraphics>> pending;
};

// Fills the two corner fields of any shape that has `StartX`, `StartY`, `EndX` and `EndY`. The
// corners are not reordered, so a shape may start at its lower right, as the arrow and rectangle
// do.
template <typename Shape> void Corners(Shape& shape, double x1, double y1, double x2, double y2) {
    shape.StartX = x1;
    shape.StartY = y1;
    shape.EndX = x2;
    shape.EndY = y2;
}

// Appends rather than replaces, so it is called once on an empty point list. Each point is built
// with its owning object, as `TPointX` requires.
void SetPoints(std::vector<TPointX>& points, const TGraphics& owner, std::initializer_list<QPointF> list) {
    for (const QPointF& p : list) {
        TPointX point(&owner);
        point.X = p.x();
        point.Y = p.y();
        points.push_back(point);
    }
}

// Every kind of annotation object, with picture coordinates that are not whole
// (as drawing at a zoom gives them), their own styles, a tinted region, and
// every picture operation between them.
void DrawEveryKind(Work& work) {
    auto& line = work.Make<TLine>();
    // Thirds such as 10/3 have no exact binary or short decimal form. They check that coordinates
    // survive the file bit for bit, not merely to a few digits.
    Corners(line, 10.0 / 3, 7.25, 90.5, 20.0 / 3);
    line.Length = 87.1;
    line.Pen = {RGBColor(200, 10, 10), 3, psSolid, pmCopy};
    auto& arrow = work.Make<TArrow>();
    Corners(arrow, 100.4, 90.6, 20.2, 30.8);
    arrow.Pen = {RGBColor(0, 120, 0), 2, psSolid, pmCopy};
    auto& measuring = work.Make<TTextLine>();
    Corners(measuring, 5.5, 100.5, 140.25, 100.5);
    measuring.Length = 134.75;
    measuring.Font.Color = RGBColor(0, 0, 255);
    measuring.Font.Height = -14;
    work.Add();
    // Recorded between the first and second batch, so the file must keep objects and operations
    // interleaved in one history.
    work.Apply<TRotate>();

    auto& curve = work.Make<TCurve>();
    // The curve's and the angle's point counts are fixed in this list; the damaged-file test edits
    // these entries by their indices 4 and 5.
    SetPoints(curve.Points, curve, {{3.3, 4.4}, {20.1, 30.7}, {40.9, 33.3}, {70.0 / 3, 60.6}, {90.5, 10.25}});
    auto& angle = work.Make<TAngle>();
    SetPoints(angle.Points, angle, {{60.5, 20.5}, {30.25, 50.75}, {80.125, 70.0 / 3}});
    // A value with many significant digits, so any shortening of the double while writing shows up
    // in the `AnnotationState` comparison.
    angle.Angle = 1.2345678901234567;
    angle.Pen.Style = psDash;
    work.Add();
    work.Apply<TImageFlipH>();
    work.Apply<TAcute>();

    auto& rectangle = work.Make<TRectangle>();
    Corners(rectangle, 70.7, 60.3, 10.1, 5.9);
    rectangle.Tinted = true;
    rectangle.TintRed = 120;
    // Tint components may be negative. Here green is −80 and, on the ellipse, blue is −200; the
    // damaged-file test shows 999 and −256 are refused.
    rectangle.TintGreen = -80;
    rectangle.TintBlue = 0;
    auto& rounded = work.Make<TRoundRect>();
    Corners(rounded, 20.5, 40.5, 110.25, 95.75);
    rounded.Brush.SetColor(RGBColor(10, 20, 30));
    // A colour is set but the brush is clear, so both fields must round-trip even though nothing
    // is filled.
    rounded.Brush.SetStyle(bsClear);
    auto& ellipse = work.Make<TEllipse>();
    Corners(ellipse, 30.3, 10.1, 100.9, 70.7);
    ellipse.Tinted = true;
    ellipse.TintBlue = -200;
    work.Add();
    work.Apply<TRotate270>();
    work.Apply<TImageFlipV>();

    auto& polygon = work.Make<TPolygon>();
    // The last point repeats the first, closing the outline. The third coordinate is 140/3,
    // another value with no exact form.
    SetPoints(polygon.Points, polygon, {{10.5, 10.5}, {80.25, 15.75}, {60.125, 70.0 / 3 * 2}, {10.5, 10.5}});
    polygon.Tinted = true;
    polygon.TintGreen = 90;
    auto& text = work.Make<TText>();
    Corners(text, 5.5, 60.5, 115.5, 110.5);
    // Mixed scripts and a CRLF line break, to check that the text, including its line-break
    // characters, is kept.
    text.Text = QStringLiteral("红宝石 ruby\r\n1.2 克拉");
    text.Font.Style = fsBold | fsUnderline;
    text.Font.Height = -13;
    work.Add();
    work.Apply<TInvertRect>();
    work.Apply<TNoAcute>();

    work.document.TintRed = 30;
    work.document.TintGreen = -40;
    work.document.TintBlue = 5;
    // The ratio is kept as the text "2:3", which `restored.document.ScaleText` is compared
    // against.
    work.document.SetScale(QStringLiteral("2:3"));
    work.document.ShowScaleBar = true;
}

// The state read back from the file's text into a fresh document on the same picture.
void Restore(const QByteArray& bytes, Work& into) {
    // Errors from either parsing or restoring propagate unchanged, which lets the refusal tests
    // catch `EReadError` around this call.
    RestoreAnnotations(ParseAnnotations(bytes).State, into.document);
}

// `QJsonDocument::fromJson` gives a null document on malformed input, whose `object()` is empty.
// So `JsonOf` never throws; the tests rely on the reader itself to reject bad text.
QJsonObject JsonOf(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).object(); }
QByteArray BytesOf(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

// The sizes match the 160 by 120 pictures most tests use. The 32 repeated bytes give a digest of
// SHA-256 length whose value matters only as a fixed pattern compared after reading back.
const TPictureIdentity kPicture{QStringLiteral("gem.jpg"), 160, 120, QByteArray(32, '\x5a')};

} // namespace

TEST(AnnotationFile, EveryKindAndOperationComeBackToTheSamePixelsAtEveryZoom) {
    const Picture base = RandomPicture(160, 120, 7);
    Work original(base);
    DrawEveryKind(original);
    // The bytes are taken while the original is at its default zoom; zoom changes below happen
    // only after restoring.
    const QByteArray bytes = AnnotationFileBytes(kPicture, original.document);

    Work restored(base);
    Restore(bytes, restored);
    // `ASSERT` rather than `EXPECT`, because the checks below index `History[8]` and walk both
    // histories.
    ASSERT_EQ(restored.document.History.size(), original.document.History.size());
    EXPECT_EQ(restored.document.EntryListText(), original.document.EntryListText());
    EXPECT_EQ(restored.document.ScaleText, QStringLiteral("2:3"));
    EXPECT_TRUE(restored.document.ShowScaleBar);
    EXPECT_EQ(AnnotationState(restored.document), AnnotationState(original.document));
    // Non-whole zooms such as 2.5 and 1/3 make any coordinate that lost precision land on
    // different pixels. So a pixel-exact image comparison catches rounding that `AnnotationState`
    // might not show.
    for (double zoom : {1.0, 2.5, 0.5, 1.0 / 3}) {
        original.document.SetZoom(zoom);
        restored.document.SetZoom(zoom);
        const QImage expected = original.document.Compose().Image();
        EXPECT_TRUE(restored.document.Compose().Image() == expected) << "zoom " << zoom;
    }
    // Every restored entry must be finished and point back to the document it was restored into,
    // not to the one it was written from.
    for (const auto& entry : restored.document.History) {
        EXPECT_EQ(entry->State, dsFinished);
        EXPECT_EQ(entry->Document, &restored.document);
    }
    // Index 8 follows from `DrawEveryKind`: three objects, a rotation, two objects, two
    // operations, then the rectangle.
    const auto* shape = dynamic_cast<const TRectangle*>(restored.document.History[8].get());
    ASSERT_TRUE(shape);
    // Checks that the restored tint flag is also reflected in the rectangle's own menu item, not
    // only in its `Tinted` field.
    EXPECT_TRUE(shape->TintMenu.Items[TFengBi::TintToggleItem].Checked) << "the menu shows the restored switch";
}

// Moves, reshapes, text corrections, deletions and style and tint changes
// keep the objects they change by their places in the history: rebuilt, they
// show the same and undo the same.
TEST(AnnotationFile, EditStepsComeBackAndUndoAsTheyDid) {
    const Picture base = RandomPicture(160, 120, 11);
    Work original(base);
    auto& line = original.Make<TLine>();
    Corners(line, 10.5, 20.25, 90.75, 20.25);
    line.Length = 80.25;
    auto& box = original.Make<TText>();
    Corners(box, 5.5, 60.5, 115.5, 110.5);
    box.Text = QStringLiteral("蓝宝石");
    auto& polygon = original.Make<TPolygon>();
    SetPoints(polygon.Points, polygon, {{10.5, 10.5}, {80.25, 15.75}, {60.125, 50.5}, {10.5, 10.5}});
    auto& gone = original.Make<TRectangle>();
    Corners(gone, 1, 1, 30, 30);
    original.Add();
    TVectorGraph& document = original.document;
    // The move alters the second point by a third of a pixel in x and changes the recorded length,
    // so both points and measure must be kept.
    TPlacement moved = line.GetPlacement();
    moved.Points[1] += QPointF(10.0 / 3, 30.5);
    moved.Measure = 95.125;
    document.AddEntry(std::make_unique<TReshape>(&document, &line, line.GetPlacement(), moved));
    TPlacement reshaped = polygon.GetPlacement();
    reshaped.Points[2] = QPointF(100.5, 90.25);
    document.AddEntry(std::make_unique<TReshape>(&document, &polygon, polygon.GetPlacement(), reshaped));
    document.AddEntry(std::make_unique<TTextChange>(&document, &box, box.Text, QStringLiteral("红宝石 1.2 克拉")));
    TPlacement shifted = gone.GetPlacement();
    shifted.Points[0] += QPointF(5, 5);
    document.AddEntry(std::make_unique<TReshape>(&document, &gone, gone.GetPlacement(), shifted));
    // `DeleteSelected` records history step 8 naming the rectangle, which step 7 had just moved.
    // After restoring, index 3 must be hidden rather than removed.
    gone.Selected = true;
    document.DeleteSelected();
    TLook look = LookOf(line);
    look.Pen.Color = clRed;
    look.Pen.Width = 3;
    look.Font.Name = QStringLiteral("宋体");
    look.Font.Height = -40;
    document.AddEntry(std::make_unique<TStyleChange>(&document, &line, LookOf(line), look));
    document.AddEntry(
        std::make_unique<TTintChange>(&document, &polygon, polygon.Tint(), TRegionTint{true, -50, 0, 20}));
    // History indices here: the four objects 0 to 3, the line move 4, the polygon reshape 5, the
    // text change 6, the rectangle move 7, the deletion 8, the style change 9 and the tint change
    // 10.
    const QByteArray bytes = AnnotationFileBytes(kPicture, document);
    const QJsonArray history = JsonOf(bytes).value("history").toArray();
    // Edit steps refer to their objects by history index, as numbers rather than by copy. So step
    // 4 names 0 (the line) and step 7 names 3 (the rectangle).
    EXPECT_EQ(history[4].toObject().value("target"), 0);
    EXPECT_EQ(history[7].toObject().value("target"), 3);
    EXPECT_EQ(history[8].toObject().value("targets"), QJsonArray{3});

    Work restored(base);
    Restore(bytes, restored);
    EXPECT_TRUE(restored.document.History[3]->Hidden);
    // Eight comparisons: after zero up to seven undos, the last of which takes both documents back
    // to the four drawn objects. Undoing in step shows that each restored edit step holds the same
    // before state as the original.
    for (int undone = 0; undone <= 7; ++undone) {
        SCOPED_TRACE(undone);
        EXPECT_EQ(AnnotationState(restored.document), AnnotationState(document));
        EXPECT_TRUE(restored.document.Compose().Image() == document.Compose().Image());
        document.Undo();
        restored.document.Undo();
    }

    // A step must name an earlier object it can change, with as many points.
    QJsonObject file = JsonOf(bytes);
    // Copies the parsed file, replaces one field of one history step and re-serializes.
    // `QJsonObject` and `QJsonArray` hold values, so every level must be written back into its
    // parent.
    const auto withStep = [&](int index, const char* field, QJsonValue value) {
        QJsonObject edited = file;
        QJsonArray steps = edited.value("history").toArray();
        QJsonObject step = steps[index].toObject();
        step[field] = value;
        steps[index] = step;
        edited["history"] = steps;
        return BytesOf(edited);
    };
    const QJsonObject onePoint{{"points", QJsonArray{QJsonArray{1, 1}}}, {"measure", 1}};
    // Each edit breaks one rule in the steps: a target that is itself or later, out of range,
    // negative, text or fractional; a text change aimed at the line; a line move to one point;
    // blank text; duplicate, empty, non-object or non-array deletion targets; a style change on
    // the deleted rectangle or with no target; a tint change on the untintable line; and a tint
    // component of 256.
    for (const QByteArray& bad :
         {withStep(4, "target", 4), withStep(4, "target", 99), withStep(4, "target", -1), withStep(4, "target", "0"),
          withStep(4, "target", 0.5), withStep(6, "target", 0), withStep(4, "after", onePoint),
          withStep(6, "after", " "), withStep(8, "targets", QJsonArray{3, 3}), withStep(8, "targets", QJsonArray{}),
          withStep(8, "targets", QJsonArray{4}), withStep(8, "targets", 3), withStep(9, "target", 3),
          withStep(9, "target", QJsonValue::Null), withStep(10, "target", 0),
          withStep(10, "after", QJsonObject{{"on", true}, {"red", 256}, {"green", 0}, {"blue", 0}})}) {
        // A fresh document per case, so one rejected file cannot leave entries that affect the
        // next case.
        Work target(base);
        EXPECT_THROW(Restore(bad, target), EReadError);
    }
}

TEST(AnnotationFile, RecordsThePictureAndPictureCoordinatesButNotTheRedoList) {
    Work work(RandomPicture(160, 120, 1));
    auto& line = work.Make<TLine>();
    Corners(line, 10.0 / 3, 2.5, 50.75, 40.125);
    work.Add();
    work.Apply<TRotate>();
    // The rotation is undone, so it sits on the redo side. The file must then hold the line alone.
    work.document.Undo();
    const QJsonObject file = JsonOf(AnnotationFileBytes(kPicture, work.document));
    const QJsonObject picture = file.value("picture").toObject();
    EXPECT_EQ(picture.value("name"), QStringLiteral("gem.jpg"));
    EXPECT_EQ(picture.value("width"), 160);
    EXPECT_EQ(picture.value("height"), 120);
    // The digest is written as lowercase hex, as `QByteArray::toHex` produces it.
    EXPECT_EQ(picture.value("sha256"), QString::fromLatin1(kPicture.Sha256.toHex()));
    const QJsonArray history = file.value("history").toArray();
    ASSERT_EQ(history.size(), 1) << "the undone rotation is not kept";
    EXPECT_EQ(history[0].toObject().value("kind"), QStringLiteral("line"));
    // The start coordinate comes back as the same double, 10/3, in picture coordinates, not
    // rounded or scaled by the surface.
    EXPECT_EQ(history[0].toObject().value("start"), (QJsonArray{10.0 / 3, 2.5}));

    EXPECT_EQ(ParseAnnotations(BytesOf(file)).Picture, kPicture);
    QJsonObject upper = file;
    // The same identity with the hash in uppercase hex must still parse to an equal
    // `TPictureIdentity`.
    upper["picture"] = QJsonObject{{"name", "gem.jpg"}, {"width", 160}, {"height", 120},
                                   {"sha256", QString::fromLatin1(kPicture.Sha256.toHex().toUpper())}};
    EXPECT_EQ(ParseAnnotations(BytesOf(upper)).Picture, kPicture) << "hex digits in either case";
}

TEST(AnnotationFile, PictureIdentityHashesTheFileBytes) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("gem.jpg"));
    ASSERT_TRUE(PutFile(name, QByteArray("abc")));
    // The identity records only the file's base name, plus the width and height of the picture
    // passed in, not of the file.
    const TPictureIdentity identity = IdentifyPicture(name, Picture(30, 20));
    EXPECT_EQ(identity.FileName, QStringLiteral("gem.jpg"));
    EXPECT_EQ(identity.Width, 30);
    EXPECT_EQ(identity.Height, 20);
    // The digest is compared against a fixed hex string for the three-byte content "abc", so the
    // hash covers the file's bytes rather than the decoded pixels.
    EXPECT_EQ(identity.Sha256.toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // With no file name there is nothing to hash, and the digest is left empty instead of failing.
    EXPECT_TRUE(IdentifyPicture(QString(), Picture(100, 100)).Sha256.isEmpty());
}

TEST(AnnotationFile, AStepTheFileCannotHoldIsAnErrorNotALoss) {
    Work work(RandomPicture(40, 30, 2));
    // `FakeBox` is a test entry kind the annotation file has no form for. Writing must throw
    // instead of silently dropping it.
    work.document.AddEntry(std::make_unique<FakeBox>(&work.document, QRect(1, 1, 5, 5)));
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("work.tva"));
    ASSERT_TRUE(PutFile(name, "kept"));
    EXPECT_THROW(WriteAnnotationFile(name, kPicture, work.document), EError);
    // The existing file keeps its content, so a refused write does not truncate or replace what
    // was there.
    EXPECT_EQ(FileBytes(name), "kept");
}

// What is no regular file is refused before a read could block, and a file
// over the limit before any of it is read.
TEST(AnnotationFile, PipesFoldersAndOversizedFilesAreRefusedAtOnce) {
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("pipe.tva"));
    // A named pipe: opening it for reading would wait for a writer, so the test hangs if the
    // reader opens it before checking its type.
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString big = folder.filePath(QStringLiteral("big.tva"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit means the size alone must decide the refusal.
        ASSERT_TRUE(file.resize(MaxAnnotationFileBytes + 1)); // sparse: nothing is written
    }
    const std::pair<QString, QString> cases[] = {
        {pipe, QStringLiteral("不是普通文件")}, {folder.path(), QStringLiteral("不是普通文件")},
        {big, QStringLiteral("文件太大")}};
    // Each path must throw an `EError` whose message is exactly `AnnotationReadError` for that
    // path and reason. `ADD_FAILURE` marks a path that was accepted.
    for (const auto& [name, reason] : cases) {
        try {
            ReadAnnotationFile(name);
            ADD_FAILURE() << name.toStdString();
        } catch (const EError& error) {
            EXPECT_EQ(error.Message(), AnnotationReadError(name, reason));
        }
    }
}

// A file inside the size limit that asks for more entries or points than
// any history holds is refused from its text, before it is parsed.
TEST(AnnotationFile, TooManyEntriesOrPointsAreRefusedBeforeParsing) {
    // Joins `count` copies of `item` with commas. The reservation allows one comma per item; for
    // "[1,1]" that is six bytes each.
    const auto repeated = [](const QByteArray& item, qsizetype count) {
        QByteArray items;
        items.reserve(count * (item.size() + 1));
        for (qsizetype i = 0; i < count; ++i)
            items += item + ',';
        items.chop(1);
        return items;
    };
    const QByteArray head = R"({"format":"Torvane 标注","history":[)";
    // 900,000 invert steps of about 18 bytes each come to roughly 16 million bytes, while the
    // curve's 4.3 million points come to about 26 million. Both target the entry or point count
    // rather than the file size.
    const QByteArray operations = head + repeated(R"({"kind":"invert"})", 900'000) + "]}";
    // One curve entry with millions of points, so a per-entry count alone would not stop it;
    // points must be counted too.
    const QByteArray curve = head + R"({"kind":"curve","points":[)" + repeated("[1,1]", 4'300'000) + "]}]}";
    for (const QByteArray& bytes : {operations, curve}) {
        try {
            // `ParseAnnotations` is called on the bytes directly, so the refusal comes from the
            // text check, not from file size or restore.
            ParseAnnotations(bytes);
            ADD_FAILURE() << "parsed";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("文件中的步骤或点太多"));
        }
    }
}

TEST(AnnotationFile, AFullDiskKeepsTheFileThatWasThere) {
    Work work(RandomPicture(40, 30, 3));
    DrawEveryKind(work);
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("work.tva"));
    // The previous file is a valid annotation file of a blank document on a picture of the same
    // size, much smaller than the every-kind document written afterwards.
    const QByteArray kept = AnnotationFileBytes(kPicture, Work(RandomPicture(40, 30, 3)).document);
    ASSERT_TRUE(PutFile(name, kept));
    {
        // While `limit` is in scope, file writes are capped at ten bytes more than the kept file,
        // which the new content goes beyond.
        FileSizeLimit limit(kept.size() + 10);
        // The write fails with an input/output error, not a read or format error.
        EXPECT_THROW(WriteAnnotationFile(name, kPicture, work.document), EInOutError);
    }
    // Checked after the limit's scope closes, so reading is not restricted. The old bytes are
    // intact, so the write did not go straight over the existing file.
    EXPECT_EQ(FileBytes(name), kept);
}

// Damaged, truncated and hand-edited files: each is refused with a reason and
// leaves the document it was restored into without a single entry.
// An object is kept where it ends; its moves must lead there one from
// another, and an angle's stays within a full turn, or an undo would put the
// object where it never was and the next save would write what cannot be read.
TEST(AnnotationFile, MovesMustLeadToWhereTheObjectIsKept) {
    const Picture base = RandomPicture(160, 120, 12);
    Work original(base);
    auto& line = original.Make<TLine>();
    Corners(line, 10.5, 20.25, 90.75, 20.25);
    line.Length = 80.25;
    auto& angle = original.Make<TAngle>();
    SetPoints(angle.Points, angle, {{50, 50}, {20, 50}, {20, 20}});
    // A three-quarter turn, about 4.71 radians, lies within the full turn of about 6.28 allowed
    // for an angle's measure.
    angle.Angle = 3 * M_PI / 2;
    original.Add();
    TVectorGraph& document = original.document;
    const TPlacement start = line.GetPlacement();
    TPlacement once = start;
    once.Points[0] += QPointF(1.0 / 3, 7);
    TPlacement twice = once;
    twice.Points[1] += QPointF(-2.5, 0.1);
    twice.Measure = 70.0 / 3;
    document.AddEntry(std::make_unique<TReshape>(&document, &line, start, once));
    document.AddEntry(std::make_unique<TReshape>(&document, &angle, angle.GetPlacement(), angle.GetPlacement()));
    document.AddEntry(std::make_unique<TReshape>(&document, &line, once, twice));
    const QByteArray bytes = AnnotationFileBytes(kPicture, document);

    Work restored(base);
    Restore(bytes, restored);
    // Three undos back out both line moves and the angle step, so the line must be exactly at
    // `start` again.
    restored.document.Undo();
    restored.document.Undo();
    restored.document.Undo();
    EXPECT_EQ(restored.document.History[0]->GetPlacement(), start) << "undone to where it was drawn";

    // Replaces a step's `before` or `after` with the given placement, written as the same
    // point-list-and-measure object the writer uses.
    const auto edited = [&](int index, const char* field, const TPlacement& placement) {
        QJsonObject file = JsonOf(bytes);
        QJsonArray history = file.value("history").toArray();
        QJsonObject step = history[index].toObject();
        QJsonArray points;
        for (const QPointF& p : placement.Points)
            points.append(QJsonArray{p.x(), p.y()});
        step[field] = QJsonObject{{"points", points}, {"measure", placement.Measure}};
        history[index] = step;
        file["history"] = history;
        return BytesOf(file);
    };
    TPlacement turned = angle.GetPlacement();
    turned.Measure = 7;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"second move from elsewhere", edited(4, "before", start), "第 5 步：“before”与图形此前的位置不符"},
        {"last move to elsewhere", edited(4, "after", once), "第 5 步：“after”与图形保存的位置不符"},
        {"first move to elsewhere", edited(2, "after", twice), "第 5 步：“before”与图形此前的位置不符"},
        {"angle beyond a full turn", edited(3, "after", turned), "第 4 步：“measure”超出范围"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Work target(base);
        try {
            Restore(c.bytes, target);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& error) {
            // The message must match exactly, so its step number and field name are part of what
            // is tested.
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.reason));
        }
    }
}

TEST(AnnotationFile, DamagedAndHandEditedFilesAreRefusedWithAReason) {
    const Picture base = RandomPicture(160, 120, 4);
    Work source(base);
    DrawEveryKind(source);
    // `good` and `json` are shared by all cases; each case copies `json` before editing, so edits
    // do not accumulate.
    const QByteArray good = AnnotationFileBytes(kPicture, source.document);
    const QJsonObject json = JsonOf(good);

    using Edit = std::function<void(QJsonObject&)>;
    // The history entry of the given index, edited in place.
    const auto inEntry = [](int index, std::function<void(QJsonObject&)> edit) -> Edit {
        return [index, edit](QJsonObject& file) {
            QJsonArray history = file.value("history").toArray();
            QJsonObject entry = history[index].toObject();
            edit(entry);
            history[index] = entry;
            file["history"] = history;
        };
    };
    // Sets a field inside a nested object, such as "pen" or "tint", of whatever object it is
    // given. It is used on entries and on the top-level file alike.
    const auto setIn = [](const char* object, const char* field, QJsonValue value) -> std::function<void(QJsonObject&)> {
        return [=](QJsonObject& entry) {
            QJsonObject inner = entry.value(object).toObject();
            inner[field] = value;
            entry[object] = inner;
        };
    };
    QJsonArray manyEntries;
    // 100,001 entries, built once outside the cases so that only the count, not parse time per
    // case, is what is tested.
    for (int i = 0; i < 100'001; ++i)
        manyEntries.append(QJsonObject{{"kind", "invert"}});

    const struct {
        const char* name;
        std::function<QByteArray()> bytes;
    } cases[] = {
        {"empty", [] { return QByteArray(); }},
        {"truncated", [&] { return good.left(good.size() / 2); }},
        {"garbage", [] {
             // Uses 3 × 64 bytes from the first scan line of a seeded random picture as bytes that
             // are not JSON.
             const Picture noise = RandomPicture(64, 1, 9);
             return QByteArray(reinterpret_cast<const char*>(noise.ScanLine(0)), 3 * 64);
         }},
        {"a list, not an object", [] { return QByteArray("[1, 2, 3]"); }},
        {"another format", [&] { QJsonObject f = json; f["format"] = "x"; return BytesOf(f); }},
        {"a newer version", [&] { QJsonObject f = json; f["version"] = 2; return BytesOf(f); }},
        {"version as text", [&] { QJsonObject f = json; f["version"] = "1"; return BytesOf(f); }},
        {"no picture", [&] { QJsonObject f = json; f.remove("picture"); return BytesOf(f); }},
        {"hash not hex", [&] { QJsonObject f = json; setIn("picture", "sha256", "zz")(f); return BytesOf(f); }},
        {"picture width huge", [&] { QJsonObject f = json; setIn("picture", "width", 1e300)(f); return BytesOf(f); }},
        {"no history", [&] { QJsonObject f = json; f.remove("history"); return BytesOf(f); }},
        {"history an object", [&] { QJsonObject f = json; f["history"] = QJsonObject(); return BytesOf(f); }},
        {"absurd entry count", [&] { QJsonObject f = json; f["history"] = manyEntries; return BytesOf(f); }},
        {"an entry not an object", [&] { QJsonObject f = json; f["history"] = QJsonArray{3}; return BytesOf(f); }},
        {"unknown kind", [&] { QJsonObject f = json; inEntry(0, [](QJsonObject& e) { e["kind"] = "hologram"; })(f); return BytesOf(f); }},
        {"kind missing", [&] { QJsonObject f = json; inEntry(0, [](QJsonObject& e) { e.remove("kind"); })(f); return BytesOf(f); }},
        {"no pen", [&] { QJsonObject f = json; inEntry(0, [](QJsonObject& e) { e.remove("pen"); })(f); return BytesOf(f); }},
        {"pen width huge", [&] { QJsonObject f = json; inEntry(0, setIn("pen", "width", 1e9))(f); return BytesOf(f); }},
        {"pen mode out of range", [&] { QJsonObject f = json; inEntry(0, setIn("pen", "mode", 16))(f); return BytesOf(f); }},
        {"colour as text", [&] { QJsonObject f = json; inEntry(0, setIn("pen", "color", "red"))(f); return BytesOf(f); }},
        {"font height not whole", [&] { QJsonObject f = json; inEntry(0, setIn("font", "height", 2.5))(f); return BytesOf(f); }},
        {"point far off the picture", [&] { QJsonObject f = json; inEntry(0, [](QJsonObject& e) { e["start"] = QJsonArray{1e300, 1}; })(f); return BytesOf(f); }},
        {"negative point", [&] { QJsonObject f = json; inEntry(0, [](QJsonObject& e) { e["end"] = QJsonArray{-1, 1}; })(f); return BytesOf(f); }},
        {"point of three numbers", [&] { QJsonObject f = json; inEntry(0, [](QJsonObject& e) { e["end"] = QJsonArray{1, 1, 1}; })(f); return BytesOf(f); }},
        {"point as text", [&] { QJsonObject f = json; inEntry(0, [](QJsonObject& e) { e["end"] = "1,1"; })(f); return BytesOf(f); }},
        {"length negative", [&] { QJsonObject f = json; inEntry(0, [](QJsonObject& e) { e["length"] = -3; })(f); return BytesOf(f); }},
        {"curve of one point", [&] { QJsonObject f = json; inEntry(4, [](QJsonObject& e) { e["points"] = QJsonArray{QJsonArray{1, 1}}; })(f); return BytesOf(f); }},
        {"angle of four points", [&] { QJsonObject f = json; inEntry(5, [](QJsonObject& e) { QJsonArray p = e["points"].toArray(); p.append(QJsonArray{1, 1}); e["points"] = p; })(f); return BytesOf(f); }},
        {"angle huge", [&] { QJsonObject f = json; inEntry(5, [](QJsonObject& e) { e["angle"] = 1e300; })(f); return BytesOf(f); }},
        {"region tint beyond 255", [&] { QJsonObject f = json; inEntry(8, setIn("tint", "red", 999))(f); return BytesOf(f); }},
        {"tint switch as number", [&] { QJsonObject f = json; inEntry(8, setIn("tint", "on", 1))(f); return BytesOf(f); }},
        {"empty text", [&] { QJsonObject f = json; inEntry(14, [](QJsonObject& e) { e["text"] = "  "; })(f); return BytesOf(f); }},
        {"ratio one to zero", [&] { QJsonObject f = json; f["ratio"] = "1:0"; return BytesOf(f); }},
        {"picture tint beyond 255", [&] { QJsonObject f = json; setIn("tint", "blue", -256)(f); return BytesOf(f); }},
        {"scale bar flag as text", [&] { QJsonObject f = json; f["showScaleBar"] = "yes"; return BytesOf(f); }},
        {"calibration as text", [&] { QJsonObject f = json; f["calibration"] = "mm"; return BytesOf(f); }},
        {"unit of no kind", [&] { QJsonObject f = json; setIn("calibration", "unit", "km")(f); return BytesOf(f); }},
        {"unit missing", [&] { QJsonObject f = json; QJsonObject c = f["calibration"].toObject(); c.remove("unit"); f["calibration"] = c; return BytesOf(f); }},
        {"five decimals", [&] { QJsonObject f = json; setIn("calibration", "decimals", 5)(f); return BytesOf(f); }},
        {"decimals not whole", [&] { QJsonObject f = json; setIn("calibration", "decimals", 1.5)(f); return BytesOf(f); }},
        {"calibration name too long", [&] { QJsonObject f = json; setIn("calibration", "name", QString(256, QLatin1Char('x')))(f); return BytesOf(f); }},
        {"calibrated as number", [&] { QJsonObject f = json; setIn("calibration", "calibrated", 1)(f); return BytesOf(f); }},
    };
    // Only a non-empty message is required here; the exact wording is checked by the move test and
    // by the file-name test.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Work target(base);
        try {
            Restore(each.bytes(), target);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& error) {
            EXPECT_FALSE(error.Message().isEmpty());
        }
    }
}

// A script reads the sizes without the formulas: the calibration and every
// measuring entry's values as shown. They are written, never read back.
TEST(AnnotationFile, KeepsTheCalibrationAndTheValuesInItsUnit) {
    const Picture base = RandomPicture(160, 120, 5);
    struct Case {
        QString ratio;
        TDisplayUnit units;
        std::optional<QString> calibration;
    };
    // A 6000-pixel line read in micrometres with four decimals, the
    // smallest and the largest ratio a calibration makes, and a typed ratio.
    for (const Case& c : {Case{QStringLiteral("0.192:1"), {TLengthUnit::Micrometre, 4}, QStringLiteral("镜头 A")},
                          Case{QStringLiteral("0.000000777605:1"), {TLengthUnit::Millimetre, 0}, QString()},
                          Case{QStringLiteral("19200000:1"), {TLengthUnit::Inch, 2}, QStringLiteral("x")},
                          Case{QStringLiteral("2:3"), {TLengthUnit::Centimetre, 1}, std::nullopt}}) {
        SCOPED_TRACE(c.ratio.toStdString());
        Work original(base);
        auto& line = original.Make<TTextLine>();
        Corners(line, 0, 0, 6000, 0);
        line.Length = 6000;
        auto& ellipse = original.Make<TEllipse>();
        Corners(ellipse, 10, 10, 110, 60);
        auto& text = original.Make<TText>();
        Corners(text, 5, 5, 50, 50);
        text.Text = QStringLiteral("红宝石");
        original.Add();
        original.document.SetScale(c.ratio);
        original.document.Units = c.units;
        original.document.Calibration = c.calibration;
        const QByteArray bytes = AnnotationFileBytes(kPicture, original.document);

        const QJsonObject json = JsonOf(bytes);
        const QJsonObject calibration = json.value("calibration").toObject();
        // The "calibrated" flag follows whether the document held a calibration name. The last
        // case, with none, must write false.
        EXPECT_EQ(calibration.value("calibrated").toBool(), c.calibration.has_value());
        EXPECT_EQ(calibration.value("unit").toString(), UnitKey(c.units.Unit));
        EXPECT_EQ(calibration.value("decimals").toInt(), c.units.Decimals);
        EXPECT_DOUBLE_EQ(calibration.value("pixelsPerUnit").toDouble(), original.document.PixelsPerUnit());
        const QJsonArray history = json.value("history").toArray();
        // Compares each stored value after formatting it with the document's decimals, the way it
        // is shown. So the stored double need only agree to the displayed digits.
        const auto recorded = [&](int entry, const QString& name) {
            return FormatDecimals(
                history.at(entry).toObject().value("values").toObject().value(name).toDouble(), c.units.Decimals);
        };
        const auto shown = [&](double pixels) {
            return FormatDecimals(original.document.LengthInUnit(pixels), c.units.Decimals);
        };
        EXPECT_EQ(recorded(0, QStringLiteral("长度")), shown(6000));
        EXPECT_EQ(recorded(1, QStringLiteral("长轴")), shown(100));
        EXPECT_EQ(recorded(1, QStringLiteral("短轴")), shown(50));
        // A text box gets no "values" in the file, but it is still listed among the measurements
        // by its text.
        EXPECT_FALSE(history.at(2).toObject().contains("values")) << "a text box measures nothing";
        EXPECT_EQ(MeasurementOf(original.document, text)->Text, QStringLiteral("红宝石")) << "listed with its text";

        Work restored(base);
        Restore(bytes, restored);
        // The ratio comes back as the same text, not as a recomputed number. The unit, decimals
        // and calibration name come back as well.
        EXPECT_EQ(restored.document.ScaleText, c.ratio);
        EXPECT_EQ(restored.document.Units, c.units);
        EXPECT_EQ(restored.document.Calibration, c.calibration);
        EXPECT_EQ(restored.document.LengthText(6000), original.document.LengthText(6000));
        EXPECT_EQ(AnnotationState(restored.document), AnnotationState(original.document));
    }
}

// Whatever the settings file holds, and the longest text the entry window
// takes, the annotation file written from them opens again.
TEST(AnnotationFile, WorkDrawnWithTheSettingsExtremesOpensAgain) {
    QTemporaryDir folder;
    // The settings file is read from the current directory, so the test moves there and must move
    // back, at 627, before the restore half runs.
    const QString kept = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        QFile settings(SettingsFileName());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // Each value is beyond what the program accepts: a pen width of 40000, 300-character
        // names, the smallest 32-bit height, and a calibration entry with a 300-character name.
        settings.write("[Set]\nPen=40000\nCalibrated=1\nCalibration=" + QByteArray(300, 'c') +
                       "\n[Font]\nName=" + QByteArray(300, 'f') + "\nHeight=-2147483648\n[Calibrations]\n" +
                       QByteArray(300, 'k') + "=2:1\n");
    }
    Picture styles(4, 4);
    ReadStyleDefaults(styles.GetCanvas());
    Work original(RandomPicture(160, 120, 9));
    auto& line = original.Make<TTextLine>();
    line.Pen = styles.GetCanvas().Pen;
    line.Font = styles.GetCanvas().Font;
    Corners(line, 1, 1, 100, 50);
    line.Length = 110;
    auto& text = original.Make<TText>();
    text.Font = styles.GetCanvas().Font;
    Corners(text, 5, 5, 50, 50);
    // The longest text the entry window takes, in a character that needs three UTF-8 bytes.
    text.Text = QString(MaxTextLength, QChar(u'字'));
    original.Add();
    original.document.Calibration = ReadActiveCalibration();
    // The 300-character calibration name is dropped on reading, so the calibration list comes back
    // empty.
    EXPECT_TRUE(ReadCalibrations().empty()) << "a name no calibration can have is not read";
    QDir::setCurrent(kept);

    Work restored(RandomPicture(160, 120, 9));
    Restore(AnnotationFileBytes(kPicture, original.document), restored);
    ASSERT_EQ(restored.document.History.size(), 2u);
    // The pen width and font name read from settings were limited to `MaxPenWidth` and
    // `MaxFontNameLength`. So what was written is within what the reader accepts.
    EXPECT_EQ(restored.document.History[0]->Pen.Width, MaxPenWidth);
    EXPECT_EQ(restored.document.History[0]->Font.Name.size(), MaxFontNameLength);
    EXPECT_EQ(restored.document.Calibration, std::nullopt);
    EXPECT_EQ(AnnotationState(restored.document), AnnotationState(original.document));
}

// Files written before the calibration was kept open as they did: in 厘米
// with one decimal, uncalibrated.
TEST(AnnotationFile, AFileWithoutCalibrationOpensAsBefore) {
    const Picture base = RandomPicture(160, 120, 6);
    Work source(base);
    DrawEveryKind(source);
    QJsonObject old = JsonOf(AnnotationFileBytes(kPicture, source.document));
    // Removes "calibration" and every entry's "values", leaving the shape of a file from before
    // either was written.
    old.remove("calibration");
    QJsonArray history = old.value("history").toArray();
    for (qsizetype i = 0; i < history.size(); ++i) {
        QJsonObject entry = history[i].toObject();
        entry.remove("values");
        history[i] = entry;
    }
    old["history"] = history;
    Work restored(base);
    // Non-default units and a calibration are set before restoring, so the test shows the file
    // resets them instead of leaving what the document held.
    restored.document.Units = {TLengthUnit::Millimetre, 3};
    restored.document.Calibration = QStringLiteral("x");
    Restore(BytesOf(old), restored);
    // A missing calibration means the default display unit and no calibration, while the ratio
    // still comes from the file.
    EXPECT_EQ(restored.document.Units, TDisplayUnit());
    EXPECT_EQ(restored.document.Calibration, std::nullopt);
    EXPECT_EQ(restored.document.ScaleText, QStringLiteral("2:3"));
    EXPECT_EQ(restored.document.History.size(), source.document.History.size());
}

TEST(AnnotationFile, ReadingNamesTheFileInItsErrors) {
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("broken.tva"));
    // A file that is cut off mid-object. The message must include its full path.
    ASSERT_TRUE(PutFile(name, "{\"format\": "));
    try {
        ReadAnnotationFile(name);
        ADD_FAILURE() << "accepted";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("无法打开标注文件 %1：文件已损坏或不是标注文件").arg(name));
    }
    // A missing file is an input/output error, a different class from a damaged one.
    EXPECT_THROW(ReadAnnotationFile(folder.filePath(QStringLiteral("missing.tva"))), EInOutError);
}
