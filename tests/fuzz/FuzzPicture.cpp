// The picture loader, fed the bytes of a picture file.
#include "FuzzSupport.h"

#include "platform/AppError.h"
#include "platform/PictureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString file = fuzz::scratchFile(QStringLiteral("Anzel5.vyp"));
    fuzz::write(file, data, size);
    try {
        const QImage picture = platform::FilePictureLoader().load(file);
        // What loads is a real picture within the loader's own bound.
        if (picture.isNull() || qint64(picture.width()) * picture.height() * 4 > platform::FilePictureLoader::maxPixelBytes)
            __builtin_trap();
    } catch (const platform::AppError&) {
    }
    return 0;
}
