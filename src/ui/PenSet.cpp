/*
 * Builds the pen dialog at fixed pixel positions in a fixed-size window. A colour box and a width
 * spin edit (1 to 6, starting at 3) sit in a group box with OK and Cancel buttons. SetChoice loads
 * a pen into the two controls and Chosen reads them back. Only the OK handler sets the tag to
 * Confirmed; Cancel rejects without touching it.
 */
#include "ui/PenSet.h"

#include "ui/ColorBox.h"
#include "ui/SpinEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TFrmPenSet::TFrmPenSet(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("画笔属性设置"));
    setFixedSize(212, 126);

    GroupBox2 = new QGroupBox(QStringLiteral("画笔属性"), this);
    GroupBox2->setGeometry(6, 5, 200, 113);
    Label4 = new QLabel(QStringLiteral("画笔颜色："), GroupBox2);
    Label4->setGeometry(10, 20, 63, 16);
    PenColorBox = new TColorBox(GroupBox2);
    PenColorBox->setGeometry(80, 17, 109, 22);
    Label5 = new QLabel(QStringLiteral("画笔宽度："), GroupBox2);
    Label5->setGeometry(10, 46, 65, 16);
    EdtPenWidth = new TSpinEdit(GroupBox2);
    EdtPenWidth->setGeometry(80, 43, 109, 22);
    EdtPenWidth->setRange(1, 6);
    EdtPenWidth->setValue(3);
    btn_Ok = new QPushButton(QStringLiteral("确定"), GroupBox2);
    btn_Ok->setGeometry(31, 76, 75, 25);
    btn_Ok->setDefault(true);
    Btn_Close = new QPushButton(QStringLiteral("取消"), GroupBox2);
    Btn_Close->setGeometry(113, 76, 75, 25);
    // With auto-default off, Enter still presses 确定 while 取消 has focus.
    Btn_Close->setAutoDefault(false);

    connect(btn_Ok, &QPushButton::clicked, this, &TFrmPenSet::btn_OkClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

TPenChoice TFrmPenSet::Chosen() const {
    // Reads the controls at call time, so it reflects whatever the user left in them, confirmed or
    // not.
    return {EdtPenWidth->Value(), PenColorBox->Selected()};
}

void TFrmPenSet::SetChoice(const TPenChoice& pen) {
    EdtPenWidth->setValue(pen.Width);
    PenColorBox->SetSelected(pen.Color);
}

void TFrmPenSet::btn_OkClick() {
    // The tag is set before accept, so IsConfirmed is already true when exec returns.
    tag_ = Confirmed;
    accept();
}
