/*
 * Shows the platform's open-file dialog with the parsed filter, the selected type entry, the last
 * file name and a starting folder, and keeps the answer only when it is accepted.
 */
#include "CommonDialog.h"

#include "platform/OpenFileDialog.h"
#include "platform/Services.h"

#include <QFileInfo>

namespace media {

CommonDialog::CommonDialog(QObject* parent, const QString& name) : QObject(parent) { setObjectName(name); }

void CommonDialog::ShowOpen()
{
    // The last chosen file's folder comes first, so InitDir counts only until a file is chosen.
    const QString folder = m_fileName.isEmpty() ? m_initDir : QFileInfo(m_fileName).absolutePath();
    const platform::OpenFileAnswer answer = platform::Services::instance().openFileDialog().showOpen(
        {platform::parseFilter(m_filter), m_filterIndex, m_fileName, folder});
    if (!answer.accepted)
        return;
    m_fileName = answer.fileName;
    m_filterIndex = answer.filterIndex;
}

} // namespace media
