/*
 * Computes a picture operation's result by painting onto a copy of the latest picture.
 */
#include "core/Transact.h"

void TTransact::ComputeResult(const Picture& latest) {
    ResultPicture.Assign(latest);
    Paint(ResultPicture);
}
