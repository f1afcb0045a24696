/*
 * Turns the classic "|"-separated filter text into description and pattern pairs, and runs Qt's
 * own non-native open dialog from a request. It maps the 1-based filter index to Qt's filter names
 * and back, and returns the chosen path with native separators.
 */
#include "OpenFileDialog.h"

#include "ScreenCentring.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace platform {

QList<FileFilter> parseFilter(const QString& filter)
{
    const QStringList pieces = filter.split(QLatin1Char('|'));
    QList<FileFilter> filters;
    // Pieces are taken in pairs; for "A|*.a|B" the loop stops at i = 2 because piece 3 does not
    // exist, so only A is kept.
    for (int i = 0; i + 1 < pieces.size(); i += 2)
        filters.append({pieces[i], pieces[i + 1]});
    return filters;
}

namespace {

// Qt reads a filter's patterns from the parentheses at its end. The
// classic descriptions already end in their pattern ("MP3 Files(*.mp3)"),
// so they are shown as they are; any other gets its pattern appended.
QString qtNameFilter(const FileFilter& filter)
{
    const QString suffix = QLatin1Char('(') + filter.pattern + QLatin1Char(')');
    if (filter.description.endsWith(suffix))
        return filter.description;
    return filter.description + QLatin1Char(' ') + suffix;
}

} // namespace

OpenFileAnswer QtOpenFileDialog::showOpen(const OpenFileRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    new ScreenCentring(dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList nameFilters;
    for (const FileFilter& filter : request.filters)
        nameFilters.append(qtNameFilter(filter));
    dialog.setNameFilters(nameFilters);
    // An index outside 1..count leaves whichever filter Qt selected by itself.
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters[request.filterIndex - 1]);
    dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(QFileInfo(request.fileName).fileName());

    OpenFileAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.fileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    // indexOf gives -1 for a filter not in the list, which becomes 0 here; any other 0-based
    // position becomes 1-based.
    answer.filterIndex = static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return answer;
}

} // namespace platform
