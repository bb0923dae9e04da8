#pragma once

#include "core/Colors.h"
#include "core/LabelStyle.h"
#include "core/Styles.h"
#include "core/Units.h"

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

// What the font dialog sets: the font, and how the labels on the picture
// are sized and what closed shapes show.
struct TFontChoice {
    TFont Font;
    TLabelStyle Labels;
    bool operator==(const TFontChoice&) const = default;
};

// What the scale dialog sets: the ratio text as typed, whether the scale bar
// shows, the display unit, and the calibration the ratio came from (none for
// a typed ratio; see TVectorGraph::Calibration).
struct TScaleChoice {
    QString Ratio;
    bool ShowScaleBar = false;
    TDisplayUnit Units{};
    std::optional<QString> Calibration{};
    bool operator==(const TScaleChoice&) const = default;
};

// What the line calibration dialog asks: shown the line's length in picture
// pixels, the user gives its real length in a unit, the decimals to show, and
// optionally a name to save the calibration under.
struct TLineCalibration {
    double PixelLength = 0;
    double Length = 0;
    TDisplayUnit Units{TLengthUnit::Millimetre, 2};
    QString Name{};
    bool operator==(const TLineCalibration&) const = default;
};

// The answer to "是否保存标注？" before the work is set aside: save the
// annotations first, or go on without saving. Cancelling is no answer.
enum class TSaveChanges { Save, Discard };

// An annotation file made for another picture of the same size, named by the
// file name it records beside the open picture's; confirming applies it.
struct TForeignAnnotations {
    QString RecordedPicture;
    QString OpenPicture;
    bool operator==(const TForeignAnnotations&) const = default;
};

// 保存 is about to write the flattened picture over the opened file, which
// this program has not written since it was opened: the user overwrites it,
// or chooses 另存为... instead (SaveAs set). Cancelling is no answer.
struct TOverwriteOriginal {
    QString FileName;
    bool SaveAs = false;
    bool operator==(const TOverwriteOriginal&) const = default;
};

using IPenDialog = IChoiceDialog<TPenChoice>;
using IFontDialog = IChoiceDialog<TFontChoice>;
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
