/*
 * Dialog for an image's scale ratio, its display unit and decimals, and whether a scale bar shows,
 * plus the named calibrations read through ReadCalibrations. Choosing a calibration fills in its
 * ratio and units, and saving or deleting one relists them. Chosen() names the calibration only
 * while the ratio text still equals the ratio it filled in. SetChoice loads an earlier choice,
 * showEvent clears the tag, and only 确定 with a valid ratio sets it to Confirmed.
 */
#include "ui/RulerSet.h"

#include "core/Document.h"
#include "core/Settings.h"
#include "ui/UnitChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Where a list item keeps its calibration's name, unit and decimals; its
// ratio is the item data.
constexpr int kNameRole = Qt::UserRole + 1;
// The unit is kept as its integer value and cast back to TLengthUnit when the item is chosen.
constexpr int kUnitRole = Qt::UserRole + 2;
constexpr int kDecimalsRole = Qt::UserRole + 3;
} // namespace

TFrmRulerSet::TFrmRulerSet(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("输入图像比例尺"));
    setFixedSize(217, 233);

    GroupBox2 = new QGroupBox(QStringLiteral("比例尺大小"), this);
    GroupBox2->setGeometry(6, 5, 203, 141);
    Label5 = new QLabel(QStringLiteral("比例尺："), GroupBox2);
    Label5->setGeometry(10, 35, 65, 16);
    EdtRuler = new QLineEdit(QStringLiteral("1:1"), GroupBox2);
    EdtRuler->setGeometry(67, 31, 121, 21);
    CheckBox1 = new QCheckBox(QStringLiteral("显示"), GroupBox2);
    CheckBox1->setGeometry(10, 57, 97, 17);
    LblUnit = new QLabel(QStringLiteral("单位："), GroupBox2);
    LblUnit->setGeometry(10, 83, 50, 16);
    CmbUnit = MakeUnitBox(GroupBox2);
    CmbUnit->setGeometry(67, 80, 64, 22);
    CmbUnit->setToolTip(QStringLiteral("单位"));
    SpnDecimals = MakeDecimalsBox(GroupBox2);
    SpnDecimals->setGeometry(137, 80, 51, 22);
    SpnDecimals->setToolTip(QStringLiteral("小数位数"));
    // The default units show until SetChoice or a calibration replaces them.
    ShowUnits(CmbUnit, SpnDecimals, TDisplayUnit());
    // Neither button is the default: Enter in the ratio confirms nothing.
    btn_Ok = new QPushButton(QStringLiteral("确定"), GroupBox2);
    btn_Ok->setGeometry(34, 107, 75, 25);
    btn_Ok->setAutoDefault(false);
    Btn_Close = new QPushButton(QStringLiteral("取消"), GroupBox2);
    Btn_Close->setGeometry(116, 107, 75, 25);
    Btn_Close->setAutoDefault(false);

    GroupBox3 = new QGroupBox(QStringLiteral("已存标定"), this);
    GroupBox3->setGeometry(6, 150, 203, 77);
    CmbCalibrations = new QComboBox(GroupBox3);
    CmbCalibrations->setGeometry(10, 20, 181, 22);
    CmbCalibrations->setPlaceholderText(QStringLiteral("选择已存标定"));
    BtnSaveCalibration = new QPushButton(QStringLiteral("保存..."), GroupBox3);
    BtnSaveCalibration->setGeometry(34, 46, 75, 25);
    BtnSaveCalibration->setAutoDefault(false);
    BtnDeleteCalibration = new QPushButton(QStringLiteral("删除"), GroupBox3);
    BtnDeleteCalibration->setGeometry(116, 46, 75, 25);
    BtnDeleteCalibration->setAutoDefault(false);
    ListCalibrations(QString());

    connect(btn_Ok, &QPushButton::clicked, this, &TFrmRulerSet::btn_OkClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a user's choice, not on setCurrentIndex. Selecting an item in
    // ListCalibrations therefore never overwrites the ratio or units.
    connect(CmbCalibrations, &QComboBox::activated, this, &TFrmRulerSet::CmbCalibrationsActivated);
    connect(BtnSaveCalibration, &QPushButton::clicked, this, &TFrmRulerSet::BtnSaveCalibrationClick);
    connect(BtnDeleteCalibration, &QPushButton::clicked, this, &TFrmRulerSet::BtnDeleteCalibrationClick);
}

void TFrmRulerSet::ListCalibrations(const QString& chosen) {
    CmbCalibrations->clear();
    for (const TCalibration& calibration : ReadCalibrations()) {
        // The visible text joins the name, ratio and unit name. The ratio itself is the item's
        // default data, which CmbCalibrationsActivated copies into the ratio box.
        CmbCalibrations->addItem(calibration.Name + QStringLiteral("  (") + calibration.Ratio + QStringLiteral(", ") +
                                     UnitName(calibration.Units.Unit) + QLatin1Char(')'),
                                 calibration.Ratio);
        const int item = CmbCalibrations->count() - 1;
        CmbCalibrations->setItemData(item, calibration.Name, kNameRole);
        CmbCalibrations->setItemData(item, static_cast<int>(calibration.Units.Unit), kUnitRole);
        CmbCalibrations->setItemData(item, calibration.Units.Decimals, kDecimalsRole);
    }
    // Nothing stays selected, so the placeholder shows, unless a stored name equals chosen. With
    // equal names, the last one matching wins.
    CmbCalibrations->setCurrentIndex(-1);
    for (int i = 0; i < CmbCalibrations->count(); ++i)
        if (CmbCalibrations->itemData(i, kNameRole).toString() == chosen)
            CmbCalibrations->setCurrentIndex(i);
    // Delete works on the current item, so it is enabled only while one is selected.
    BtnDeleteCalibration->setEnabled(CmbCalibrations->currentIndex() >= 0);
}

void TFrmRulerSet::CmbCalibrationsActivated(int index) {
    if (index < 0)
        return;
    // Both are recorded so that Chosen() can later tell whether the ratio text was edited since.
    calibrationRatio_ = CmbCalibrations->itemData(index).toString();
    calibration_ = CmbCalibrations->itemData(index, kNameRole).toString();
    EdtRuler->setText(calibrationRatio_);
    ShowUnits(CmbUnit, SpnDecimals,
              {static_cast<TLengthUnit>(CmbCalibrations->itemData(index, kUnitRole).toInt()),
               CmbCalibrations->itemData(index, kDecimalsRole).toInt()});
    BtnDeleteCalibration->setEnabled(true);
}

void TFrmRulerSet::BtnSaveCalibrationClick() {
    // The ratio is checked before the name is asked for, so an invalid ratio is never stored.
    if (!IsScaleRatio(EdtRuler->text())) {
        Warn(QStringLiteral("比例值格式不正确"));
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("保存标定"), QStringLiteral("标定名称："),
                                               QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    // ok is false when the name dialog is cancelled, and then nothing is saved.
    if (!ok)
        return;
    // size() counts UTF-16 code units of the trimmed name.
    if (name.size() > MaxCalibrationNameLength) {
        Warn(QStringLiteral("标定名称最多 %1 个字符").arg(MaxCalibrationNameLength));
        return;
    }
    if (!IsCalibrationName(name)) {
        Warn(QStringLiteral("标定名称不能为空，不能含有“=”，也不能以“[”或“;”开头"));
        return;
    }
    // The ratio is stored trimmed, while calibrationRatio_ keeps the text as shown. " 1:50" is
    // saved as "1:50" yet still counts as calibrated while the box holds " 1:50".
    WriteCalibration({name, EdtRuler->text().trimmed(), ChosenUnits(CmbUnit, SpnDecimals)});
    calibrationRatio_ = EdtRuler->text();
    calibration_ = name;
    // Relisting selects the new name, which also enables delete.
    ListCalibrations(name);
}

void TFrmRulerSet::BtnDeleteCalibrationClick() {
    const int index = CmbCalibrations->currentIndex();
    if (index < 0)
        return;
    // The name comes from the item's data rather than its visible text. After deleting, the relist
    // selects nothing.
    DeleteCalibration(CmbCalibrations->itemData(index, kNameRole).toString());
    ListCalibrations(QString());
}

void TFrmRulerSet::Warn(const QString& message) {
    // A modal box over this dialog, titled with the application's name.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Torvane"), message, QMessageBox::Ok, this);
    box.exec();
}

TScaleChoice TFrmRulerSet::Chosen() const {
    // With calibration "A" at "1:50", typing "1:40" drops the name from the choice, and typing
    // "1:50" again brings it back.
    const bool calibrated = calibration_ && EdtRuler->text() == calibrationRatio_;
    return {EdtRuler->text(), CheckBox1->isChecked(), ChosenUnits(CmbUnit, SpnDecimals),
            calibrated ? calibration_ : std::nullopt};
}

void TFrmRulerSet::SetChoice(const TScaleChoice& scale) {
    EdtRuler->setText(scale.Ratio);
    CheckBox1->setChecked(scale.ShowScaleBar);
    ShowUnits(CmbUnit, SpnDecimals, scale.Units);
    // A loaded choice stays calibrated until its ratio is edited, and the list shows its
    // calibration if that name is still stored.
    calibration_ = scale.Calibration;
    calibrationRatio_ = scale.Ratio;
    ListCalibrations(scale.Calibration.value_or(QString()));
}

void TFrmRulerSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The tag is cleared on every showing, so a dialog shown again after an earlier 确定 starts
    // unconfirmed.
    tag_ = 0;
    EdtRuler->setFocus();
}

void TFrmRulerSet::btn_OkClick() {
    // An invalid ratio keeps the dialog open with the tag unchanged.
    if (!IsScaleRatio(EdtRuler->text())) {
        Warn(QStringLiteral("比例值格式不正确"));
        return;
    }
    tag_ = Confirmed;
    accept();
}
