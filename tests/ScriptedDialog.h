#pragma once

#include "core/ChoiceDialogs.h"

#include <optional>

// Answers every dialog of one kind with a set answer, and keeps what the
// command opened it on.
template <typename Choice> class ScriptedDialog {
public:
    explicit ScriptedDialog(std::optional<Choice> answer) : answer_(std::move(answer)) {
        Platform::SetChoiceDialogFactory<Choice>([this] { return std::make_unique<Run>(this); });
    }
    ~ScriptedDialog() { Platform::SetChoiceDialogFactory<Choice>({}); }

    std::optional<Choice> opened;

private:
    struct Run : IChoiceDialog<Choice> {
        explicit Run(ScriptedDialog* owner) : owner(owner) {}
        std::optional<Choice> Execute(const Choice& current) override {
            owner->opened = current;
            return owner->answer_;
        }
        ScriptedDialog* owner;
    };
    std::optional<Choice> answer_;
};
