#pragma once

#include "ui/PictureDialogs.h"

#include <QString>

class QWidget;

// The file "导出测量结果..." proposes: <picture name>.csv beside the picture;
// empty for a picture that is no file.
QString ProposedMeasurementsName(const QString& pictureFile);
// "导出测量结果...": asks for a .csv file name, starting from the proposed one
// ("csv" is added to a name without an extension). When a file of that name
// exists the user is asked first; declining shows the dialog again. Empty
// when cancelled.
QString PromptSaveMeasurements(QWidget* owner, const QString& proposed = QString(),
                               const TAskReplace& askReplace = AskReplace);
