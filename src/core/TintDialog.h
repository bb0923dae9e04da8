#pragma once

#include "core/Tint.h"

#include <functional>
#include <memory>
#include <optional>

// The colour tint dialog as the closed shapes see it: it asks the user for a
// colour offset triple over the dialog's own sample picture.
class ITintDialog {
public:
    virtual ~ITintDialog() = default;
    // Runs the dialog modally; the chosen triple when the user confirmed, none
    // when the dialog was closed in any other way.
    virtual std::optional<TTintOffsets> Execute() = 0;
};

namespace Platform {
using TintDialogFactory = std::function<std::unique_ptr<ITintDialog>()>;
// The shell installs the real dialog; without it nothing is asked and every
// request ends as if cancelled.
void SetTintDialogFactory(TintDialogFactory factory);
std::unique_ptr<ITintDialog> MakeTintDialog();
} // namespace Platform
