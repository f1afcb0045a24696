#include "CommonDialog.h"

#include "platform/OpenFileDialog.h"
#include "platform/Services.h"

namespace media {

CommonDialog::CommonDialog(QObject* parent, const QString& name) : QObject(parent) { setObjectName(name); }

void CommonDialog::ShowOpen()
{
    const platform::OpenFileAnswer answer = platform::Services::instance().openFileDialog().showOpen(
        {platform::parseFilter(m_filter), m_filterIndex, m_fileName});
    if (!answer.accepted)
        return;
    m_fileName = answer.fileName;
    m_filterIndex = answer.filterIndex;
}

} // namespace media
