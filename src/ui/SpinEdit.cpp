/*
 * Lets the field hold any text while the user types. validate calls only in-range whole numbers
 * Acceptable and leaves all other text Intermediate, which Qt never blocks. fixup and Value both
 * read the text through valueFromText, so both get the same clamped number.
 */
#include "ui/SpinEdit.h"

#include <QLineEdit>
#include <algorithm>
#include <optional>

namespace {
std::optional<int> WholeNumber(const QString& text) {
    bool whole = false;
    const int number = text.trimmed().toInt(&whole);
    return whole ? std::optional<int>(number) : std::nullopt;
}
} // namespace

int TSpinEdit::Value() const {
    return valueFromText(lineEdit()->text());
}

QValidator::State TSpinEdit::validate(QString& text, int&) const {
    const std::optional<int> number = WholeNumber(text);
    return number && *number >= minimum() && *number <= maximum() ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString& text) const {
    text = textFromValue(valueFromText(text));
}

int TSpinEdit::valueFromText(const QString& text) const {
    // Text that is not a whole number becomes minimum() before clamping. In the range 0..99, "abc"
    // gives 0, " 42 " gives 42, and "500" gives 99.
    return std::clamp(WholeNumber(text).value_or(minimum()), minimum(), maximum());
}
