#pragma once

#include "core/Colors.h"
#include "core/Styles.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A modal dialog as the commands see it: it opens on the current value and
// gives the user's choice, or none when it was closed in any other way than
// by confirming it.
template <typename Choice> class IChoiceDialog {
public:
    virtual ~IChoiceDialog() = default;
    virtual std::optional<Choice> Execute(const Choice& current) = 0;
};

// What the pen dialog sets.
struct TPenChoice {
    int Width = 1;
    TColor Color = clBlack;
    bool operator==(const TPenChoice&) const = default;
};

// What the scale dialog sets: the ratio text as typed, and whether the scale
// bar shows.
struct TScaleChoice {
    QString Ratio;
    bool ShowScaleBar = false;
    bool operator==(const TScaleChoice&) const = default;
};

using IPenDialog = IChoiceDialog<TPenChoice>;
using IFontDialog = IChoiceDialog<TFont>;
using IRulerDialog = IChoiceDialog<TScaleChoice>;

namespace Platform {
template <typename Choice>
using ChoiceDialogFactory = std::function<std::unique_ptr<IChoiceDialog<Choice>>()>;

template <typename Choice> ChoiceDialogFactory<Choice>& ChoiceDialogSlot() {
    static ChoiceDialogFactory<Choice> factory;
    return factory;
}

// The shell installs the real dialogs; tests install fakes.
template <typename Choice> void SetChoiceDialogFactory(ChoiceDialogFactory<Choice> factory) {
    ChoiceDialogSlot<Choice>() = std::move(factory);
}

// Runs the installed dialog for this kind of choice; without one nothing is
// asked and the answer is none, as if cancelled.
template <typename Choice> std::optional<Choice> AskChoice(const Choice& current) {
    if (!ChoiceDialogSlot<Choice>())
        return std::nullopt;
    return ChoiceDialogSlot<Choice>()()->Execute(current);
}
} // namespace Platform
