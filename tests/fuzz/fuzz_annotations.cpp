// The annotation file reader over a damaged or hand-edited file, and what its
// values reach: the rebuilt history, composed at two zooms.
#include "FuzzSupport.h"

#include "core/Document.h"
#include "core/Errors.h"
#include "objects/AnnotationFile.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TVectorGraph document(nullptr, QString());
    try {
        RestoreAnnotations(ParseAnnotations(bytes).State, document);
    } catch (const EError&) {
        return 0;
    }
    document.Compose();
    document.SetZoom(2.5);
    document.Compose();
    AnnotationState(document);
    return 0;
}
