#include "ui/RulerSet.h"

#include "core/Document.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

TFrmRulerSet::TFrmRulerSet(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("输入图像比例尺"));
    setFixedSize(217, 129);

    GroupBox2 = new QGroupBox(QStringLiteral("比例尺大小"), this);
    GroupBox2->setGeometry(6, 5, 203, 113);
    Label5 = new QLabel(QStringLiteral("比例尺："), GroupBox2);
    Label5->setGeometry(10, 35, 65, 16);
    EdtRuler = new QLineEdit(QStringLiteral("1:1"), GroupBox2);
    EdtRuler->setGeometry(67, 31, 121, 21);
    CheckBox1 = new QCheckBox(QStringLiteral("显示"), GroupBox2);
    CheckBox1->setGeometry(10, 57, 97, 17);
    // Neither button is the default: Enter in the ratio confirms nothing.
    btn_Ok = new QPushButton(QStringLiteral("确定"), GroupBox2);
    btn_Ok->setGeometry(34, 79, 75, 25);
    btn_Ok->setAutoDefault(false);
    Btn_Close = new QPushButton(QStringLiteral("取消"), GroupBox2);
    Btn_Close->setGeometry(116, 79, 75, 25);
    Btn_Close->setAutoDefault(false);

    connect(btn_Ok, &QPushButton::clicked, this, &TFrmRulerSet::btn_OkClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

TScaleChoice TFrmRulerSet::Chosen() const {
    return {EdtRuler->text(), CheckBox1->isChecked()};
}

void TFrmRulerSet::SetChoice(const TScaleChoice& scale) {
    EdtRuler->setText(scale.Ratio);
    CheckBox1->setChecked(scale.ShowScaleBar);
}

void TFrmRulerSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    tag_ = 0;
    EdtRuler->setFocus();
}

void TFrmRulerSet::btn_OkClick() {
    if (!IsScaleRatio(EdtRuler->text())) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Torvane"),
                        QStringLiteral("比例值格式不正确"), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    tag_ = Confirmed;
    accept();
}
