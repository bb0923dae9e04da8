#pragma once

#include "core/EditStep.h"

// The pen and font an object draws with.
struct TLook {
    TPen Pen;
    TFont Font;
    bool operator==(const TLook&) const = default;
};

TLook LookOf(const TGraphics& object);

// A finished object's pen or font changed with the 画笔 or 字体 command.
class TStyleChange : public TEditStep {
public:
    TStyleChange(TVectorGraph* document, TGraphics* target, TLook before, TLook after);

    QString GetCaption() const override;
    void Apply() override;
    void Revert() override;

    // Not owned.
    TGraphics* Target;
    TLook Before;
    TLook After;
};
