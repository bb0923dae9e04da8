#pragma once

#include <QSpinBox>

// A whole-number spin field that keeps its value within its range when a value
// is assigned and when it loses the focus. Any text may stand in it while the
// user types; text that is not a whole number reads as the minimum.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

    // The value the text in the field stands for, clamped to the range.
    int Value() const;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    int valueFromText(const QString& text) const override;
};
