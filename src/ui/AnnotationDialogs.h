#pragma once

#include "ui/PictureDialogs.h"

#include <QString>

class QWidget;

// "保存标注...": asks for an annotation file name (".tva" is added to a name
// without an extension), opening on the proposed name. An existing file is
// replaced only when the user agrees. Empty when cancelled.
QString PromptSaveAnnotations(QWidget* owner, const QString& proposed,
                              const TAskReplace& askReplace = AskReplace);

// "打开标注...": one existing annotation file, opening on the proposed name
// or its folder. Empty when cancelled.
QString PromptOpenAnnotations(QWidget* owner, const QString& proposed);

// The name the annotations of a picture are proposed under: the picture's
// name with ".tva" added ("gem.jpg.tva"); "未命名.tva" without a picture.
QString ProposedAnnotationName(const QString& pictureFile);

// Lets the commands ask "是否保存标注？" (是/否/取消) and whether to apply an
// annotation file made for another picture, through message boxes.
void InstallAnnotationQuestions();
