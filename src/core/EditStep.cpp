/*
 * Constructs an edit step with no surface and its state already set to dsFinished.
 */
#include "core/EditStep.h"

TEditStep::TEditStep(TVectorGraph* document) : TGraphics(document, nullptr) { State = dsFinished; }
