#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The longest text a text box holds, lines ended by CR LF, as its file keeps it.
constexpr qsizetype MaxTextLength = 100'000;

// The text entry window as the text box sees it: it asks the user for a text.
class ITextEntry {
public:
    virtual ~ITextEntry() = default;
    // Runs the window modally beside `near` (a rectangle of the screen; an
    // empty one leaves the place to the window system), its memo holding the
    // given text (lines ended by CR LF). Hands back what the memo holds, lines
    // ended by CR LF and at most MaxTextLength characters, when the user
    // accepts it; none when the user abandons it.
    virtual std::optional<QString> Execute(const QString& text, const QRect& near) = 0;
};

namespace Platform {
using TextEntryFactory = std::function<std::unique_ptr<ITextEntry>()>;
// The shell installs the real window; without it nothing is asked and every
// request is abandoned.
void SetTextEntryFactory(TextEntryFactory factory);
std::unique_ptr<ITextEntry> MakeTextEntry();
} // namespace Platform
