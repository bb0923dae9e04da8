#pragma once

#include "core/ChoiceDialogs.h"

#include <QApplication>

// Runs a dialog form modally for IChoiceDialog. The form opens on
// SetChoice(current); when IsConfirmed() after the run, Chosen() is the answer.
// The active window only places the form; it is freed before Execute returns.
template <typename Form, typename Choice> class TModalChoice : public IChoiceDialog<Choice> {
public:
    std::optional<Choice> Execute(const Choice& current) override {
        Form dialog(QApplication::activeWindow());
        dialog.SetChoice(current);
        dialog.exec();
        if (!dialog.IsConfirmed())
            return std::nullopt;
        return dialog.Chosen();
    }
};

// Lets the commands ask for a Choice through this form.
template <typename Form, typename Choice> void InstallModalChoice() {
    Platform::SetChoiceDialogFactory<Choice>(
        [] { return std::make_unique<TModalChoice<Form, Choice>>(); });
}
