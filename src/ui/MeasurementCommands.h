#pragma once

#include "ui/PictureDialogs.h"

#include <QString>

class QWidget;

// "导出测量结果...": asks for a .csv file name ("csv" is added to a name
// without an extension). When a file of that name exists the user is asked
// first; declining shows the dialog again. Empty when cancelled.
QString PromptSaveMeasurements(QWidget* owner, const TAskReplace& askReplace = AskReplace);
