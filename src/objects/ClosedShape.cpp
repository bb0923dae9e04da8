#include "objects/ClosedShape.h"

#include "core/Platform.h"
#include "core/Settings.h"
#include "core/Tint.h"
#include "core/TintDialog.h"

#include <QCursor>

TFengBi::TFengBi(TVectorGraph* document, ISurface* surface) : TGraphics(document, surface) {
    TintMenu.Items.push_back(
        {QStringLiteral("颜色设置"), false, [this](TMenuItem& sender) { TintColorClick(sender); }});
    TintMenu.Items.push_back({QStringLiteral("是否着色"), false,
                              [this](TMenuItem& sender) { TintToggleClick(sender); }});
    const TTintOffsets stored = ReadTintOffsets();
    TintRed = stored.Red;
    TintGreen = stored.Green;
    TintBlue = stored.Blue;
}

void TFengBi::SaveTo(TWriter& writer) const {
    TGraphics::SaveTo(writer);
    writer.WriteInteger(TintRed);
    writer.WriteInteger(TintGreen);
    writer.WriteInteger(TintBlue);
    writer.WriteBoolean(Tinted);
}

void TFengBi::LoadFrom(TReader& reader) {
    TGraphics::LoadFrom(reader);
    TintRed = reader.ReadInteger();
    TintGreen = reader.ReadInteger();
    TintBlue = reader.ReadInteger();
    Tinted = reader.ReadBoolean();
}

void TFengBi::MouseDown(Canvas& canvas, TMouseButton button, TShiftState shift, QPoint& point) {
    TGraphics::MouseDown(canvas, button, shift, point);
    if (Selected && button == mbRight)
        TintMenu.Popup(QCursor::pos());
}

Region TFengBi::GetRegion() const {
    return Region();
}

void TFengBi::ApplyRegionTint(Picture& picture) const {
    if (!Tinted)
        return;
    TintRegion(picture, GetRegion(), TintRed, TintGreen, TintBlue);
}

void TFengBi::TintColorClick(TMenuItem&) {
    const std::optional<TTintOffsets> chosen = Platform::MakeTintDialog()->Execute();
    if (!chosen)
        return;
    TintRed = chosen->Red;
    TintGreen = chosen->Green;
    TintBlue = chosen->Blue;
    if (Tinted && Surface)
        Surface->Repaint();
}

void TFengBi::TintToggleClick(TMenuItem& sender) {
    sender.Checked = !sender.Checked;
    Tinted = sender.Checked;
    if (Surface)
        Surface->Repaint();
}
