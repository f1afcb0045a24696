#pragma once

#include <QString>

class QFile;

namespace platform {

// A user's file opened for reading, and only if it is a regular file. The
// open never waits (a FIFO's open blocks until some writer comes, and reading
// a device such as /dev/zero never ends), so a special file in a file's place
// is refused at once. Links are followed, as any open follows them.
class RegularFile final {
public:
    enum class Outcome { Opened, Missing, NotRegular, Refused };

    explicit RegularFile(const QString& hostPath);
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    Outcome outcome() const { return m_outcome; }
    bool isOpen() const { return m_outcome == Outcome::Opened; }
    // The error of a failed open (ENOENT, EACCES, ...); 0 when opened or refused.
    int error() const { return m_error; }
    qint64 size() const { return m_size; }
    int descriptor() const { return m_fd; }
    // Hands the open file to a QFile, which closes it from then on.
    bool handTo(QFile& file, int openMode);

private:
    int m_fd = -1;
    Outcome m_outcome = Outcome::Missing;
    int m_error = 0;
    qint64 m_size = 0;
};

} // namespace platform
