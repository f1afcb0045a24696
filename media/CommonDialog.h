#pragma once

#include <QObject>
#include <QString>

namespace media {

// The common dialog of the main window, used for opening files. It keeps its
// settings between uses: the filter that its caller sets, the type entry
// selected (the first at first), and the name of the last file chosen,
// which a cancel leaves as it was (empty until a file is chosen). It opens
// in the folder of that file, or before one is chosen in its InitDir.
class CommonDialog final : public QObject {
    Q_OBJECT
public:
    CommonDialog(QObject* parent, const QString& name);

    QString Filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    QString FileName() const { return m_fileName; }
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString& folder) { m_initDir = folder; }
    // Shows the modal open-file dialog through the platform's service.
    void ShowOpen();

private:
    QString m_filter;
    int m_filterIndex = 1;
    QString m_fileName;
    QString m_initDir;
};

} // namespace media
