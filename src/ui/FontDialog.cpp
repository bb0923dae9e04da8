/*
 * Builds a dialog around an embedded Qt font chooser, with a colour box and two label-option
 * boxes, and converts between the program's font choice and these widgets. SetChoice fills the
 * widgets and remembers both the font it was given and the family the chooser ended up showing for
 * it. ChosenFont compares the chooser's current family with that remembered one to decide whether
 * to keep the original name and pitch. The charset always comes from the font given to SetChoice,
 * so SetChoice must run before Chosen for the result to carry it.
 */
#include "ui/FontDialog.h"

#include "ui/ColorBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

TFontDialog::TFontDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("字体"));
    // Qt's chooser, held as a part of this dialog, without buttons of its own.
    Fonts = new QFontDialog(this);
    // Qt::Widget turns the font dialog into a plain child laid out inside this dialog, instead of
    // a window of its own.
    Fonts->setWindowFlags(Qt::Widget);
    Fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    Fonts->setSizeGripEnabled(false);

    ColorLabel = new QLabel(QStringLiteral("颜色："), this);
    ColorBox = new TColorBox(this);
    ColorLabel->setBuddy(ColorBox);
    CmbLabelSize = new QComboBox(this);
    CmbLabelSize->addItems({QStringLiteral("自动"), QStringLiteral("固定")});
    auto* labelSizeLabel = new QLabel(QStringLiteral("标注字号："), this);
    labelSizeLabel->setBuddy(CmbLabelSize);
    CmbShapeValues = new QComboBox(this);
    CmbShapeValues->addItems({QStringLiteral("无"), QStringLiteral("尺寸"), QStringLiteral("尺寸和面积")});
    auto* shapeValuesLabel = new QLabel(QStringLiteral("图上显示："), this);
    shapeValuesLabel->setBuddy(CmbShapeValues);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(ColorLabel);
    colourRow->addWidget(ColorBox);
    colourRow->addSpacing(16);
    colourRow->addWidget(labelSizeLabel);
    colourRow->addWidget(CmbLabelSize);
    colourRow->addSpacing(16);
    colourRow->addWidget(shapeValuesLabel);
    colourRow->addWidget(CmbShapeValues);
    colourRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Fonts);
    layout->addLayout(colourRow);
    layout->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TFontDialog::SetChoice(const TFontChoice& choice) {
    const TFont& font = choice.Font;
    // The enum values are used directly as combo indexes, so the items added in the constructor
    // must stay in the enums' order.
    CmbLabelSize->setCurrentIndex(int(choice.Labels.Size));
    CmbShapeValues->setCurrentIndex(int(choice.Labels.ShapeValues));
    initial_ = font;
    QFont shown(font.Name);
    // Size() may be negative or zero. Its magnitude is shown, at least 1 point.
    shown.setPointSize(std::max(1, std::abs(font.Size())));
    shown.setBold(font.Has(fsBold));
    shown.setItalic(font.Has(fsItalic));
    shown.setUnderline(font.Has(fsUnderline));
    shown.setStrikeOut(font.Has(fsStrikeOut));
    Fonts->setCurrentFont(shown);
    // Records the family the chooser actually selected, which ChosenFont compares against.
    initialFamily_ = Fonts->currentFont().family();
    ColorBox->SetSelected(font.Color);
}

TFontChoice TFontDialog::Chosen() const {
    return {ChosenFont(), {TLabelSize(CmbLabelSize->currentIndex()), TShapeValues(CmbShapeValues->currentIndex())}};
}

TFont TFontDialog::ChosenFont() const {
    const QFont chosen = Fonts->currentFont();
    TFont font;
    // A face shown under another name (a substitute for "宋体") keeps its own
    // name and pitch while the user leaves it as it was.
    if (chosen.family() == initialFamily_) {
        font.Name = initial_.Name;
        font.Pitch = initial_.Pitch;
    } else {
        font.Name = chosen.family();
        font.Pitch = QFontDatabase::isFixedPitch(chosen.family()) ? fpFixed : fpVariable;
    }
    font.SetSize(chosen.pointSize());
    font.Color = ColorBox->Selected();
    // The chooser offers no charset, so it always comes from the font SetChoice was given.
    font.Charset = initial_.Charset;
    // Style is rebuilt from only the four effects the chooser shows. Any other style bit of the
    // initial font is not carried over.
    font.Style = 0;
    if (chosen.bold())
        font.Add(fsBold);
    if (chosen.italic())
        font.Add(fsItalic);
    if (chosen.underline())
        font.Add(fsUnderline);
    if (chosen.strikeOut())
        font.Add(fsStrikeOut);
    return font;
}
