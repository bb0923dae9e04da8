/*
 * Holds the one process-wide text entry factory and builds entry windows from it, falling back to
 * one that abandons every request when no factory is set.
 */
#include "core/TextEntry.h"

namespace {

class EmptyTextEntry : public ITextEntry {
public:
    std::optional<QString> Execute(const QString&, const QRect&) override { return std::nullopt; }
};

Platform::TextEntryFactory& Factory() {
    static Platform::TextEntryFactory factory;
    return factory;
}

} // namespace

void Platform::SetTextEntryFactory(TextEntryFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<ITextEntry> Platform::MakeTextEntry() {
    if (Factory())
        return Factory()();
    return std::make_unique<EmptyTextEntry>();
}
