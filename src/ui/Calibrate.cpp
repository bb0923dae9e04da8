/*
 * Dialog that turns a drawn line's pixel length into a calibration. SetChoice loads the line's
 * length, units and name into the fields and empties the length field. The OK button checks the
 * entered length, the ratio it yields and the name, in that order. At the first failure it shows
 * the problem in the red label, focuses that field and stays open. Only when every check passes
 * are the values stored in chosen_, confirmed_ set and the dialog accepted. Cancel rejects without
 * touching chosen_.
 */
#include "ui/Calibrate.h"

#include "core/Calibration.h"
#include "core/Document.h"
#include "core/Settings.h"
#include "ui/UnitChoice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// These flags give a title bar with only a close button, with no minimise or maximise.
TFrmCalibrate::TFrmCalibrate(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("按直线标定"));
    LblPixels = new QLabel(this);
    EdtLength = new QLineEdit(this);
    CmbUnit = MakeUnitBox(this);
    SpnDecimals = MakeDecimalsBox(this);
    EdtName = new QLineEdit(this);
    EdtName->setPlaceholderText(QStringLiteral("可不填"));
    LblError = new QLabel(this);
    LblError->setStyleSheet(QStringLiteral("color: red"));
    LblError->setWordWrap(true);
    btn_Ok = new QPushButton(QStringLiteral("确定"), this);
    Btn_Close = new QPushButton(QStringLiteral("取消"), this);
    btn_Ok->setDefault(true);

    auto* length = new QHBoxLayout;
    length->addWidget(EdtLength, 1);
    length->addWidget(CmbUnit);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("直线长度："), LblPixels);
    form->addRow(QStringLiteral("实际长度："), length);
    form->addRow(QStringLiteral("小数位数："), SpnDecimals);
    form->addRow(QStringLiteral("保存为："), EdtName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Ok);
    buttons->addWidget(Btn_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LblError);
    layout->addLayout(buttons);
    // The dialog keeps to its layout's size hint and cannot be resized. It grows when the wrapped
    // error text appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btn_Ok, &QPushButton::clicked, this, &TFrmCalibrate::btn_OkClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCalibrate::SetChoice(const TLineCalibration& calibration) {
    chosen_ = calibration;
    // Shown with one decimal: 123.456 pixels reads "123.5 像素".
    LblPixels->setText(QString::number(calibration.PixelLength, 'f', 1) + QStringLiteral(" 像素"));
    // The length field starts empty on each call, so an earlier entry is never reused.
    EdtLength->clear();
    ShowUnits(CmbUnit, SpnDecimals, calibration.Units);
    EdtName->setText(calibration.Name);
    EdtLength->setFocus();
}

void TFrmCalibrate::btn_OkClick() {
    const std::optional<double> length = PositiveNumberOf(EdtLength->text());
    if (!length) {
        LblError->setText(QStringLiteral("实际长度必须是大于 0 的数字，例如 5 或 2.5"));
        EdtLength->setFocus();
        return;
    }
    // A length so small or large that no ratio measures with it finitely.
    const TDisplayUnit units = ChosenUnits(CmbUnit, SpnDecimals);
    // The entered length is divided by the unit's UnitsPerCentimetre before CalibratedRatio pairs
    // it with the pixel length, so the ratio does not depend on the unit chosen.
    if (!IsScaleRatio(CalibratedRatio(chosen_.PixelLength, *length / UnitsPerCentimetre(units.Unit)))) {
        LblError->setText(QStringLiteral("实际长度超出可标定的范围"));
        EdtLength->setFocus();
        return;
    }
    // The name is trimmed first. An empty name is allowed and skips the character check below.
    const QString name = EdtName->text().trimmed();
    if (name.size() > MaxCalibrationNameLength) {
        LblError->setText(QStringLiteral("标定名称最多 %1 个字符").arg(MaxCalibrationNameLength));
        EdtName->setFocus();
        return;
    }
    if (!name.isEmpty() && !IsCalibrationName(name)) {
        LblError->setText(QStringLiteral("标定名称不能含有“=”，也不能以“[”或“;”开头"));
        EdtName->setFocus();
        return;
    }
    // chosen_ changes only after every check has passed, so a refused OK leaves it as SetChoice
    // set it. PixelLength is kept from there.
    chosen_.Length = *length;
    chosen_.Units = units;
    chosen_.Name = name;
    confirmed_ = true;
    accept();
}
