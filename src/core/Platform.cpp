/*
 * Keeps one process-wide hint-window factory that SetHintWindowFactory replaces; MakeHintWindow
 * calls it when one is set, and otherwise hands out a window whose methods do nothing.
 */
#include "core/Platform.h"

namespace {

class SilentHintWindow : public IHintWindow {
public:
    void ActivateHint(const QRect&, const QString&) override {}
    void ReleaseHandle() override {}
};

Platform::HintWindowFactory& Factory() {
    static Platform::HintWindowFactory factory;
    return factory;
}

} // namespace

void Platform::SetHintWindowFactory(HintWindowFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IHintWindow> Platform::MakeHintWindow() {
    if (Factory())
        return Factory()();
    return std::make_unique<SilentHintWindow>();
}
