/*
 * Tests the settings layer: the read and write functions for defaults, and TIniFile itself, each
 * working on the settings file found in the current working directory. Each test first writes raw
 * bytes with WriteFile or builds a pipe, folder or link in the file's place. It then calls the
 * readers and writers and checks both the values returned and the exact bytes left on disk. The
 * working directory is the only state the tests share with the code under test, so the fixture
 * must switch it before any call and restore it afterwards. Some cases also use FileSizeLimit,
 * FileBytes and the Picture/Canvas types from the test support and core headers.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/IniFile.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs each test in an empty working directory of its own.
class Settings : public ::testing::Test {
protected:
    // The old directory is saved before switching so that TearDown can return to it. The assertion
    // stops the test before anything is written if the temporary directory could not be made.
    void SetUp() override {
        previous_ = QDir::currentPath();
        ASSERT_TRUE(dir_.isValid());
        QDir::setCurrent(dir_.path());
    }
    // This restores the previous directory before dir_ is destroyed, so the process is never left
    // standing in a removed directory.
    void TearDown() override { QDir::setCurrent(previous_); }
    // WriteOnly truncates, so each call replaces the whole file; loops that call this once per
    // case start each case from only the bytes given. The bytes are written as they are, with no
    // encoding or line-end change.
    void WriteFile(const QByteArray& text) {
        QFile file(SettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The directory is created with the fixture and removed, with everything in it, when the
    // fixture is destroyed, which happens after TearDown.
    QTemporaryDir dir_;
    QString previous_;
};

// The file's permission bits, without this user's view of them.
QFileDevice::Permissions ModeOf(const QString& name) {
    // Qt reports both owner bits and bits for the running user; the user bits are masked out so
    // that only the owner, group and other bits are compared.
    return QFile::permissions(name) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

// With no settings file, every reader returns its built-in default and overwrites values already
// set on the canvas, as the pen width of 5 becoming 1 shows.
TEST_F(Settings, FirstRunGivesTheDefaults) {
    Picture picture(4, 4);
    Canvas& canvas = picture.GetCanvas();
    canvas.Pen.Width = 5;
    ReadStyleDefaults(canvas);
    EXPECT_EQ(canvas.Pen.Width, 1);
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Font.Height, 8);
    EXPECT_EQ(canvas.Font.Name, QStringLiteral("宋体"));
    EXPECT_EQ(canvas.Font.Charset, 1);
    EXPECT_EQ(canvas.Font.Pitch, fpVariable);
    EXPECT_EQ(canvas.Font.Style, 0);
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("1:1"));
    const TTintOffsets tint = ReadTintOffsets();
    EXPECT_EQ(tint.Red, 255);
    EXPECT_EQ(tint.Green, 255);
    EXPECT_EQ(tint.Blue, 255);
    // Readers must not create the file; the later writer tests rely on a missing file meaning the
    // first run.
    EXPECT_FALSE(QFile::exists(SettingsFileName())) << "reading creates nothing";
}

// ReadInteger accepts decimal and 0x/0X hex values. A hex value above INT_MAX keeps its bit
// pattern, so 0x80000005 becomes the negative int with those bits. Text that does not parse, a
// bare "0x", an empty value and a decimal too large for int all give the default, 1.
TEST_F(Settings, IntegerEncodings) {
    struct Case {
        const char* text;
        int value;
    };
    for (const Case c : {Case{"0x3", 3}, Case{"abc", 1}, Case{"0x", 1}, Case{"-7", -7}, Case{"12", 12},
                         Case{"0XfF", 255}, Case{"0x80000005", static_cast<int>(0x80000005u)},
                         Case{"99999999999", 1}, Case{"", 1}}) {
        // The CRLF line ends also check that a trailing CR is not taken as part of the value.
        WriteFile(QByteArray("[Set]\r\nPen=") + c.text + "\r\n");
        EXPECT_EQ(TIniFile(SettingsFileName()).ReadInteger(QStringLiteral("Set"), QStringLiteral("Pen"), 1),
                  c.value)
            << c.text;
    }
}

// The stored font styles can only switch styles on: fsBold=0 leaves the bold already set, and
// fsItalic=2, which is non-zero, switches italic on.
TEST_F(Settings, StoredStylesAreOnlyEverAdded) {
    // The file holds both Size and Height, so the later Height must decide the result (-20);
    // Color=255 is the stored integer expected to read back as clRed.
    WriteFile("[Font]\nfsBold=0\nfsItalic=2\nHeight=-20\nSize=30\nName=Noto\n[Set]\nColor=255\n");
    Picture picture(4, 4);
    Canvas& canvas = picture.GetCanvas();
    canvas.Font.Add(fsBold);
    ReadStyleDefaults(canvas);
    EXPECT_TRUE(canvas.Font.Has(fsBold));
    EXPECT_TRUE(canvas.Font.Has(fsItalic));
    EXPECT_EQ(canvas.Font.Height, -20) << "Height is applied after Size";
    EXPECT_EQ(canvas.Font.Name, QStringLiteral("Noto"));
    EXPECT_EQ(canvas.Pen.Color, clRed);
}

// Each write is visible to the very next read, and separate writes of the ratio, the tint, the
// font and the pen do not overwrite one another's keys.
TEST_F(Settings, WritesCreateTheFileAndAreSeenAtOnce) {
    WriteScaleRatio(QStringLiteral("2:3"));
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("2:3"));
    // The tint offsets cover the full range from -255 to 255; -5 and 255 are read back below.
    WriteTintOffsets({-5, 10, 255});
    TFont font;
    font.Name = QStringLiteral("宋体");
    font.Height = -16;
    font.Add(fsStrikeOut);
    WriteFontDefaults(font);
    WritePenDefaults(4, clBlue);
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("2:3"));
    EXPECT_EQ(ReadTintOffsets().Red, -5);
    EXPECT_EQ(ReadTintOffsets().Blue, 255);
    Picture picture(4, 4);
    Canvas& canvas = picture.GetCanvas();
    ReadStyleDefaults(canvas);
    EXPECT_EQ(canvas.Font.Name, QStringLiteral("宋体"));
    EXPECT_EQ(canvas.Font.Height, -16);
    EXPECT_TRUE(canvas.Font.Has(fsStrikeOut));
    EXPECT_EQ(canvas.Pen.Width, 4);
    EXPECT_EQ(canvas.Pen.Color, clBlue);
}

// A write keeps the comment line, the other section holding a key of the same name, and the
// untouched Pen key in [Set]; only the Ruler value changes.
TEST_F(Settings, HandEditedLinesAndOtherSectionsSurviveAWrite) {
    WriteFile("; kept\n[Other]\nRuler=9:9\n[Set]\nRuler=1:1\nPen=2\n");
    WriteScaleRatio(QStringLiteral("4:5"));
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("4:5"));
    const TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Ruler"), QString()),
              QStringLiteral("9:9"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Set"), QStringLiteral("Pen"), 0), 2);
}

// 5000 digits are stored but only the first 2047 characters are returned.
TEST_F(Settings, LongTextsAreCutAt2047Characters) {
    WriteFile("[Set]\nRuler=" + QByteArray(5000, '7') + "\n");
    EXPECT_EQ(ReadScaleRatio().size(), 2047);
}

TEST_F(Settings, FailedWriteRaisesUnableToWrite) {
    // A directory in the file's place makes the write fail even for a user with full rights.
    QDir().mkdir(SettingsFileName()); // a folder where the file should be
    try {
        WriteScaleRatio(QStringLiteral("2:1"));
        FAIL() << "the write must fail";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unable to write to Kelvarn.ini"));
    }
    // After the failed write the folder still stands in the file's place, and the reader gives the
    // default, not the value that failed to write.
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("1:1"));
}

// A settings file that is a pipe or a link to a device reads as no file at
// once (the defaults) and is never replaced by a plain file.
TEST_F(Settings, APipeOrADeviceGivesTheDefaultsWithoutWaiting) {
    // mode 0600 makes a FIFO that a plain open would block on with no writer; the read must return
    // at once with the default.
    ASSERT_EQ(mkfifo(QFile::encodeName(SettingsFileName()).constData(), 0600), 0);
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("1:1"));
    // The write throws rather than replacing the pipe, and the check after it confirms that the
    // pipe is still there.
    EXPECT_THROW(WriteScaleRatio(QStringLiteral("2:1")), EIniFileException);
    EXPECT_TRUE(QFileInfo(SettingsFileName()).exists() && !QFileInfo(SettingsFileName()).isFile());
    ASSERT_TRUE(QFile::remove(SettingsFileName()));
    // The link points at a device, so it exists but is not a plain file; the read again gives the
    // default without reading from the device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), SettingsFileName()));
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("1:1"));
}

// What is there but cannot be read as settings is named for the status bar;
// a link is followed to a plain file both ways, and a link to nothing is
// never turned into a file where it points.
TEST_F(Settings, SettingsThatAreNoPlainFileAreNamedAndLinksAreFollowedOnlyToPlainFiles) {
    // An empty warning means nothing to report, both when there is no file and when there is a
    // plain one.
    EXPECT_EQ(SettingsFileWarning(), QString()) << "no file is the first run, not a fault";
    WriteFile("[Set]\nRuler=2:1\n");
    EXPECT_EQ(SettingsFileWarning(), QString());
    ASSERT_TRUE(QFile::remove(SettingsFileName()));

    struct Case {
        const char* what;
        std::function<void()> make;
        const char* warning;
    };
    const QString target = QDir::current().filePath(QStringLiteral("elsewhere.ini"));
    for (const Case& c : {
             Case{"pipe", [] { ASSERT_EQ(mkfifo(QFile::encodeName(SettingsFileName()).constData(), 0600), 0); },
                  "设置文件 Kelvarn.ini 不是普通文件，使用默认设置"},
             Case{"folder", [] { ASSERT_TRUE(QDir().mkdir(SettingsFileName())); },
                  "设置文件 Kelvarn.ini 不是普通文件，使用默认设置"},
             Case{"link to a device", [] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), SettingsFileName())); },
                  "设置文件 Kelvarn.ini 不是普通文件，使用默认设置"},
             Case{"link to nothing", [&] { ASSERT_TRUE(QFile::link(target, SettingsFileName())); },
                  "设置文件 Kelvarn.ini 是指向不存在的文件的链接，使用默认设置"},
         }) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(SettingsFileWarning(), QString::fromUtf8(c.warning));
        EXPECT_EQ(ReadScaleRatio(), QStringLiteral("1:1"));
        EXPECT_THROW(WriteScaleRatio(QStringLiteral("2:1")), EIniFileException);
        EXPECT_FALSE(QFileInfo::exists(target)) << "a write made the file a link points at";
        // A folder needs rmdir while a pipe or a link needs remove, so each case leaves the name
        // free for the next case.
        QFileInfo(SettingsFileName()).isDir() ? QDir().rmdir(SettingsFileName()) : QFile::remove(SettingsFileName());
    }

    // Through a link to a plain file both ways; the link stays a link.
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Set]\nRuler=3:1\n");
    }
    // The link target is a plain file, so reads and writes go through the link: 3:1 is read from
    // the target, 5:1 is written into it, and the link itself stays in place.
    ASSERT_TRUE(QFile::link(target, SettingsFileName()));
    EXPECT_EQ(SettingsFileWarning(), QString());
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("3:1"));
    WriteScaleRatio(QStringLiteral("5:1"));
    EXPECT_TRUE(QFileInfo(SettingsFileName()).isSymLink());
    EXPECT_EQ(TIniFile(target).ReadString(QStringLiteral("Set"), QStringLiteral("Ruler"), QString()),
              QStringLiteral("5:1"));
}

// A file of many keys reads in one pass: each key found once, the first of a
// repeated one counting, the case of keys and sections not mattering.
TEST_F(Settings, ManyKeysReadInOnePassWithTheFirstOfARepeatedKey) {
    // 20000 distinct keys are enough that reading them one at a time would be slow, which is what
    // the single-pass reading is meant to avoid.
    QByteArray text = "[Calibrations]\n";
    for (int i = 0; i < 20000; ++i)
        text += "lens" + QByteArray::number(i) + "=" + QByteArray::number(i + 1) + ":1\n";
    // The lower-case section header repeats [Calibrations]. Its LENS7 duplicates lens7 and is
    // ignored, while extra is new, which gives 20000 + 1 = 20001 entries. In [Set], ruler comes
    // before RULER, so 4:1 is the value read.
    text += "[calibrations]\nLENS7=9:9\nextra=2:3\n[Set]\nruler=4:1\nRULER=5:1\n";
    WriteFile(text);
    const std::vector<TCalibration> calibrations = ReadCalibrations();
    ASSERT_EQ(calibrations.size(), 20001u);
    // Index 7 holds lens7, written as 7 + 1 = 8, so it reads 8:1 and not the later 9:9.
    EXPECT_EQ(calibrations[7].Ratio, QStringLiteral("8:1"));
    EXPECT_EQ(calibrations.back().Name, QStringLiteral("extra"));
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("4:1"));
    // Several keys of one section written at once land in their section.
    WriteTintOffsets({-255, 0, 255});
    EXPECT_EQ(ReadTintOffsets().Red, -255);
    EXPECT_EQ(ReadTintOffsets().Blue, 255);
    EXPECT_EQ(ReadCalibrations().size(), 20001u);
}

// Hand-edited values beyond what a font or the tint can take are held to their
// ranges where they are read, before any arithmetic sees them.
TEST_F(Settings, OutOfRangeValuesAreHeldToTheirRanges) {
    struct Case {
        const char* file;
        int height, charset, red, green, blue;
    };
    // Each case gives a file and the expected height, charset and tint. Size 1610612736 leaves the
    // default height of 8. A Height of INT_MAX is limited to 16384 and INT_MIN to -16384. Charset
    // 300 gives 255 and -5 gives 0. Tint values beyond ±255 are held at ±255, including INT_MIN
    // and -300. In-range values such as -1, 17 and 0x7FFFFFFF are read as given, the last one then
    // limited to 255.
    for (const Case c :
         {Case{"[Font]\nSize=1610612736\n", 8, 1, 255, 255, 255},
          Case{"[Font]\nSize=-2147483648\nHeight=2147483647\n", 16384, 1, 255, 255, 255},
          Case{"[Font]\nHeight=-2147483648\nCharset=300\n", -16384, 255, 255, 255, 255},
          Case{"[Font]\nCharset=-5\n[Set]\nRed=2147483647\nGreen=-2147483648\nBlue=-300\n", 8, 0,
               255, -255, -255},
          Case{"[Set]\nRed=0x7FFFFFFF\nGreen=-1\nBlue=17\n", 8, 1, 255, -1, 17}}) {
        WriteFile(c.file);
        Picture picture(4, 4);
        Canvas& canvas = picture.GetCanvas();
        ReadStyleDefaults(canvas);
        EXPECT_EQ(canvas.Font.Height, c.height) << c.file;
        EXPECT_EQ(canvas.Font.Charset, c.charset) << c.file;
        // Whatever Size is stored, the size the font reports stays within twice MaxFontHeight.
        EXPECT_LE(std::abs(canvas.Font.Size()), 2 * MaxFontHeight) << c.file;
        const TTintOffsets tint = ReadTintOffsets();
        EXPECT_EQ(tint.Red, c.red) << c.file;
        EXPECT_EQ(tint.Green, c.green) << c.file;
        EXPECT_EQ(tint.Blue, c.blue) << c.file;
    }
}

TEST_F(Settings, SpacesAroundKeysAndValuesAreNotPartOfThem) {
    // Spaces and tabs around keys and values are trimmed, while the inner space of "Noto Sans" is
    // kept; the file also mixes \n and \r\n line ends.
    WriteFile("[Font]\n  Name =  Noto Sans \t\n[Set]\nRuler = 3:1\r\n Pen\t= 4 \n");
    const TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Font"), QStringLiteral("Name"), QString()),
              QStringLiteral("Noto Sans"));
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("3:1"));
    Picture picture(4, 4);
    Canvas& canvas = picture.GetCanvas();
    ReadStyleDefaults(canvas);
    EXPECT_EQ(canvas.Font.Name, QStringLiteral("Noto Sans"));
    EXPECT_EQ(canvas.Pen.Width, 4);
}

// A full disk, for a settings file that Qt buffers whole and for a long one.
TEST_F(Settings, WriteThatFailsPartWayKeepsTheFile) {
    // 600 comment lines make a file small enough for Qt to buffer whole, and 3000 make one long
    // enough to be written in parts; both must fail under the 4096-byte limit.
    for (const int comments : {600, 3000}) {
        QByteArray text = "[Set]\r\nRuler=3:2\r\n";
        for (int i = 0; i < comments; ++i)
            text += "; note " + QByteArray::number(i) + "\r\n";
        WriteFile(text);
        try {
            // The limit lasts only for this scope, so the checks after the catch run without it.
            FileSizeLimit full(4096);
            WriteScaleRatio(QStringLiteral("5:4"));
            ADD_FAILURE() << "the write must fail with " << comments << " comment lines";
        } catch (const EIniFileException& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Unable to write to Kelvarn.ini"));
        }
        // The original bytes are unchanged, so a failed write leaves the old file complete rather
        // than cut short.
        EXPECT_EQ(FileBytes(SettingsFileName()), text) << comments;
        // The settings file is the only file in the directory, so no partly written temporary file
        // is left behind.
        EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{SettingsFileName()});
    }
}

// Older files are in the system's Chinese code page; they read as such and
// are written back in it, so no other program's text is lost.
TEST_F(Settings, ChineseCodePageFileReadsAndIsWrittenBackInItsOwnEncoding) {
    const QByteArray songTi = "\xCB\xCE\xCC\xE5"; // "宋体"
    const QByteArray note = "; \xB1\xB8\xD7\xA2"; // "备注", another program's comment
    WriteFile("[Font]\r\nName=" + songTi + "\r\n" + note + "\r\n");
    const TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Font"), QStringLiteral("Name"), QString()), QStringLiteral("宋体"));
    WriteScaleRatio(QStringLiteral("2:1"));
    // The new [Set] section is added at the end in the file's CRLF style, and every earlier byte,
    // the comment included, is left as it was.
    EXPECT_EQ(FileBytes(SettingsFileName()),
              "[Font]\r\nName=" + songTi + "\r\n" + note + "\r\n[Set]\r\nRuler=2:1\r\n");
    TFont font;
    font.Name = QStringLiteral("黑体");
    WriteFontDefaults(font);
    // The new font name is stored in the file's own code page, not in UTF-8.
    EXPECT_TRUE(FileBytes(SettingsFileName()).contains("Name=\xBA\xDA\xCC\xE5"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Font"), QStringLiteral("Name"), QString()), QStringLiteral("黑体"));
}

// A file the program creates itself is written in UTF-8 and has no byte-order mark.
TEST_F(Settings, NewFileIsUtf8) {
    TFont font;
    font.Name = QStringLiteral("宋体");
    WriteFontDefaults(font);
    EXPECT_TRUE(FileBytes(SettingsFileName()).contains("Name=" + QStringLiteral("宋体").toUtf8()));
    EXPECT_FALSE(FileBytes(SettingsFileName()).startsWith("\xEF\xBB\xBF"));
}

// However many byte-order marks an editor left, and whichever line ends it
// wrote, the first section is read; a rewrite keeps one mark and the line ends.
TEST_F(Settings, ByteOrderMarksAndLineEnds) {
    const QByteArray bom = "\xEF\xBB\xBF";
    struct Case {
        QByteArray marks;
        QByteArray lineEnd;
    };
    // The cases mix no mark, one mark and several marks with CRLF, LF and bare CR line ends. A
    // bare CR end must still split the lines, so that Ruler and Pen are read as separate keys.
    for (const Case& c : {Case{bom, "\r\n"}, Case{bom + bom, "\r\n"}, Case{bom + bom + bom, "\n"},
                          Case{"", "\r"}, Case{bom + bom, "\r"}, Case{"", "\n"}}) {
        const QByteArray end = c.lineEnd;
        WriteFile(c.marks + "[Set]" + end + "Ruler=3:2" + end + "Pen=4" + end);
        EXPECT_EQ(ReadScaleRatio(), QStringLiteral("3:2")) << c.marks.size() << " marks, " << end.size();
        WriteScaleRatio(QStringLiteral("7:5"));
        EXPECT_EQ(ReadScaleRatio(), QStringLiteral("7:5")) << "the value just written reads back";
        // After the rewrite, any number of marks becomes exactly one and no marks stays none; the
        // line end of each case is kept and Pen=4 is untouched.
        EXPECT_EQ(FileBytes(SettingsFileName()),
                  (c.marks.isEmpty() ? QByteArray() : bom) + "[Set]" + end + "Ruler=7:5" + end + "Pen=4" + end);
    }
}

TEST_F(Settings, RewriteKeepsTheFilesModeAndRefusesAReadOnlyFile) {
    WriteFile("[Set]\r\nRuler=3:2\r\n");
    // A file that only its owner may read and write keeps exactly that mode after the rewrite.
    QFile::setPermissions(SettingsFileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WriteScaleRatio(QStringLiteral("4:3"));
    EXPECT_EQ(ModeOf(SettingsFileName()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // With no write bit set, the write must be refused rather than the file being replaced; the
    // value and the mode after the catch show that nothing changed.
    QFile::setPermissions(SettingsFileName(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    try {
        WriteScaleRatio(QStringLiteral("2:1"));
        ADD_FAILURE() << "a read-only settings file is replaced";
    } catch (const EIniFileException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unable to write to Kelvarn.ini"));
    }
    EXPECT_EQ(ReadScaleRatio(), QStringLiteral("4:3"));
    EXPECT_EQ(ModeOf(SettingsFileName()), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
}

// With no file, the display unit is centimetres with 1 decimal and there is no active calibration.
// Each unit with 0 and with MaxDecimals decimals reads back as written. An empty calibration name
// is a value of its own, distinct from having no name.
TEST_F(Settings, UnitDecimalsAndCalibrationReadBackAndHandEditsAreHeldToWhatTheProgramWrites) {
    EXPECT_EQ(ReadDisplayUnit(), (TDisplayUnit{TLengthUnit::Centimetre, 1}));
    EXPECT_EQ(ReadActiveCalibration(), std::nullopt);
    for (const TLengthUnit unit : AllLengthUnits)
        for (const int decimals : {0, MaxDecimals}) {
            WriteDisplayUnit({unit, decimals});
            EXPECT_EQ(ReadDisplayUnit(), (TDisplayUnit{unit, decimals}));
        }
    for (const std::optional<QString>& name :
         {std::optional<QString>(QStringLiteral("显微镜 10× , 旧")), std::optional<QString>(QString()),
          std::optional<QString>()}) {
        WriteActiveCalibration(name);
        EXPECT_EQ(ReadActiveCalibration(), name);
    }
    // The smallest and the largest ratio a calibration can make, in every unit.
    for (const char* ratio : {"0.000000777605:1", "19200000:1"})
        for (const TLengthUnit unit : AllLengthUnits) {
            // The two ratios are the bounds named above; each written calibration must read back
            // as the only entry, so every write replaces the one before.
            const TCalibration calibration{QStringLiteral("镜头"), QLatin1String(ratio), {unit, MaxDecimals}};
            WriteCalibration(calibration);
            EXPECT_EQ(ReadCalibrations(), std::vector<TCalibration>{calibration});
        }

    struct Case {
        const char* file;
        TDisplayUnit units;
    };
    // An unknown unit falls back to centimetres while Decimals=9 is limited to 4. A padded " mm "
    // is trimmed and read as millimetres, with INT_MIN decimals raised to 0. An empty unit and
    // non-numeric decimals give the defaults.
    for (const Case c : {Case{"[Set]\nUnit=km\nDecimals=9\n", {TLengthUnit::Centimetre, 4}},
                         Case{"[Set]\nUnit= mm \nDecimals=-2147483648\n", {TLengthUnit::Millimetre, 0}},
                         Case{"[Set]\nUnit=\nDecimals=x\n", {TLengthUnit::Centimetre, 1}}}) {
        WriteFile(c.file);
        EXPECT_EQ(ReadDisplayUnit(), c.units) << c.file;
    }
}

// With no file, the style is automatic size with sizes shown; every combination the program can
// write reads back unchanged.
TEST_F(Settings, LabelStyleReadsBackAndHandEditsOutsideTheChoicesGiveTheDefault) {
    EXPECT_EQ(ReadLabelStyle(), (TLabelStyle{TLabelSize::Auto, TShapeValues::Sizes}));
    for (const TLabelSize size : {TLabelSize::Auto, TLabelSize::Fixed})
        for (const TShapeValues shown : {TShapeValues::None, TShapeValues::Sizes, TShapeValues::SizesAndArea}) {
            WriteLabelStyle({size, shown});
            EXPECT_EQ(ReadLabelStyle(), (TLabelStyle{size, shown}));
        }
    struct Case {
        const char* file;
        TLabelStyle style;
    };
    // Values outside the choices (2, 3, -1, INT_MIN) give the value-initialized style. A padded "
    // 1 " is read as Fixed, while "x" for ShapeValues gives Sizes.
    for (const Case c : {Case{"[Font]\nLabelSize=2\nShapeValues=3\n", {}},
                         Case{"[Font]\nLabelSize=-1\nShapeValues=-2147483648\n", {}},
                         Case{"[Font]\nLabelSize= 1 \nShapeValues=x\n", {TLabelSize::Fixed, TShapeValues::Sizes}}}) {
        WriteFile(c.file);
        EXPECT_EQ(ReadLabelStyle(), c.style) << c.file;
    }
}
