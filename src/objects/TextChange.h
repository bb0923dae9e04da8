#pragma once

#include "core/EditStep.h"

#include <QString>

class TText;

// A text box's text corrected after it was finished: the text before and after.
class TTextChange : public TEditStep {
public:
    TTextChange(TVectorGraph* document, TText* target, QString before, QString after);

    QString GetCaption() const override;
    void Apply() override;
    void Revert() override;

    // Not owned; none for a box an older annotation file no longer had.
    TText* Target;
    QString Before;
    QString After;
};

// Asks for the box's text in the entry window, which opens with the text as
// it stands. A changed text becomes a step in the history; a text left as it
// was, emptied or abandoned leaves the box as it is. True when the text changed.
bool EditText(TVectorGraph& document, TText& box);
