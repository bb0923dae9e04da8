/*
 * Holds the one process-wide tint dialog factory and builds dialogs from it, falling back to one
 * that reports every request as cancelled when no factory is set.
 */
#include "core/TintDialog.h"

namespace {

class CancelledTintDialog : public ITintDialog {
public:
    std::optional<TTintOffsets> Execute() override { return std::nullopt; }
};

Platform::TintDialogFactory& Factory() {
    static Platform::TintDialogFactory factory;
    return factory;
}

} // namespace

void Platform::SetTintDialogFactory(TintDialogFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<ITintDialog> Platform::MakeTintDialog() {
    if (Factory())
        return Factory()();
    return std::make_unique<CancelledTintDialog>();
}
