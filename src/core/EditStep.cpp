#include "core/EditStep.h"

TEditStep::TEditStep(TVectorGraph* document, TGraphics* target) : TGraphics(document, nullptr), Target(target) {
    State = dsFinished;
}
