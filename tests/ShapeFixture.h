#pragma once

#include "ObjectFixture.h"

#include "core/PopupMenu.h"
#include "core/TintDialog.h"
#include "objects/ClosedShape.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// A closed shape's property text without its colour: the lines before "颜色 L*".
inline QString SizeInfo(const QString& info) {
    const qsizetype colour = info.indexOf(QStringLiteral("颜色 L*="));
    return colour < 0 ? info : info.left(colour);
}

// A tint dialog that answers as the test tells it, counting how often it is shown.
class FakeTintDialog : public ITintDialog {
public:
    FakeTintDialog(std::optional<TTintOffsets> answer, int* shown)
        : answer_(answer), shown_(shown) {}
    std::optional<TTintOffsets> Execute() override {
        ++*shown_;
        return answer_;
    }

private:
    std::optional<TTintOffsets> answer_;
    int* shown_;
};

// A document on a 300 x 200 fake surface, in a working folder of its own (so
// the settings file starts absent), with the pop-up menu and the tint dialog
// answered by the test.
struct ShapeFixture : ObjectFixture {
    QTemporaryDir folder;
    QString keptFolder = QDir::currentPath();

    // What the menu was shown with, and the item the user picks next.
    std::optional<int> menuChoice;
    QStringList menuCaptions;
    std::vector<bool> menuChecks;
    QPoint menuAt;
    int menusShown = 0;
    // What the tint dialog answers, and how often it was shown.
    std::optional<TTintOffsets> dialogAnswer;
    int dialogsShown = 0;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir::setCurrent(folder.path());
        document.BasePicture = Picture(300, 200);
        Platform::SetPopupMenuRunner([this](const TPopupMenu& menu, const QPoint& at) {
            ++menusShown;
            menuAt = at;
            menuCaptions.clear();
            menuChecks.clear();
            for (const TMenuItem& item : menu.Items) {
                menuCaptions << item.Caption;
                menuChecks.push_back(item.Checked);
            }
            return menuChoice;
        });
        Platform::SetTintDialogFactory(
            [this] { return std::make_unique<FakeTintDialog>(dialogAnswer, &dialogsShown); });
    }
    void TearDown() override {
        Platform::SetPopupMenuRunner({});
        Platform::SetTintDialogFactory({});
        QDir::setCurrent(keptFolder);
    }

    // Picks the menu item on the shape, selected, as a right-button press would.
    void ChooseFromMenu(TFengBi& shape, int item) {
        menuChoice = item;
        const bool wasSelected = shape.Selected;
        shape.Selected = true;
        Press(shape, {0, 0}, mbRight);
        shape.Selected = wasSelected;
        menuChoice.reset();
    }
    // Hands the finished shape to the document and returns it.
    template <typename Shape> Shape& Add(std::unique_ptr<Shape> shape) {
        Shape& ref = *shape;
        document.AddEntry(std::move(shape));
        return ref;
    }
};
