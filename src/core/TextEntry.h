#pragma once

#include <QString>
#include <functional>
#include <memory>

// The text entry window as the text box sees it: it asks the user for a text.
class ITextEntry {
public:
    virtual ~ITextEntry() = default;
    // Runs the window modally, its memo holding the given text (lines ended by
    // CR LF), and hands back what the memo holds when it closes, lines ended
    // by CR LF, however the window was closed: there is no cancelling, only an
    // empty text.
    virtual QString Execute(const QString& text) = 0;
};

namespace Platform {
using TextEntryFactory = std::function<std::unique_ptr<ITextEntry>()>;
// The shell installs the real window; without it nothing is asked and every
// request ends with an empty text.
void SetTextEntryFactory(TextEntryFactory factory);
std::unique_ptr<ITextEntry> MakeTextEntry();
} // namespace Platform
