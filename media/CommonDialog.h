#pragma once

#include <QObject>
#include <QString>

namespace media {

// The common dialog of the main window, used for opening files. It keeps its
// settings between uses: the filter that its caller sets, the type entry
// selected (the first at first), and the name of the last file chosen,
// which a cancel leaves as it was (empty until a file is chosen).
class CommonDialog final : public QObject {
    Q_OBJECT
public:
    CommonDialog(QObject* parent, const QString& name);

    QString Filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    QString FileName() const { return m_fileName; }
    // Shows the modal open-file dialog through the platform's service.
    void ShowOpen();

private:
    QString m_filter;
    int m_filterIndex = 1;
    QString m_fileName;
};

} // namespace media
