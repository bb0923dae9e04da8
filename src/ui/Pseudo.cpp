#include "ui/Pseudo.h"

#include "core/Errors.h"
#include "core/Settings.h"
#include "core/TintDialog.h"
#include "ui/Application.h"
#include "ui/PictureFrame.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One preset: its name and the positions it gives sRed, sGreen and sBlue.
struct TTintPreset {
    const char* Name;
    int Red;
    int Green;
    int Blue;
};

// Every preset darkens. Rows ten, thirteen and nineteen are alike, and so are
// fifteen and sixteen: the list stays as its users know it.
constexpr TTintPreset TintPresets[] = {
    {"伪彩一", 175, 14, 61},    {"伪彩二", 120, 20, 230},    {"伪彩三", 30, 130, 30},
    {"伪彩四", 40, 140, 240},   {"伪彩五", 250, 150, 50},    {"伪彩六", 60, 63, 217},
    {"伪彩七", 90, 10, 250},    {"伪彩八", 200, 70, 9},      {"伪彩九", 200, 120, 140},
    {"伪彩十", 40, 170, 90},    {"伪彩十一", 100, 111, 54},  {"伪彩十二", 140, 70, 190},
    {"伪彩十三", 40, 170, 90},  {"伪彩十四", 149, 170, 190}, {"伪彩十五", 240, 170, 90},
    {"伪彩十六", 240, 170, 90}, {"伪彩十七", 10, 170, 90},   {"伪彩十八", 81, 14, 151},
    {"伪彩十九", 40, 170, 90},  {"伪彩二十", 206, 87, 59},
};

QFrame* MakePanel(QWidget* parent, int left, int top) {
    // A sunken two-pixel edge leaves 139 x 164 inside for the picture.
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    panel->setGeometry(left, top, 143, 168);
    return panel;
}

TPictureFrame* MakeImage(QFrame* panel, const Picture& picture) {
    auto* image = new TPictureFrame(panel);
    image->setGeometry(panel->contentsRect());
    image->SetPicture(picture);
    return image;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(13, top, width, 13);
    return label;
}

QScrollBar* MakeBar(QWidget* parent, int top) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setGeometry(46, top, 255, 12);
    bar->setRange(0, 2 * TFrmPseudo::Neutral);
    bar->setValue(TFrmPseudo::Neutral);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    return bar;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 226, 75, 22);
    return button;
}

class TPseudoTintDialog : public ITintDialog {
public:
    std::optional<TTintOffsets> Execute() override {
        // The active window only places the dialog; it is freed here.
        TFrmPseudo dialog(QApplication::activeWindow());
        dialog.exec();
        if (dialog.Tag() != TFrmPseudo::Confirmed)
            return std::nullopt;
        return dialog.Offsets();
    }
};

} // namespace

TFrmPseudo::TFrmPseudo(QWidget* owner, const Picture* picture)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // Qt paints every widget through a back buffer, so the frequent preview
    // updates do not flicker without anything further.
    setWindowTitle(QStringLiteral("伪彩设置"));
    setFixedSize(402, 255);

    const Picture shown = picture ? *picture : PseudoSamplePicture();
    untinted_ = shown;
    untinted_.SetPixelFormat(pf24bit);

    Panel5 = MakePanel(this, 6, 6);
    Image1 = MakeImage(Panel5, shown);
    Panel6 = MakePanel(this, 156, 6);
    Image2 = MakeImage(Panel6, shown);

    Label2 = MakeLabel(this, QStringLiteral("蓝(B) "), 178, 28);
    sRed = MakeBar(this, 178);
    Label3 = MakeLabel(this, QStringLiteral("红(R)"), 193, 29);
    sBlue = MakeBar(this, 193);
    Label1 = MakeLabel(this, QStringLiteral("绿(G) "), 208, 29);
    sGreen = MakeBar(this, 208);

    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(307, 6, 89, 241);
    ListBox1->setUniformItemSizes(true);
    for (const TTintPreset& preset : TintPresets) {
        auto* item = new QListWidgetItem(QString::fromUtf8(preset.Name), ListBox1);
        item->setSizeHint(QSize(0, 13));
    }

    Button3 = MakeButton(this, QStringLiteral("无伪彩"), 66);
    Button2 = MakeButton(this, QStringLiteral("确定"), 146);
    Button1 = MakeButton(this, QStringLiteral("取消"), 226);

    for (QScrollBar* bar : {sRed, sBlue, sGreen})
        connect(bar, &QScrollBar::valueChanged, this, &TFrmPseudo::sRedScroll);
    // A click, also on the item already selected, and a selection moved by the
    // keys both count as a click in the list.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFrmPseudo::ListBox1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TFrmPseudo::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFrmPseudo::ListBox1DblClick);
    connect(Button3, &QPushButton::clicked, this, &TFrmPseudo::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmPseudo::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TFrmPseudo::Button1Click);
}

TTintOffsets TFrmPseudo::Offsets() const {
    return {sRed->value() - Neutral, sGreen->value() - Neutral, sBlue->value() - Neutral};
}

void TFrmPseudo::SetBars(int red, int green, int blue) {
    // Positions set from here raise no scroll notification; the caller
    // updates the preview once.
    const QSignalBlocker blockRed(sRed), blockGreen(sGreen), blockBlue(sBlue);
    sRed->setValue(red);
    sGreen->setValue(green);
    sBlue->setValue(blue);
}

void TFrmPseudo::UpdatePreview() {
    const TTintOffsets offsets = Offsets();
    Picture tinted(untinted_);
    TintPicture(tinted, offsets.Red, offsets.Green, offsets.Blue);
    Image2->SetPicture(tinted);
}

void TFrmPseudo::sRedScroll() {
    UpdatePreview();
}

void TFrmPseudo::ListBox1Click() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    const TTintPreset& preset = TintPresets[ListBox1->row(selected.first())];
    // A press and its release both arrive here; the preview already shows
    // the bars when they stand at the preset.
    if (sRed->value() == preset.Red && sGreen->value() == preset.Green &&
        sBlue->value() == preset.Blue)
        return;
    SetBars(preset.Red, preset.Green, preset.Blue);
    UpdatePreview();
}

void TFrmPseudo::ListBox1DblClick() {
    ListBox1Click();
    Button2Click();
}

void TFrmPseudo::Button3Click() {
    SetBars(Neutral, Neutral, Neutral);
    UpdatePreview();
}

void TFrmPseudo::Button2Click() {
    try {
        WriteTintOffsets(Offsets());
    } catch (const EError& error) {
        // Nothing is confirmed: the dialog stays open and can still be cancelled.
        ShowError(error.Message());
        return;
    }
    tag_ = Confirmed;
    accept();
}

void TFrmPseudo::Button1Click() {
    reject();
}

Picture PseudoSamplePicture() {
    // A brilliant cut seen from above: a flat table inside eight facets, lit
    // from the top left, in a blue ramp from deep to nearly white.
    constexpr int kSize = 32;
    constexpr int kBackground = 255;
    QImage image(kSize, kSize, QImage::Format_Indexed8);
    QList<QRgb> palette(256);
    // Deep blue up to a clear sky blue at 160, then on towards white.
    const auto blend = [](int from, int to, int step, int steps) {
        return from + (to - from) * step / steps;
    };
    for (int i = 0; i < kBackground; ++i) {
        if (i <= 160)
            palette[i] = qRgb(blend(8, 40, i, 160), blend(16, 120, i, 160), blend(80, 235, i, 160));
        else
            palette[i] = qRgb(blend(40, 230, i - 160, 94), blend(120, 245, i - 160, 94),
                              blend(235, 255, i - 160, 94));
    }
    palette[kBackground] = qRgb(236, 236, 228);
    image.setColorTable(palette);

    constexpr int kFacetShade[8] = {120, 200, 90, 150, 60, 110, 40, 170};
    const double centre = (kSize - 1) / 2.0;
    for (int y = 0; y < kSize; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kSize; ++x) {
            const double dx = x - centre, dy = y - centre;
            // The octagon's own distance: its edges lie at a constant value.
            const double reach = std::max(
                {std::abs(dx), std::abs(dy), (std::abs(dx) + std::abs(dy)) * std::sqrt(0.5)});
            if (reach > 14.5) {
                row[x] = kBackground;
                continue;
            }
            int shade;
            if (reach < 6.5) {
                shade = 215 - static_cast<int>((dx + dy) * 3);
            } else {
                const double turn = std::atan2(dy, dx) / (2 * std::numbers::pi) + 0.5 + 1.0 / 16;
                const int facet = static_cast<int>(turn * 8) % 8;
                const int crown = reach < 10.5 ? 30 : 0;
                shade = kFacetShade[facet] + crown - static_cast<int>(reach * 3);
            }
            row[x] = static_cast<uchar>(std::clamp(shade, 0, kBackground - 1));
        }
    }
    image.setPixel(12, 11, 254);
    image.setPixel(13, 11, 254);
    image.setPixel(12, 12, 254);
    Picture picture;
    picture.SetImage(image, pf8bit);
    return picture;
}

void InstallTintDialog() {
    Platform::SetTintDialogFactory([] { return std::make_unique<TPseudoTintDialog>(); });
}
