#include "ui/Calibrate.h"

#include "core/Document.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCalibrate::TFrmCalibrate(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("按直线标定"));
    LblPixels = new QLabel(this);
    EdtLength = new QLineEdit(this);
    LblError = new QLabel(this);
    LblError->setStyleSheet(QStringLiteral("color: red"));
    LblError->setWordWrap(true);
    btn_Ok = new QPushButton(QStringLiteral("确定"), this);
    Btn_Close = new QPushButton(QStringLiteral("取消"), this);
    btn_Ok->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("直线长度："), LblPixels);
    form->addRow(QStringLiteral("实际长度（厘米）："), EdtLength);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Ok);
    buttons->addWidget(Btn_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LblError);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btn_Ok, &QPushButton::clicked, this, &TFrmCalibrate::btn_OkClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCalibrate::SetChoice(const TLineCalibration& calibration) {
    chosen_ = calibration;
    LblPixels->setText(QString::number(calibration.PixelLength, 'f', 1) + QStringLiteral(" 像素"));
    EdtLength->clear();
    EdtLength->setFocus();
}

void TFrmCalibrate::btn_OkClick() {
    const std::optional<double> centimetres = PositiveNumberOf(EdtLength->text());
    if (!centimetres) {
        LblError->setText(QStringLiteral("实际长度必须是大于 0 的数字，例如 5 或 2.5"));
        EdtLength->setFocus();
        return;
    }
    chosen_.Centimetres = *centimetres;
    confirmed_ = true;
    accept();
}
