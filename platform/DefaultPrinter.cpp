/*
 * Prints a picture through Qt on one page of the system's default printer. It fails with
 * PrinterError when there is no default printer, or when painting cannot start or finish.
 */
#include "DefaultPrinter.h"

#include "AppError.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

void DefaultPrinter::printPicture(const QImage& picture, const QString& documentName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw AppError(ErrorCode::PrinterError, QStringLiteral("the default printer"),
                       QStringLiteral("There is no default printer."));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(false);
    printer.setDocName(documentName);
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(ErrorCode::PrinterError, info.printerName());
    // A picture pixel is a pixel of a 96 dpi screen.
    const double scale = printer.resolution() / 96.0;
    // At 600 dpi the scale is 6.25, so a picture 96 pixels wide covers 600 printer dots, one inch.
    painter.scale(scale, scale);
    painter.drawImage(0, 0, picture);
    if (!painter.end())
        throw AppError(ErrorCode::PrinterError, info.printerName());
}

} // namespace platform
