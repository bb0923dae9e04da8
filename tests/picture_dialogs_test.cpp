/*
 * Exercises the picture open and save dialogs and the preview pane they share, using real files
 * written into a temporary folder. The preview must shrink pictures to fit a 180-pixel square and
 * show their own size, turn a rotated JPEG upright and read DICOM files. It must also show the
 * cannot-preview text, without blocking, for anything it cannot read. The open dialog is checked
 * for its filters and for previewing the row clicked. The save dialog is checked for its lossless
 * kinds, the extension added by WithSaveExtension, and the replace question that, when declined,
 * shows the dialog again. Modal dialogs are driven by WhenModal callbacks queued before the call
 * that opens them.
 */
#include "core/FileNames.h"
#include "ui/PictureDialogs.h"
#include "ui/PicturePreview.h"

#include "ModalSupport.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A name keeps its ending only when it already ends in the kind's extension, in any letter case;
// otherwise that extension is appended. So x.bmp.txt becomes x.bmp.txt.bmp, and a folder named
// shots.bmp does not count.
TEST(SaveExtensionTest, AppendsTheKindsExtensionOnlyWhenTheNameLacksIt) {
    const struct {
        const char* chosen;
        TSaveKind kind;
        const char* written;
    } cases[] = {
        {"result.bmp", TSaveKind::Bmp, "result.bmp"},
        {"result", TSaveKind::Bmp, "result.bmp"},
        {"a.BMP", TSaveKind::Bmp, "a.BMP"},
        {"a.Bmp", TSaveKind::Bmp, "a.Bmp"},
        {"x.bmp.txt", TSaveKind::Bmp, "x.bmp.txt.bmp"},
        {"scanbmp", TSaveKind::Bmp, "scanbmp.bmp"},
        {"/home/u/shots.bmp/photo", TSaveKind::Bmp, "/home/u/shots.bmp/photo.bmp"},
        {"照片", TSaveKind::Bmp, "照片.bmp"},
        {"result.png", TSaveKind::Bmp, "result.png.bmp"},
        {"result", TSaveKind::Png, "result.png"},
        {"result.PNG", TSaveKind::Png, "result.PNG"},
        {"result.bmp", TSaveKind::Png, "result.bmp.png"},
        {"result", TSaveKind::Tiff, "result.tif"},
        {"result.tif", TSaveKind::Tiff, "result.tif"},
        {"result.TIFF", TSaveKind::Tiff, "result.TIFF"},
        {"result.png", TSaveKind::Tiff, "result.png.tif"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(WithSaveExtension(QString::fromUtf8(row.chosen), row.kind), QString::fromUtf8(row.written))
            << row.chosen;
}

// The text the preview shows in place of a picture it cannot read.
const QString CannotPreview = QStringLiteral("无法预览");

class PictureDialogsTest : public ::testing::Test {
protected:
    // Every test writes into this folder, which is removed with the fixture; a folder that could
    // not be made stops the test at once.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // A picture of one colour, written in the format its name's extension gives.
    QString SavePicture(const QString& name, int width, int height, QColor colour = Qt::red) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        // QImage::save picks the format from the extension, so one helper writes BMP, JPEG and ICO
        // files.
        EXPECT_TRUE(image.save(Path(name)));
        return Path(name);
    }

    // Writes raw bytes, for files no encoder would produce: broken, empty or hand-built ones.
    QString WriteBytes(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    // A refused file must leave only this text, with no pixmap and an empty size label, whatever
    // was shown before.
    static void ExpectCannotPreview(const TPicturePreview& preview, const QString& what) {
        EXPECT_EQ(preview.Image1->text(), CannotPreview) << qPrintable(what);
        EXPECT_TRUE(preview.Image1->pixmap().isNull()) << qPrintable(what);
        EXPECT_TRUE(preview.SizeLabel->text().isEmpty()) << qPrintable(what);
    }

    QTemporaryDir folder;
};

TEST_F(PictureDialogsTest, PreviewShowsThePictureShrunkToFitWithItsOwnSize) {
    // Expected sizes come from fitting the picture into a 180-by-180 box, keeping its ratio. 400 ×
    // 300 scales by 180/400 to 180 × 135, 300 × 600 by 180/600 to 90 × 180, and 2000 × 1 keeps its
    // single row. Pictures already smaller, such as 40 × 30, are not enlarged.
    const struct {
        const char* name;
        int width, height;
        QSize shown;
        const char* sizeText;
    } cases[] = {
        {"large.bmp", 400, 300, {180, 135}, "400 × 300"},
        {"tall.jpg", 300, 600, {90, 180}, "300 × 600"},
        {"small.jpg", 40, 30, {40, 30}, "40 × 30"},
        {"strip.bmp", 2000, 1, {180, 1}, "2000 × 1"},
        {"icon.ico", 16, 16, {16, 16}, "16 × 16"},
    };
    TPicturePreview preview;
    for (const auto& row : cases) {
        preview.ShowFile(SavePicture(QString::fromUtf8(row.name), row.width, row.height));
        const QImage shown = preview.Image1->pixmap().toImage();
        EXPECT_EQ(shown.size(), row.shown) << row.name;
        const QColor middle = shown.pixel(shown.width() / 2, shown.height() / 2);
        EXPECT_GE(middle.red(), 250) << row.name; // JPEG is near, not exact
        EXPECT_LE(middle.green(), 5) << row.name;
        // The size label shows the file's own dimensions, not the shrunk ones.
        EXPECT_EQ(preview.SizeLabel->text(), QString::fromUtf8(row.sizeText)) << row.name;
    }
}

TEST_F(PictureDialogsTest, PreviewShowsAPhotographUpright) {
    // Stored 400 wide and 200 high, with an EXIF orientation 6 ("turn right").
    QImage stored(400, 200, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(stored.save(&buffer, "JPG"));
    }
    // The explicit length of 26 keeps the embedded zero bytes, which would otherwise end the C
    // string early.
    const QByteArray tiff("II*\0\x08\0\0\0" // little-endian, first directory at 8
                          "\x01\0"          // one entry:
                          "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0" // orientation, one short, 6
                          "\0\0\0\0",                          // no further directory
                          26);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1");
    // The APP1 length is written big-endian and counts its own two length bytes, hence exif.size()
    // + 2.
    app1.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff)).append(exif);
    jpeg.insert(2, app1); // right after the start-of-image marker
    WriteBytes(QStringLiteral("turned.jpg"), jpeg);

    TPicturePreview preview;
    preview.ShowFile(Path(QStringLiteral("turned.jpg")));
    // Turned upright, the 400 × 200 picture is 200 wide and 400 high. It fits the box as 90 × 180,
    // and the label reports the upright 200 × 400.
    EXPECT_EQ(preview.Image1->pixmap().size(), QSize(90, 180));
    EXPECT_EQ(preview.SizeLabel->text(), QStringLiteral("200 × 400"));
}

// Qt has no DICOM reader: the loader's decoder gives the preview, grey through
// the file's window and colour as it is.
TEST_F(PictureDialogsTest, PreviewShowsADicomPicture) {
    // The grey file's pixel at (0, 5) must come out full white and the colour file's first pixel
    // pure red; at 8 × 6 both are shown unscaled.
    const struct {
        const char* fixture;
        const char* name;
        QSize shown;
        QPoint at;
        QRgb colour;
    } cases[] = {
        {"dicom16-grey-rows-window.dcm", "scan.dcm", {8, 6}, {0, 5}, qRgb(255, 255, 255)},
        {"dicom-img2dcm-rgb-quad.dcm", "COLOUR.DCM", {8, 6}, {0, 0}, qRgb(255, 0, 0)},
        // Named as scanners name them: the first bytes tell.
        {"dicom-img2dcm-rgb-quad.dcm", "IM000001", {8, 6}, {0, 0}, qRgb(255, 0, 0)},
    };
    TPicturePreview preview;
    for (const auto& row : cases) {
        const QString name = QString::fromUtf8(row.name);
        // TORVANE_FIXTURES is a path string joined to the fixture name at compile time; each row
        // copies to a distinct name, so a failed copy means a missing fixture.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TORVANE_FIXTURES "/") + row.fixture, Path(name)));
        preview.ShowFile(Path(name));
        const QImage shown = preview.Image1->pixmap().toImage();
        EXPECT_EQ(shown.size(), row.shown) << row.name;
        EXPECT_EQ(shown.pixel(row.at), row.colour) << row.name;
        EXPECT_EQ(preview.SizeLabel->text(), QStringLiteral("8 × 6")) << row.name;
    }
}

TEST_F(PictureDialogsTest, PreviewRefusesWhatItCannotReadWithoutBlocking) {
    // The generator is seeded with 7, so the 4096 bytes of noise are the same on every run.
    QByteArray noise(4096, '\0');
    QRandomGenerator generator(7);
    for (char& byte : noise)
        byte = static_cast<char>(generator.bounded(256));
    // A BMP header that claims 60000 × 60000 pixels at 24 bits and carries none.
    QByteArray giant("BM");
    // Appends the value's low bytes first, the byte order BMP headers use.
    auto put = [&giant](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            giant.append(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    for (quint32 field : {54u, 0u, 54u, 40u, 60000u, 60000u})
        put(field, 4);
    put(1, 2);  // planes
    put(24, 2); // bits per pixel
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    // A real JPEG whose frame header is changed to claim 60000 × 60000 pixels.
    QByteArray claim;
    {
        QBuffer buffer(&claim);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::gray);
        small.save(&buffer, "JPG");
    }
    // The two 16-bit dimensions start five bytes past the frame marker, after its two marker
    // bytes, two length bytes and one precision byte.
    const qsizetype frame = claim.indexOf("\xff\xc0");
    ASSERT_GT(frame, 0);
    claim.replace(frame + 5, 4, QByteArray("\xea\x60\xea\x60", 4));
    // A folder and a FIFO carry picture extensions, so only what the path is can refuse them;
    // opening the FIFO for reading with no writer would block.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.jpg")));
    const QString pipe = Path(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const QString unreadable[] = {
        WriteBytes(QStringLiteral("noise.jpg"), noise),
        WriteBytes(QStringLiteral("empty.bmp"), {}),
        WriteBytes(QStringLiteral("giant.bmp"), giant),
        WriteBytes(QStringLiteral("claim.jpg"), claim),
        WriteBytes(QStringLiteral("noise.dcm"), noise),
        WriteBytes(QStringLiteral("empty.dcm"), {}),
        Path(QStringLiteral("folder.jpg")),
        pipe,
        Path(QStringLiteral("missing.jpg")),
    };
    TPicturePreview preview;
    for (const QString& fileName : unreadable) {
        // A picture shown before must not linger.
        preview.ShowFile(SavePicture(QStringLiteral("good.bmp"), 10, 10));
        preview.ShowFile(fileName);
        ExpectCannotPreview(preview, fileName);
    }
}

// The captions of the dialog's buttons.
QStringList ButtonCaptions(const QFileDialog& dialog) {
    // Finds the button box by its object name; when no such child exists, the list comes back
    // empty.
    QStringList captions;
    if (auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
    return captions;
}

// The first filter joins every extension of the per-type filters after it and is the one selected,
// so the dialog opens listing all picture files.
TEST_F(PictureDialogsTest, OpenDialogOffersEveryTypeTheLoaderReads) {
    TOpenPictureDialog dialog;
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打开"));
    EXPECT_EQ(ButtonCaptions(dialog),
              QStringList({QStringLiteral("打开"), QStringLiteral("取消")}));
    EXPECT_EQ(dialog.nameFilters(),
              QStringList({
                  QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.jpe *.png *.tif *.tiff *.webp *.gif "
                                 "*.ico *.wmf *.emf *.dcm *.cr2 *.cr3 *.nef *.arw *.dng *.orf *.raf *.rw2)"),
                  QStringLiteral("位图 (*.bmp)"),
                  QStringLiteral("JPEG 图像 (*.jpg *.jpeg *.jpe)"),
                  QStringLiteral("PNG 图像 (*.png)"),
                  QStringLiteral("TIFF 图像 (*.tif *.tiff)"),
                  QStringLiteral("WebP 图像 (*.webp)"),
                  QStringLiteral("GIF 图像 (*.gif)"),
                  QStringLiteral("图标 (*.ico)"),
                  QStringLiteral("图元文件 (*.wmf)"),
                  QStringLiteral("增强型图元文件 (*.emf)"),
                  QStringLiteral("DICOM 图像 (*.dcm)"),
                  QStringLiteral("相机 RAW 文件 (*.cr2 *.cr3 *.nef *.arw *.dng *.orf *.raf *.rw2)"),
                  QStringLiteral("所有文件 (*)"),
              }));
    EXPECT_EQ(dialog.selectedNameFilter(), dialog.nameFilters().first());
}

// The rows the dialog's file list shows, once it has read the folder.
QStringList ListedNames(QAbstractItemView* list, int expected) {
    // The file model fills asynchronously. Whatever rows exist are listed even if the wait timed
    // out, so a wrong count shows up in the comparison that follows.
    const bool loaded =
        QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == expected; });
    EXPECT_TRUE(loaded);
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        names << list->model()->index(row, 0, list->rootIndex()).data().toString();
    return names;
}

void ClickRow(QAbstractItemView* list, const QString& name) {
    // Matches the display text from the first row, requires exactly one hit, then clicks the
    // centre of that row.
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole, name);
    ASSERT_EQ(found.size(), 1) << qPrintable(name);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(found.first()).center());
}

TEST_F(PictureDialogsTest, OpenDialogListsPicturesAnyCaseAndPreviewsTheOneClicked) {
    SavePicture(QStringLiteral("gem.jpg"), 640, 480, Qt::blue);
    SavePicture(QStringLiteral("CUT.BMP"), 64, 48);
    WriteBytes(QStringLiteral("broken.jpg"), QByteArray(300, 'x'));
    WriteBytes(QStringLiteral("notes.txt"), "text");
    TOpenPictureDialog dialog;
    dialog.setDirectory(folder.path());
    dialog.show();
    // The detailed view is the one shown.
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    // The text file is filtered out, CUT.BMP matches despite its case, and broken.jpg is listed
    // even though it cannot be decoded. The model's order is not asserted, hence the sort.
    QStringList names = ListedNames(list, 3);
    names.sort();
    EXPECT_EQ(names, QStringList({"CUT.BMP", "broken.jpg", "gem.jpg"}));

    TPicturePreview* preview = dialog.Preview();
    ASSERT_TRUE(preview->isVisible());
    ClickRow(list, QStringLiteral("gem.jpg"));
    // 640 × 480 fits the box as 180 × 135.
    EXPECT_EQ(preview->Image1->pixmap().size(), QSize(180, 135));
    EXPECT_EQ(preview->SizeLabel->text(), QStringLiteral("640 × 480"));
    ClickRow(list, QStringLiteral("broken.jpg"));
    ExpectCannotPreview(*preview, QStringLiteral("broken.jpg"));
    ClickRow(list, QStringLiteral("CUT.BMP"));
    EXPECT_EQ(preview->SizeLabel->text(), QStringLiteral("64 × 48"));

    // Another folder empties the pane.
    dialog.setDirectory(QDir::tempPath());
    EXPECT_TRUE(preview->Image1->pixmap().isNull());
    EXPECT_TRUE(preview->Image1->text().isEmpty());
    EXPECT_TRUE(preview->SizeLabel->text().isEmpty());
}

// Types a name into the dialog's name field, as a user does, and confirms it.
// (selectFile leaves a focused name field alone, so a dialog shown again would
// keep its earlier name.)
TEST_F(PictureDialogsTest, PromptOpenPictureGivesTheChosenFileOrNothing) {
    const QString gem = SavePicture(QStringLiteral("gem.jpg"), 20, 20);
    // The callback is queued before PromptOpenPicture opens the dialog and runs on it once it is
    // modal. Accepting gives the typed full path; rejecting gives an empty string.
    WhenModal<QFileDialog>([gem](QFileDialog* dialog) { TypeAndAccept(dialog, gem); });
    EXPECT_EQ(PromptOpenPicture(nullptr), gem);

    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(PromptOpenPicture(nullptr).isEmpty());
}

// With DontConfirmOverwrite, the question is left to ConfirmedSaveName, which asks about the name
// after the extension is added. An empty defaultSuffix means the dialog adds none of its own.
TEST_F(PictureDialogsTest, SaveDialogOffersLosslessKindsBmpFirstAndLeavesTheOverwriteQuestionToUs) {
    TSavePictureDialog dialog;
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("另存为"));
    EXPECT_EQ(ButtonCaptions(dialog),
              QStringList({QStringLiteral("保存"), QStringLiteral("取消")}));
    EXPECT_EQ(dialog.nameFilters(),
              QStringList({QStringLiteral("*.bmp (*.bmp)"), QStringLiteral("*.png (*.png)"),
                           QStringLiteral("*.tif (*.tif *.tiff)")}));
    EXPECT_EQ(dialog.Kind(), TSaveKind::Bmp);
    // Kind() follows the selected filter, in the order of nameFilters().
    const TSaveKind kinds[] = {TSaveKind::Bmp, TSaveKind::Png, TSaveKind::Tiff};
    for (int i = 0; i < 3; ++i) {
        dialog.selectNameFilter(dialog.nameFilters().at(i));
        EXPECT_EQ(dialog.Kind(), kinds[i]) << i;
    }
    EXPECT_TRUE(dialog.defaultSuffix().isEmpty());
    EXPECT_NE(dialog.Preview(), nullptr);
}

TEST_F(PictureDialogsTest, ReplacingAnExistingFinalNameIsAskedAboutThatName) {
    const QString existing = SavePicture(QStringLiteral("old.bmp"), 4, 4);
    WriteBytes(QStringLiteral("plain"), "bytes"); // "plain" exists, "plain.bmp" does not
    // Traces of each row: old becomes the existing old.bmp, so the question is asked, and a no
    // gives an empty name. plain exists but plain.bmp does not, so nothing is asked.
    const struct {
        QString chosen;
        bool answer;
        QString asked; // empty: no question
        QString written;
    } cases[] = {
        {Path("old"), true, existing, existing},     {Path("old"), false, existing, {}},
        {Path("old.bmp"), true, existing, existing}, {Path("plain"), false, {}, Path("plain.bmp")},
        {Path("new"), false, {}, Path("new.bmp")},
    };
    for (const auto& row : cases) {
        QStringList asked;
        // The stub records each name it is asked about and answers with the row's fixed choice.
        const TAskReplace ask = [&](QWidget*, const QString& fileName) {
            asked << fileName;
            return row.answer;
        };
        EXPECT_EQ(ConfirmedSaveName(nullptr, row.chosen, TSaveKind::Bmp, ask), row.written)
            << qPrintable(row.chosen);
        EXPECT_EQ(asked, row.asked.isEmpty() ? QStringList() : QStringList{row.asked})
            << qPrintable(row.chosen);
    }
}

TEST_F(PictureDialogsTest, DecliningTheReplacementShowsTheSaveDialogAgain) {
    const QString existing = SavePicture(QStringLiteral("old.bmp"), 4, 4);
    const QString folderPath = folder.path();
    // Typing old gives the existing old.bmp, and the answer no shows the dialog again. That second
    // callback is queued from inside the first so it attaches to the next modal dialog, where new
    // is accepted as new.bmp.
    WhenModal<QFileDialog>([folderPath](QFileDialog* dialog) {
        dialog->setDirectory(folderPath);
        TypeAndAccept(dialog, QStringLiteral("old"));
        WhenModal<QFileDialog>(
            [](QFileDialog* again) { TypeAndAccept(again, QStringLiteral("new")); });
    });
    QStringList asked;
    const TSaveChoice written = PromptSavePicture(nullptr, [&](QWidget*, const QString& fileName) {
        asked << fileName;
        return false;
    });
    EXPECT_EQ(written.FileName, Path("new.bmp"));
    EXPECT_EQ(written.Kind, TSaveKind::Bmp);
    EXPECT_EQ(asked, QStringList{existing});

    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    // Cancelling gives an empty file name.
    EXPECT_TRUE(PromptSavePicture(nullptr, [](QWidget*, const QString&) { return true; }).FileName.isEmpty());

    WhenModal<QFileDialog>([folderPath](QFileDialog* dialog) {
        dialog->setDirectory(folderPath);
        // Filter index 1 is the PNG kind, so the typed name gets .png and Kind is Png. Since
        // lossless.png does not exist, no replace question arises.
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        TypeAndAccept(dialog, QStringLiteral("lossless"));
    });
    const TSaveChoice png = PromptSavePicture(nullptr);
    EXPECT_EQ(png.FileName, Path("lossless.png"));
    EXPECT_EQ(png.Kind, TSaveKind::Png);
}

TEST_F(PictureDialogsTest, TheReplaceQuestionNamesTheFileAndDefaultsToNo) {
    // The question names the file without its folder, and No is the default button; clicking Yes
    // makes AskReplace return true.
    WhenModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("文件 old.bmp 已存在，要替换它吗？"));
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(AskReplace(nullptr, Path("old.bmp")));
}

} // namespace
