#pragma once

#include "core/Transact.h"

// Sharpens with a 3 x 3 kernel; the result is 24-bit and its border rows and
// columns keep their pixels.
class TAcute : public TTransact {
public:
    using TTransact::TTransact;
    QString GetCaption() const override;
    void Paint(Picture& picture) override;
};

// Smooths with a 3 x 3 weighted mean; the result is 24-bit and its border rows
// and columns keep their pixels.
class TNoAcute : public TTransact {
public:
    using TTransact::TTransact;
    QString GetCaption() const override;
    void Paint(Picture& picture) override;
};
