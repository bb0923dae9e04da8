/*
 * Fills a combo box with a swatch and a name for each entry of a fixed colour table, storing each
 * colour as its item's data, and maps between colours and items. SetSelected remembers the colour
 * it is given before looking it up, so a colour without an item leaves the current index at -1,
 * and Selected then reports that remembered colour instead of an item's data.
 */
#include "ui/ColorBox.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct TNamedColor {
    const char* Name;
    TColor Value;
};

// System colours carry their index in the low byte under the top byte set.
constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index));
}

const TNamedColor kColors[] = {
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0},
    {"Sky Blue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},
    {"Medium Gray", 0xA4A0A0},
    {"Scroll Bar", SystemColor(0)},
    {"Background", SystemColor(1)},
    {"Active Caption", SystemColor(2)},
    {"Inactive Caption", SystemColor(3)},
    {"Menu", SystemColor(4)},
    {"Window", SystemColor(5)},
    {"Window Frame", SystemColor(6)},
    {"Menu Text", SystemColor(7)},
    {"Window Text", SystemColor(8)},
    {"Caption Text", SystemColor(9)},
    {"Active Border", SystemColor(10)},
    {"Inactive Border", SystemColor(11)},
    {"Application Workspace", SystemColor(12)},
    {"Highlight", SystemColor(13)},
    {"Highlight Text", SystemColor(14)},
    {"Button Face", SystemColor(15)},
    {"Button Shadow", SystemColor(16)},
    {"Gray Text", SystemColor(17)},
    {"Button Text", SystemColor(18)},
    {"Inactive Caption Text", SystemColor(19)},
    {"Button Highlight", SystemColor(20)},
    {"3D Dark Shadow", SystemColor(21)},
    {"3D Light", SystemColor(22)},
    {"Info Text", SystemColor(23)},
    {"Info Background", SystemColor(24)},
    {"Hot Light", SystemColor(26)},
    {"Gradient Active Caption", SystemColor(27)},
    {"Gradient Inactive Caption", SystemColor(28)},
    {"Menu Highlight", SystemColor(29)},
    {"Menu Bar", SystemColor(30)},
};

// Draws a 14 by 12 pixmap, the icon size the constructor sets, filled with the colour and framed
// in black. The rectangle is shrunk by one pixel on the right and bottom so the one-pixel frame
// stays inside the pixmap.
QPixmap Swatch(TColor color) {
    QPixmap swatch(14, 12);
    swatch.fill(ToQColor(color));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return swatch;
}

} // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(14, 12));
    for (const TNamedColor& entry : kColors) {
        addItem(Swatch(entry.Value), QString::fromLatin1(entry.Name), entry.Value);
        // Gives each row a size hint 16 pixels high. With setMaxVisibleItems(16), the open list
        // shows sixteen rows of that height.
        setItemData(count() - 1, QSize(0, 16), Qt::SizeHintRole);
    }
    setMaxVisibleItems(16);
    setCurrentIndex(0);
}

TColor TColorBox::Selected() const {
    // The index is -1 only after SetSelected got a colour that has no item; the remembered colour
    // is returned then.
    return currentIndex() < 0 ? unlisted_ : currentData().toInt();
}

void TColorBox::SetSelected(TColor color) {
    unlisted_ = color;
    // findData gives -1 for a colour that is not in the table, which clears the current item.
    // unlisted_ is set first, so Selected reports this colour in that case.
    setCurrentIndex(findData(color));
}
